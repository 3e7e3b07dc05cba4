// The page: a picture in, options, the converter's table out. The work runs
// in a worker (conversion.js); this thread only shows and answers the user.
import { Conversions } from "./conversion.js";
import { darkenedTable, darkGround } from "./dark-preview.js";
import { errorReportText, groupedNumber, seconds } from "./figures.js";
import { chosenLayout, colourNamed, readOptions } from "./options.js";
import { ResultFiles } from "./result-files.js";
import { htmlNameFor, pictureFormats, rulesLoaded } from "./rules.js";
import { browserLanguage, productTitle, programMessage, showDocumentTexts, texts } from "./texts.js";

// Tables above this many bytes are offered but not drawn: a browser takes
// many seconds and gigabytes to lay them out.
const largestDrawnBytes = 20_000_000;
// Conversions shorter than this show no progress, so quick ones do not flicker.
const progressDelayMs = 250;
// Typing in a field converts again once the typing pauses this long.
const typingPauseMs = 300;

const $ = (id) => document.getElementById(id);
// "warm" tells whoever watches the page (its benchmark) that the converter
// has warmed up.
const conversions = new Conversions({ onWarm: () => { document.body.dataset.warm = "true"; } });
const resultFiles = new ResultFiles();

const state = {
  language: "en",
  picture: null,   // { name, bytes: ArrayBuffer, bitmap: Promise of the browser's decoding, painted: Promise }
  result: null,    // { html: Blob, report, url, name, file: the name of its file (result-files.js) }
  conversion: 0,   // the number of the conversion whose result the page waits for
  finished: 0,     // conversions that ended in a result or an error
  budgetTouched: false,
  // What the status and the error say, each a function giving its text in
  // the page's language, so that a switch of language words them anew.
  status: null,
  error: null,
};

// ---- Texts ----

function text(key) {
  return key.split(".").reduce((node, part) => node?.[part], texts[state.language]);
}

function setLanguage(language) {
  state.language = language;
  document.documentElement.lang = language;
  document.title = "Corvalen";
  document.querySelector(".title").textContent = productTitle;
  showDocumentTexts(text, language);
  $("file-name").textContent = state.picture?.name ?? text("noPicture");
  readOptions(fieldMessage);
  if (state.result) {
    showFigures(state.result.report);
    showNotDrawn(state.result);
  }
  setStatus(state.status);
  if (state.error) showErrorText();
}

// ---- Options ----

// A rule's message for a field, in the page's language, as a sentence.
function fieldMessage(message) {
  return `${programMessage(state.language, message)}.`;
}

// The kinds of picture the converter reads, as its module lists them: the
// file chooser offers their files, and the page names them by their first
// extension ("BMP, ICO, JPG, GIF, PNG").
function showFormats() {
  const formats = pictureFormats();
  $("file").accept = formats.flatMap((format) => format.extensions).join(",");
  $("formats").textContent = formats.map((format) => format.extensions[0].slice(1).toUpperCase()).join(", ");
}

// The email layout comes with its budget; the others without, until the user
// sets the budget himself.
function followLayout() {
  if (!state.budgetTouched) $("budget-on").checked = chosenLayout() === "email";
}

// ---- Showing ----

function show(element, shown) {
  element.hidden = !shown;
}

// compose() gives the status's text in the page's language; null: none.
function setStatus(compose) {
  state.status = compose;
  $("status").textContent = compose?.() ?? "";
}

function forgetResult() {
  if (state.result?.url) URL.revokeObjectURL(state.result.url);
  if (state.result?.frameUrl) URL.revokeObjectURL(state.result.frameUrl);
  state.result = null;
  $("download").removeAttribute("href");
  $("table").removeAttribute("src");
  $("copy-status").textContent = "";
  show($("actions"), false);
  show($("figures"), false);
  $("figures").replaceChildren();
  show($("warning"), false);
}

function clearError() {
  state.error = null;
  show($("error"), false);
  $("error").textContent = "";
}

function clearAll() {
  forgetResult();
  show($("preview"), false);
  clearError();
}

// compose() gives the message in the page's language.
function showError(compose) {
  clearAll();
  setStatus(null);
  state.error = compose;
  showErrorText();
}

function showErrorText() {
  const error = $("error");
  error.textContent = errorReportText(state.error());
  show(error, true);
}

