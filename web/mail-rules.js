// The converter's rules for a whole mail, asked of its module on the page's
// thread (the mail is made in the worker, with a module of its own): the
// local files a template names, and the mail's options with their defaults.
// The page keeps no copy of them.
let module = null;

// Resolves once the module is loaded (true) or has failed to (false); the
// page starts without it, and says so.
export const mailRulesLoaded = import("./converter.js").then(({ loaded }) => loaded()).then((loadedModule) => {
  module = loadedModule;
  return true;
}, () => false);

// How the messages name the fields (texts.js words them in the page's language).
const fieldNames = {
  scale: "Scale", alt: "The description", background: "The background", maxBytes: "The budget", maxPixels: "The pixel limit",
};

// The template's local pictures, each name once as the bytes it has them:
// [Uint8Array]; [] while the module is not loaded.
export function mailSources(template) {
  return module ? module.mailSources(template) : [];
}

// The options' texts checked by the mail's rules: { ok: true, options:
// { layout, scale, maxBytes, ... } } with the defaults filled in, or
// { ok: false, message }; null while the module is not loaded.
export function checkMailOptions(texts) {
  return module ? module.checkMailOptions(texts, fieldNames) : null;
}
