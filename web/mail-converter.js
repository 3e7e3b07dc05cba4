// The converter module's whole-mail step, run inside the worker:
//   convertMail(template, files, settings, onStage(done, total)) ->
//     { html: Uint8Array (the mail's bytes), report: { pictures: [{ source,
//       leftAlone, line, ... }], bytes, maxBytes, templateBytes, line } }
// and throws { kind, message } with the converter's own message.
// template: the template's bytes; files: [[name, bytes]], each name the bytes
// mailSources gave; settings: as checkMailOptions gave them, with darkGuard.
import { loaded } from "./converter.js";

export async function convertMail(template, files, settings, onStage) {
  const module = await loaded();
  const outcome = module.convertMail(template, files, settings, onStage);
  if (!outcome.ok) throw { kind: outcome.kind, message: outcome.message };
  return { html: outcome.html, report: outcome.report };
}