function figure(list, term, value) {
  const pair = document.createElement("div");
  const dt = document.createElement("dt");
  dt.textContent = term;
  const dd = document.createElement("dd");
  dd.textContent = value;
  pair.append(dt, dd);
  list.append(pair);
}

// The result's figures, and the warning of a picture cut short.
function showFigures(report) {
  const list = $("figures");
  list.replaceChildren();
  const size = `${report.width} × ${report.height}` +
    (report.scale > 1 ? `, ${text("drawnAt")} ${report.width * report.scale} × ${report.height * report.scale}` : "");
  figure(list, text("size"), size);
  figure(list, text("bytes"), groupedNumber(report.bytes));
  figure(list, text("cells"), groupedNumber(report.cells));
  figure(list, text("colours"), groupedNumber(report.colours));
  if (report.budget) figure(list, text("budgetResult"), programMessage(state.language, report.budget));
  show(list, true);
  const warning = $("warning");
  warning.textContent = report.cutNote ? errorReportText(programMessage(state.language, report.cutNote)) : "";
  show(warning, Boolean(report.cutNote));
}

function finishedStatus(milliseconds) {
  return () => `${text("finished")}\n` +
    text("conversionTime")(seconds(milliseconds, state.language), Math.round(milliseconds) / 1000);
}

// The picture as the browser decodes it (the module gives the table only),
// without colour management, as the programs read pixels; null when the
// browser cannot read it.
function decodedByBrowser(file) {
  return createImageBitmap(file, { colorSpaceConversion: "none", premultiplyAlpha: "none" }).catch(() => null);
}

// The picture, pixel for pixel, painted as soon as the browser has decoded
// it, while the table is still being converted.
function paintPicture(bitmap) {
  const canvas = $("picture");
  canvas.width = bitmap?.width ?? 0;
  canvas.height = bitmap?.height ?? 0;
  if (bitmap) canvas.getContext("2d").drawImage(bitmap, 0, 0);
}

// The picture shown at the size the table is drawn: enlarged by the scale,
// or shrunk where a byte budget made the table smaller.
function sizePicture(report) {
  const canvas = $("picture");
  const drawnWidth = report.width * report.scale;
  canvas.style.width = `${drawnWidth}px`;
  canvas.style.height = `${report.height * report.scale}px`;
  canvas.style.imageRendering = drawnWidth < canvas.width ? "auto" : "pixelated";
}

// The table's document, on a white page or, in the dark preview, a dark one.
// The frame is the size the table is drawn, and a table of the exact layouts
// fills it to the pixel; but Chromium lays out a fixed table whose spanning
// cells restate its columns' widths a fraction of a pixel wider (a 600-pixel
// email table ends at 600.125), and would scroll the frame for that
// fraction: such a frame clips instead. The classic table, which browsers
// may draw larger than its pixels, still scrolls.
function framePrologue(ground, exact) {
  return '<!DOCTYPE html><html><head><meta charset="utf-8">' +
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">" +
    `<style>html,body{margin:0;padding:0;background:${ground}}${exact ? "html{overflow:hidden}" : ""}</style>` +
    "</head><body>";
}

function darkPreview() {
  return $("dark-preview").checked;
}

// The table's text as the preview draws it: in the dark preview, a table
// without the dark-mode guard is darkened as a reader darkens it.
async function previewHtml(result) {
  if (!darkPreview()) return [framePrologue("#ffffff", result.exact), result.html];
  if (result.darkGuard) return [framePrologue(darkGround, result.exact), result.html];
  return [framePrologue(darkGround, result.exact), darkenedTable(await result.html.text())];
}
const frameEpilogue = "</body></html>";

function showNotDrawn(result) {
  $("not-drawn").textContent = text("tooLargeToDraw")(groupedNumber(result.html.size), result.html.size);
}

async function drawTable(result) {
  const { report } = result;
  const frame = $("table");
  const notDrawn = $("not-drawn");
  const tooLarge = result.html.size > largestDrawnBytes;
  show(frame, !tooLarge);
  show(notDrawn, tooLarge);
  if (tooLarge) {
    showNotDrawn(result);
    frame.removeAttribute("src");
    return;
  }
  frame.style.width = `${report.width * report.scale}px`;
  frame.style.height = `${report.height * report.scale}px`;
  const pieces = await previewHtml(result);
  if (state.result !== result) return;
  if (result.frameUrl) URL.revokeObjectURL(result.frameUrl);
  result.frameUrl = URL.createObjectURL(new Blob([...pieces, frameEpilogue], { type: "text/html" }));
  // "loaded" tells whoever watches the page (its tests) that the table is in.
  frame.onload = () => { frame.dataset.loaded = frame.src; };
  frame.src = result.frameUrl;
}

