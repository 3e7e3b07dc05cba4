// The converter's own rules, asked of its module (in rules-worker.js): the
// options' checks and their messages, the kinds of picture it reads, the
// name its HTML file takes. The page keeps no copy of them.

const worker = new Worker(new URL("./rules-worker.js", import.meta.url), { type: "module" });
const asked = new Map(); // id -> { resolve, reject }
let nextId = 0;
let broken = false;
let formats = [];

worker.onmessage = ({ data }) => {
  const question = asked.get(data.id);
  asked.delete(data.id);
  if (data.failed) question.reject(new Error("the converter module did not load"));
  else question.resolve(data.answer);
};
// The worker's script or the module failed to load: every question fails.
worker.onerror = (event) => {
  event.preventDefault();
  broken = true;
  for (const question of asked.values()) question.reject(new Error("the converter module did not load"));
  asked.clear();
};

function ask(call, ...args) {
  if (broken) return Promise.reject(new Error("the converter module did not load"));
  return new Promise((resolve, reject) => {
    const id = nextId++;
    asked.set(id, { resolve, reject });
    worker.postMessage({ id, call, args });
  });
}

// Resolves once the module has answered (true) or has failed to load (false).
export const rulesLoaded = ask("formats").then((answer) => {
  formats = answer;
  return true;
}, () => false);

// How the page's messages name its fields: the module's messages are in
// English, and texts.js words them in the page's language.
const fieldNames = {
  scale: "Scale", alt: "The description", background: "The background", maxBytes: "The budget", maxPixels: "The pixel limit",
};

// The options' texts (strings; undefined where not given) checked by the
// converter's rules: resolves to { ok: true, options } or { ok: false,
// message }, or to null without the module.
export function checkOptions(texts) {
  return ask("checkOptions", texts, fieldNames).catch(() => null);
}

// The kinds of picture the converter reads, [{ name, extensions }], once
// rulesLoaded has resolved; [] without the module.
export function pictureFormats() {
  return formats;
}

// Resolves to the name the converter gives the HTML of a picture of this name.
export function htmlNameFor(pictureName) {
  return ask("htmlNameFor", pictureName);
}
