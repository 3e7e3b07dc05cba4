// The page: a picture in, options, the converter's table out. The work runs
// in a worker (conversion.js); this thread only shows and answers the user.
import { Conversions } from "./conversion.js";
import { darkenedTable, darkGround } from "./dark-preview.js";
import { errorReportText, groupedNumber, htmlName, seconds } from "./figures.js";
import { ResultFiles } from "./result-files.js";
import { browserLanguage, productTitle, texts } from "./texts.js";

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
  for (const element of document.querySelectorAll("[data-text]")) element.textContent = text(element.dataset.text);
  for (const element of document.querySelectorAll("[data-placeholder]")) element.placeholder = text(element.dataset.placeholder);
  for (const element of document.querySelectorAll("[data-label]")) element.setAttribute("aria-label", text(element.dataset.label));
  for (const element of document.querySelectorAll("[data-title]")) element.title = text(element.dataset.title);
  const switcher = $("language");
  switcher.textContent = text("switchLanguage");
  switcher.setAttribute("aria-label", text("switchLanguageLabel"));
  switcher.lang = language === "ru" ? "en" : "ru";
  $("file-name").textContent = state.picture?.name ?? text("noPicture");
  if (state.result) showFigures(state.result.report, state.result.milliseconds);
}

// ---- Options ----

// "#RRGGBB" or "#RGB", the # optional, as the converter's --background
// takes it: the colour as "#RRGGBB", or null.
function colourNamed(text) {
  const match = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!match) return null;
  const digits = match[1].length === 3 ? [...match[1]].map((d) => d + d).join("") : match[1];
  return `#${digits.toUpperCase()}`;
}

function chosenLayout() {
  return document.querySelector('input[name="layout"]:checked').value;
}

