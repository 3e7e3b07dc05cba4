// A worker of the browser entry's pool (browser.mjs): instantiates the
// compiled module it is handed once, then answers one request at a time.
// A conversion is stopped by ending the worker.
import createCorvalenModule from './dist/corvalen-module.mjs';
import options from './dist/options.mjs';

let loading = null;

function loaded(compiled) {
  loading ??= new Promise((resolve, reject) => {
    createCorvalenModule({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then(resolve, reject);
  });
  return loading;
}

// Each piece of the HTML (ASCII) is posted as text as it comes, a message
// of its own, so that the caller's thread takes it in a short task between
// its others, never the whole table at once; the report is returned, or the
// converter's error thrown.
function convert(module, input, given, tellsProgress) {
  const settings = options.settingsFor(module, given);
  const ascii = new TextDecoder('latin1');
  const progress = tellsProgress ? (rows, height) => self.postMessage({ progress: [rows, height] }) : null;
  const outcome = module.convertPicture(input, settings, (view) => {
    self.postMessage({ piece: ascii.decode(view) });
    return true;
  }, progress);
  if (!outcome.ok) throw { kind: outcome.kind, message: outcome.message };
  return outcome.report;
}

// A whole mail (the Node entry's lib/mail-run.cjs): its bytes, as text when the template was.
function mail(module, { template, files, options: given, tellsProgress }) {
  const settings = options.mailSettingsFor(module, given);
  const progress = tellsProgress ? (done, total) => self.postMessage({ progress: [done, total] }) : null;
  const outcome = module.convertMail(template, files, settings, progress);
  if (!outcome.ok) throw { kind: outcome.kind, message: outcome.message };
  return { html: typeof template === 'string' ? new TextDecoder().decode(outcome.html) : outcome.html, report: outcome.report };
}

self.onmessage = async ({ data }) => {
  try {
    const module = await loaded(data.compiled);
    const result = data.call === 'formats' ? module.formats()
      : data.call === 'mail' ? mail(module, data)
      : convert(module, data.input, data.options, data.tellsProgress);
    self.postMessage({ result });
  } catch (error) {
    self.postMessage({ error: { kind: error.kind, name: error.name, message: error.message ?? String(error) } });
  }
};