function showResult(picture, data) {
  clearAll();
  const { name } = data;
  const url = URL.createObjectURL(data.html);
  state.result = {
    html: data.html, report: data.report, milliseconds: data.milliseconds, url, name, file: data.file,
    // The classic table never carries the guard.
    darkGuard: data.options.darkGuard && data.options.layout !== "classic",
    exact: data.options.layout !== "classic",
  };
  const download = $("download");
  download.href = url;
  download.download = name;
  show($("actions"), true);
  showFigures(data.report);
  setStatus(finishedStatus(data.milliseconds));
  sizePicture(data.report);
  drawTable(state.result);
  $("preview").classList.remove("stale");
  show($("preview"), true);
}

// ---- Converting ----

let progressTimer = 0;

function showProgress(fraction) {
  $("progress").value = fraction;
}

function showBusy(started) {
  clearTimeout(progressTimer);
  const busy = $("busy");
  if (started === null) {
    show(busy, false);
    $("preview").classList.remove("stale");
    document.querySelector(".result").removeAttribute("aria-busy");
    return;
  }
  document.querySelector(".result").setAttribute("aria-busy", "true");
  const tick = () => {
    if (!busy.hidden) $("elapsed").textContent = text("elapsed")(seconds(performance.now() - started, state.language));
    else {
      show(busy, true);
      setStatus(() => text("pleaseWait"));
    }
    progressTimer = setTimeout(tick, progressDelayMs);
  };
  $("elapsed").textContent = "";
  $("progress").removeAttribute("value"); // indeterminate until the rows are told
  progressTimer = setTimeout(tick, progressDelayMs);
}

// Options that are wrong convert nothing: the work in flight stops, and the
// last result stays on screen, dimmed, until the options are right again.
function keepLastResult() {
  conversions.cancel();
  showBusy(null);
  clearError();
  const shown = !$("preview").hidden;
  $("preview").classList.toggle("stale", shown);
  setStatus(shown ? () => text("staleOptions") : null);
}

async function convert() {
  // The fields are checked, and wrong ones marked, with or without a picture.
  const number = ++state.conversion;
  const options = await readOptions(fieldMessage);
  const picture = state.picture;
  if (!picture || number !== state.conversion) return;
  if (!options) {
    keepLastResult();
    return;
  }
  // What is on screen belongs to other options or another picture: it is
  // dimmed, and can be neither copied nor downloaded, until the result comes.
  forgetResult();
  clearError();
  $("preview").classList.add("stale");
  showBusy(performance.now());
  try {
    const place = await resultFiles.next();
    if (number !== state.conversion) return;
    const data = await conversions.run(picture.bytes, options, place, showProgress);
    const name = await htmlNameFor(picture.name);
    await picture.painted;
    if (number !== state.conversion) return;
    showBusy(null);
    showResult(picture, { ...data, options, name, file: place?.name });
  } catch (error) {
    if (error.kind === "cancelled" || number !== state.conversion) return;
    showBusy(null);
    showError(error.kind === "moduleMissing" ? () => text("moduleMissing")
      : () => programMessage(state.language, error.message));
  }
  // The files of earlier conversions go, all but the table on show.
  resultFiles.removeEarlier(state.result?.file ?? null);
  // Tells the end of a conversion to whoever watches the page (its tests).
  document.body.dataset.finished = String(++state.finished);
}

async function choosePicture(file) {
  if (!file) return;
  const bytes = await file.arrayBuffer();
  const previous = state.picture;
  const bitmap = decodedByBrowser(file);
  const chosen = { name: file.name || "picture.png", bytes, bitmap };
  chosen.painted = bitmap.then((decoded) => {
    if (state.picture === chosen) paintPicture(decoded);
  });
  state.picture = chosen;
  $("file-name").textContent = state.picture.name;
  clearAll();
  convert();
  // Only now that no conversion of the previous picture can show it.
  (await previous?.bitmap)?.close();
}