// The options as the converter takes them, or the field that is wrong.
function readOptions() {
  const layout = chosenLayout();
  const budgetOn = $("budget-on").checked;
  const budget = $("budget");
  const scale = $("scale");
  scale.disabled = layout === "classic";
  budget.disabled = !budgetOn;
  const maxBytes = Number(budget.value);
  const budgetValid = !budgetOn || (/^\d+$/.test(budget.value) && maxBytes >= 1 && Number.isSafeInteger(maxBytes));
  const scaleValue = Number(scale.value);
  const scaleValid = scale.disabled || (/^\d+$/.test(scale.value) && scaleValue >= 1 && scaleValue <= 16);
  const backgroundOn = $("background-on").checked;
  const background = colourNamed($("background-text").value);
  const backgroundValid = !backgroundOn || background !== null;
  budget.setAttribute("aria-invalid", String(!budgetValid));
  scale.setAttribute("aria-invalid", String(!scaleValid));
  $("background-text").setAttribute("aria-invalid", String(!backgroundValid));
  if (!budgetValid || !scaleValid || !backgroundValid) return null;
  return {
    layout,
    maxBytes: budgetOn ? maxBytes : 0,
    scale: scale.disabled ? 1 : scaleValue,
    background: backgroundOn ? background : "",
    alt: $("alt").value.trim() === "" ? "" : $("alt").value,
    darkGuard: $("dark-guard").checked,
  };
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

function setStatus(message) {
  $("status").textContent = message;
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
}

function clearAll() {
  forgetResult();
  show($("preview"), false);
  show($("error"), false);
  $("error").textContent = "";
}

function showError(message) {
  clearAll();
  setStatus("");
  const error = $("error");
  error.textContent = errorReportText(message);
  show(error, true);
}

function figure(list, term, value) {
  const dt = document.createElement("dt");
  dt.textContent = term;
  const dd = document.createElement("dd");
  dd.textContent = value;
  list.append(dt, dd);
}

function showFigures(report, milliseconds) {
  const list = $("figures");
  list.replaceChildren();
  const size = `${report.width} × ${report.height}` +
    (report.scale > 1 ? `, ${text("drawnAt")} ${report.width * report.scale} × ${report.height * report.scale}` : "");
  figure(list, text("size"), size);
  figure(list, text("bytes"), groupedNumber(report.bytes));
  figure(list, text("cells"), groupedNumber(report.cells));
  figure(list, text("colours"), groupedNumber(report.colours));
  if (report.budget) figure(list, text("budgetResult"), report.budget);
  setStatus(`${text("finished")}\n${text("conversionTime")}${seconds(milliseconds, state.language)}${text("seconds")}`);
  show(list, true);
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
function framePrologue(ground) {
  return '<!DOCTYPE html><html><head><meta charset="utf-8">' +
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">" +
    `<style>html,body{margin:0;padding:0;background:${ground}}</style></head><body>`;
}

function darkPreview() {
  return $("dark-preview").checked;
}

// The table's text as the preview draws it: in the dark preview, a table
// without the dark-mode guard is darkened as a reader darkens it.
async function previewHtml(result) {
  if (!darkPreview()) return [framePrologue("#ffffff"), result.html];
  if (result.darkGuard) return [framePrologue(darkGround), result.html];
  return [framePrologue(darkGround), darkenedTable(await result.html.text())];
}
const frameEpilogue = "</body></html>";

async function drawTable(result) {
  const { report } = result;
  const frame = $("table");
  const notDrawn = $("not-drawn");
  const tooLarge = result.html.size > largestDrawnBytes;
  show(frame, !tooLarge);
  show(notDrawn, tooLarge);
  if (tooLarge) {
    notDrawn.textContent = text("tooLargeToDraw")(groupedNumber(result.html.size));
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
  const name = htmlName(picture.name);
  const url = URL.createObjectURL(data.html);
  state.result = {
    html: data.html, report: data.report, milliseconds: data.milliseconds, url, name, file: data.file,
    // The classic table never carries the guard.
    darkGuard: data.options.darkGuard && data.options.layout !== "classic",
  };
  const download = $("download");
  download.href = url;
  download.download = name;
  show($("actions"), true);
  showFigures(data.report, data.milliseconds);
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
      setStatus(text("pleaseWait"));
    }
    progressTimer = setTimeout(tick, progressDelayMs);
  };
  $("elapsed").textContent = "";
  $("progress").removeAttribute("value"); // indeterminate until the rows are told
  progressTimer = setTimeout(tick, progressDelayMs);
}

async function convert() {
  const picture = state.picture;
  if (!picture) return;
  const options = readOptions();
  const number = ++state.conversion;
  if (!options) {
    conversions.cancel();
    showBusy(null);
    clearAll();
    setStatus("");
    return;
  }
  // What is on screen belongs to other options or another picture: it is
  // dimmed, and can be neither copied nor downloaded, until the result comes.
  forgetResult();
  show($("error"), false);
  $("preview").classList.add("stale");
  showBusy(performance.now());
  try {
    const place = await resultFiles.next();
    if (number !== state.conversion) return;
    const data = await conversions.run(picture.bytes, options, place, showProgress);
    await picture.painted;
    if (number !== state.conversion) return;
    showBusy(null);
    showResult(picture, { ...data, options, file: place?.name });
  } catch (error) {
    if (error.kind === "cancelled" || number !== state.conversion) return;
    showBusy(null);
    showError(error.kind === "moduleMissing" ? text("moduleMissing") : error.message);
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

async function copyHtml() {
  const result = state.result;
  if (!result) return;
  const html = await result.html.text();
  let copied = false;
  try {
    await navigator.clipboard.writeText(html);
    copied = true;
  } catch {
    copied = copyThroughSelection(html);
  }
  $("copy-status").textContent = copied ? text("copied") : text("copyFailed");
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
  $("copy").focus();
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
  $("background-text").addEventListener("input", () => {
    const colour = colourNamed($("background-text").value);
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
readOptions();
const saved = savedLanguage();
setLanguage(saved in texts ? saved : browserLanguage(navigator.languages ?? [navigator.language]));
document.body.dataset.ready = "true";
