// Numbers and names as the programs write them.

// 4318 is "4 318".
export function groupedNumber(number) {
  return String(Math.trunc(number)).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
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
