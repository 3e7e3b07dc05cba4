// The mail page: a template and its pictures chosen, the mail made off the
// page's thread (conversion.js, worker.js) whenever they or the options
// change, its report shown line by line in the page's language, the mail
// previewed and offered for download with the converter's very bytes.
import { Conversions } from "./conversion.js";
import { filesNamed, pathOf, readFiles, templatesAmong } from "./mail-files.js";
import { checkMailOptions, mailRulesLoaded, mailSources } from "./mail-rules.js";
import { mailMessage, mailTexts, pictureLine } from "./mail-texts.js";
import { browserLanguage, productTitle, showDocumentTexts, texts } from "./texts.js";

const $ = (id) => document.getElementById(id);

const state = {
  language: "en",
  files: [],          // what the user chose last
  template: null,     // the File among them
  missing: [],        // names the template gives that were not chosen
  result: null,       // { html, report, url }
  status: null,       // () => text, in the page's language
  error: null,        // () => text
  runs: 0,            // the newest run; an older one's outcome is dropped
};

// Made and cancelled one at a time; the worker starts with the page.
const conversions = new Conversions();

function text(key) {
  const find = (table) => key.split(".").reduce((node, part) => node?.[part], table);
  return find(mailTexts[state.language]) ?? find(texts[state.language]);
}

function show(element, shown) {
  element.hidden = !shown;
}

// ---- Language ----

function setLanguage(language) {
  state.language = language;
  document.documentElement.lang = language;
  document.title = `${productTitle}: ${text("mailTitle")}`;
  $("product").textContent = productTitle;
  showDocumentTexts(text, language);
  showChoice();
  readOptions();
  if (state.result) showReport(state.result.report);
  $("status").textContent = state.status?.() ?? "";
  if (state.error) $("error").textContent = state.error();
}

function savedLanguage() {
  try { return localStorage.getItem("corvalen.language"); } catch { return null; }
}

// ---- Choosing ----

function showChoice() {
  $("template-name").textContent = state.template ? pathOf(state.template) : "";
  $("not-chosen").textContent = state.missing.length ? text("notChosen")(state.missing) : "";
  show($("not-chosen"), state.missing.length > 0);
}

// The files chosen, dropped, or a folder's: the shallowest template among
// them is the mail's, unless the user picks another.
function choose(files) {
  state.files = [...files];
  const templates = templatesAmong(state.files);
  const select = $("template");
  select.replaceChildren(...templates.map((file, at) => new Option(pathOf(file), String(at))));
  show($("template-choice"), templates.length > 1);
  useTemplate(templates[0] ?? null);
}

function useTemplate(template) {
  state.template = template;
  state.missing = [];
  showChoice();
  if (template) makeMail();
  else fail(() => text("noTemplate"));
}

// ---- Options ----

// The options as the mail's rules take them, or null (the budget's field
// then says why).
function readOptions() {
  const checked = checkMailOptions({
    layout: document.querySelector('input[name="layout"]:checked').value,
    maxBytes: $("budget").value.trim(),
  });
  const note = $("budget-error");
  const wrong = Boolean(checked && !checked.ok);
  note.textContent = wrong ? `${mailMessage(state.language, checked.message)}.` : "";
  show(note, wrong);
  $("budget").setAttribute("aria-invalid", String(wrong));
  if (!checked?.ok) return null;
  const { layout, scale, maxBytes } = checked.options;
  return { layout, scale, maxBytes, darkGuard: $("dark-guard").checked };
}

// ---- Making the mail ----

function forgetResult() {
  if (state.result) URL.revokeObjectURL(state.result.url);
  state.result = null;
  $("download").removeAttribute("href");
  $("mail").removeAttribute("src");
  for (const id of ["report", "actions", "preview"]) show($(id), false);
}

function setStatus(compose) {
  state.status = compose;
  $("status").textContent = compose?.() ?? "";
}

function fail(compose) {
  forgetResult();
  setStatus(null);
  state.error = compose;
  $("error").textContent = compose();
  show($("error"), true);
}

function clearError() {
  state.error = null;
  show($("error"), false);
}

function showProgress(fraction, { done, total }) {
  $("progress").value = fraction;
  $("stage").textContent = text("stage")(done, total);
}

async function makeMail() {
  const settings = readOptions();
  if (!state.template || !settings) return;
  const run = ++state.runs;
  const template = new Uint8Array(await state.template.arrayBuffer());
  const { found, missing } = filesNamed(mailSources(template), state.files, state.template);
  const files = await readFiles(found);
  if (run !== state.runs) return;
  state.missing = missing;
  showChoice();
  forgetResult();
  clearError();
  setStatus(() => text("pleaseWait"));
  $("progress").removeAttribute("value");
  $("stage").textContent = "";
  show($("busy"), true);
  document.querySelector(".result").setAttribute("aria-busy", "true");
  try {
    const { html, report } = await conversions.runMail(template, files, settings, showProgress);
    showMail(html, report);
    setStatus(() => text("mailFinished"));
  } catch (error) {
    if (error.kind === "cancelled") {
      if (run === state.runs) setStatus(() => text("cancelled"));
    } else if (error.kind === "moduleMissing") {
      fail(() => text("moduleMissing"));
    } else {
      fail(() => mailMessage(state.language, error.message));
    }
  } finally {
    if (run === state.runs) {
      show($("busy"), false);
      document.querySelector(".result").removeAttribute("aria-busy");
      document.body.dataset.finished = String(Number(document.body.dataset.finished || 0) + 1);
    }
  }
}

function showReport(report) {
  $("mail-total").textContent = mailMessage(state.language, report.line);
  $("mail-pictures").replaceChildren(...report.pictures.map((picture) => {
    const item = document.createElement("li");
    item.textContent = pictureLine(state.language, picture);
    if (picture.leftAlone) item.className = "left-alone";
    return item;
  }));
  show($("report"), true);
}

// The mail's very bytes, previewed and offered as they are.
function showMail(html, report) {
  const url = URL.createObjectURL(new Blob([html], { type: "text/html" }));
  state.result = { report, url };
  showReport(report);
  $("download").href = url;
  $("mail").src = url;
  show($("actions"), true);
  show($("preview"), true);
}

// ---- Wiring ----

function wire() {
  $("choose-files").addEventListener("click", () => $("files").click());
  $("choose-folder").addEventListener("click", () => $("folder").click());
  for (const id of ["files", "folder"]) {
    $(id).addEventListener("change", (event) => {
      if (event.target.files.length) choose(event.target.files);
      event.target.value = "";
    });
  }
  $("template").addEventListener("change", (event) => useTemplate(templatesAmong(state.files)[Number(event.target.value)]));
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    if (event.dataTransfer.files.length) choose(event.dataTransfer.files);
  });
  $("options").addEventListener("input", () => makeMail());
  $("cancel").addEventListener("click", () => conversions.cancel());
  $("language").addEventListener("click", () => {
    const language = state.language === "ru" ? "en" : "ru";
    setLanguage(language);
    try { localStorage.setItem("corvalen.language", language); } catch { /* storage off: the choice lasts this visit */ }
  });
}

wire();
const saved = savedLanguage();
setLanguage(saved in texts ? saved : browserLanguage(navigator.languages ?? [navigator.language]));
// The budget starts at the converter's own default for a mail.
mailRulesLoaded.then((loaded) => {
  if (loaded) $("budget").value = String(checkMailOptions({}).options.maxBytes);
  else fail(() => text("moduleMissing"));
  document.body.dataset.ready = "true";
});