// ---- Taking the result ----

// Copying a table of hundreds of megabytes takes many seconds: the button
// is off and the page says it is copying until the copy ends.
async function copyHtml() {
  const result = state.result;
  if (!result) return;
  const button = $("copy");
  const focused = document.activeElement === button;
  showCopying(true);
  const copied = await copiedToClipboard(result.html);
  showCopying(false);
  // A button turned off loses the focus; it gets it back.
  if (focused && (document.activeElement === document.body || document.activeElement === null)) button.focus();
  if (state.result === result) $("copy-status").textContent = copied ? text("copied") : text("copyFailed");
}

function showCopying(copying) {
  $("copy").disabled = copying;
  show($("copying"), copying);
  $("actions").toggleAttribute("aria-busy", copying);
  if (copying) $("copy-status").textContent = text("copying");
}

async function copiedToClipboard(blob) {
  let html;
  try {
    html = await blob.text();
  } catch {
    return false; // the table's file is gone
  }
  try {
    await navigator.clipboard.writeText(html);
    return true;
  } catch {
    return copyThroughSelection(html);
  }
}

// Where the clipboard interface is missing (a page not served over HTTPS or
// from this machine), the older copy command of a selected text still works.
function copyThroughSelection(html) {
  const area = document.createElement("textarea");
  area.value = html;
  area.className = "visually-hidden";
  document.body.append(area);
  area.select();
  const copied = document.execCommand("copy");
  area.remove();
  return copied;
}

// ---- Wiring ----

function wire() {
  const fileInput = $("file");
  $("choose-button").addEventListener("click", () => fileInput.click());
  fileInput.addEventListener("change", () => {
    choosePicture(fileInput.files[0]);
    fileInput.value = "";
  });

  const zone = $("drop-zone");
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) zone.classList.remove("dragging");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    choosePicture(event.dataTransfer.files[0]);
  });
  document.addEventListener("paste", (event) => {
    if (event.target.matches?.("input[type=text], input[type=number]")) return;
    const file = [...event.clipboardData.files].find((f) => f.type.startsWith("image/")) ?? event.clipboardData.files[0];
    if (file) {
      event.preventDefault();
      choosePicture(file);
    }
  });

  const form = $("options");
  let typingTimer = 0;
  form.addEventListener("submit", (event) => event.preventDefault());
  form.addEventListener("change", (event) => {
    // Typed fields convert as they are typed (below).
    if (event.target.type === "text" || event.target.type === "number") return;
    if (event.target.id === "budget-on") state.budgetTouched = true;
    if (event.target.name === "layout") followLayout();
    clearTimeout(typingTimer);
    convert();
  });
  // The colour picker and the colour's text show one colour.
  $("background").addEventListener("input", () => {
    $("background-text").value = $("background").value.toUpperCase();
  });
  $("background-text").addEventListener("input", async () => {
    const colour = await colourNamed($("background-text").value);
    if (colour) $("background").value = colour.toLowerCase();
  });
  form.addEventListener("input", (event) => {
    if (event.target.type !== "text" && event.target.type !== "number") return;
    if (event.target.id === "budget") state.budgetTouched = true;
    clearTimeout(typingTimer);
    typingTimer = setTimeout(convert, typingPauseMs);
  });

  $("copy").addEventListener("click", copyHtml);
  $("dark-preview").addEventListener("change", () => {
    $("preview").classList.toggle("dark", darkPreview());
    if (state.result) drawTable(state.result);
  });
  window.addEventListener("pagehide", (event) => {
    if (!event.persisted) resultFiles.removeAll();
  });
  $("language").addEventListener("click", () => {
    const language = state.language === "ru" ? "en" : "ru";
    setLanguage(language);
    try { localStorage.setItem("corvalen.language", language); } catch { /* storage off: the choice lasts this visit */ }
  });
}

function savedLanguage() {
  try { return localStorage.getItem("corvalen.language"); } catch { return null; }
}

wire();
followLayout();
const saved = savedLanguage();
setLanguage(saved in texts ? saved : browserLanguage(navigator.languages ?? [navigator.language]));
// The options are checked, and the formats named, once the rules are in;
// without the module, a picture chosen says it did not load.
rulesLoaded.then(() => {
  showFormats();
  return readOptions(fieldMessage);
}).then(() => {
  document.body.dataset.ready = "true";
});
