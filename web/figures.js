// The figures of a conversion as the programs write them: numbers in groups
// of three digits, sizes as percentages, closeness in decibels.

// 4318 is "4 318".
export function groupedNumber(number) {
  return String(Math.trunc(number)).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
}

// A size in eighths as a percentage: "100", "87.5", "12.5".
export function scalePercent(scaleEighths) {
  const tenths = scaleEighths * 125;
  const whole = String(Math.trunc(tenths / 10));
  return tenths % 10 === 0 ? whole : `${whole}.${tenths % 10}`;
}

export function decibels(closeness) {
  return Number.isFinite(closeness) ? `${closeness.toFixed(1)} dB` : "identical";
}

// "4 318 colours -> 48, 100 %, 31.2 dB"
export function budgetChange(budget) {
  return `${groupedNumber(budget.originalColours)} colours -> ${groupedNumber(budget.colours)}, ` +
    `${scalePercent(budget.scaleEighths)} %, ${decibels(budget.closeness)}`;
}

// Whole milliseconds as seconds, without trailing zeros, with the language's
// decimal separator: 15 ms is "0.015" in English and "0,015" in Russian.
export function seconds(milliseconds, language) {
  const text = String(Math.round(milliseconds) / 1000);
  return language === "ru" ? text.replace(".", ",") : text;
}

// A message as the programs' error report shows it: a full stop is appended
// unless the message is empty or ends in a character that sorts at or below
// the full stop (".", ")", ",", " " and the like).
export function errorReportText(message) {
  const last = [...message].pop();
  return last === undefined || last.codePointAt(0) <= 0x2e ? message : `${message}.`;
}

// The picture's name with its extension replaced by ".html": the extension is
// the text from the last full stop; a name without one gets ".html" appended.
export function htmlName(pictureName) {
  const name = pictureName.replace(/^.*[\\/:]/, "") || "picture";
  const dot = name.lastIndexOf(".");
  return `${dot >= 0 ? name.slice(0, dot) : name}.html`;
}
