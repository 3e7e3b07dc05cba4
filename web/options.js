// The options form read as the converter takes them, each field checked by
// the converter's own rules (rules.js). A field that is wrong is marked, and
// what is wrong is said beside it, in the page's language; the options are
// then null.
import { checkOptions } from "./rules.js";

const $ = (id) => document.getElementById(id);

export function chosenLayout() {
  return document.querySelector('input[name="layout"]:checked').value;
}

// The module's colour, 0x00BBGGRR, as "#RRGGBB".
function cssColour(colour) {
  return `#${[colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF]
    .map((channel) => channel.toString(16).padStart(2, "0")).join("").toUpperCase()}`;
}

// Resolves to the text as a colour the converter's --background takes,
// "#RRGGBB", or null when it takes none.
export async function colourNamed(text) {
  const checked = await checkOptions({ background: text });
  return checked?.ok ? cssColour(checked.options.background) : null;
}

// Marks the field, with its message in the element named after it
// ("scale-error"), or clears both when the message is null.
function markField(field, message) {
  field.setAttribute("aria-invalid", String(message !== null));
  const note = $(`${field.id}-error`);
  note.textContent = message ?? "";
  note.hidden = message === null;
}

// One field's text checked alone by the rules: [problem, the value the
// rules read], the problem null when the text is right (or the rules are
// not loaded); an empty field is not quoted back. message(text) words the
// rules' message in the page's language.
async function checked(field, name, message) {
  const answer = await checkOptions({ [name]: field.value });
  if (!answer) return [null, undefined];
  if (answer.ok) return [null, answer.options[name]];
  return [message(answer.message.replace(/, not ''$/, "")), undefined];
}

// Resolves to the options as the converter takes them, or null when a
// field is wrong. message(text): the rules' message in the page's language.
export async function readOptions(message) {
  const layout = chosenLayout();
  const budget = $("budget");
  const scale = $("scale");
  const background = $("background-text");
  scale.disabled = layout === "classic";
  budget.disabled = !$("budget-on").checked;
  const backgroundOn = $("background-on").checked;
  const off = [null, undefined];
  const found = await Promise.all([
    [budget, budget.disabled ? off : checked(budget, "maxBytes", message)],
    [scale, scale.disabled ? off : checked(scale, "scale", message)],
    [background, backgroundOn ? checked(background, "background", message) : off],
  ].map(async ([field, answer]) => [field, await answer]));
  for (const [field, [problem]] of found) markField(field, problem);
  if (found.some(([, [problem]]) => problem !== null)) return null;
  const [budgetValue, scaleValue, backgroundValue] = found.map(([field, [, value]]) => value ?? Number(field.value));
  const alt = $("alt").value;
  return {
    layout,
    maxBytes: budget.disabled ? 0 : budgetValue,
    scale: scale.disabled ? 1 : scaleValue,
    background: backgroundOn ? cssColour(backgroundValue) : "",
    alt: alt.trim() === "" ? "" : alt,
    darkGuard: $("dark-guard").checked,
  };
}
