// The options form read as the converter takes them. A field that is wrong
// is marked, and what is wrong is said beside it, in the converter's terms
// and the page's language; the options are then null.

const $ = (id) => document.getElementById(id);
const largestScale = 16;

// "#RRGGBB" or "#RGB", the # optional, as the converter's --background
// takes it: the colour as "#RRGGBB", or null.
export function colourNamed(text) {
  const match = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!match) return null;
  const digits = match[1].length === 3 ? [...match[1]].map((d) => d + d).join("") : match[1];
  return `#${digits.toUpperCase()}`;
}

export function chosenLayout() {
  return document.querySelector('input[name="layout"]:checked').value;
}

const isWholeNumber = (text) => /^\d+$/.test(text) && Number.isSafeInteger(Number(text));

// Marks the field, with its message in the element named after it
// ("scale-error"), or clears both when the message is null.
function markField(field, message) {
  field.setAttribute("aria-invalid", String(message !== null));
  const note = $(`${field.id}-error`);
  note.textContent = message ?? "";
  note.hidden = message === null;
}

// Each field's problem, null where it is right or off; say(key) is the
// page's text for the key.
function problems(say) {
  const budget = $("budget");
  const scale = $("scale");
  const background = $("background-text");
  const budgetRight = budget.disabled || (isWholeNumber(budget.value) && Number(budget.value) >= 1);
  const scaleRight = scale.disabled ||
    (isWholeNumber(scale.value) && Number(scale.value) >= 1 && Number(scale.value) <= largestScale);
  const backgroundRight = !$("background-on").checked || colourNamed(background.value) !== null;
  return [
    [budget, budgetRight ? null : say("fieldErrors.budget")(budget.value)],
    [scale, scaleRight ? null : say("fieldErrors.scale")(scale.value)],
    [background, backgroundRight ? null : say("fieldErrors.background")(background.value)],
  ];
}

// The options as the converter takes them, or null when a field is wrong.
export function readOptions(say) {
  const layout = chosenLayout();
  const budgetOn = $("budget-on").checked;
  $("scale").disabled = layout === "classic";
  $("budget").disabled = !budgetOn;
  const found = problems(say);
  for (const [field, message] of found) markField(field, message);
  if (found.some(([, message]) => message !== null)) return null;
  const scale = $("scale");
  const alt = $("alt").value;
  return {
    layout,
    maxBytes: budgetOn ? Number($("budget").value) : 0,
    scale: scale.disabled ? 1 : Number(scale.value),
    background: $("background-on").checked ? colourNamed($("background-text").value) : "",
    alt: alt.trim() === "" ? "" : alt,
    darkGuard: $("dark-guard").checked,
  };
}
