// The mail page's own texts in Russian and English (the rest are the page's,
// texts.js), and the mail's report and messages in the page's language: in
// English as the converter gives them, in Russian through the table below.
import { countedWord, programMessage } from "./texts.js";

export const mailTexts = {
  ru: {
    mailTitle: "Письмо целиком",
    mailDescription:
      "Из HTML-шаблона получается готовое письмо: каждая его картинка (файл рядом с шаблоном или data: URI) " +
      "становится таблицей того размера, каким её показывает шаблон, всё письмо в пределах одного бюджета, " +
      "остальное — байт в байт.",
    onePicture: "Одна картинка",
    chooseFiles: "Выбрать шаблон и картинки",
    chooseFolder: "Выбрать папку",
    mailDropHint: "Перетащите сюда шаблон (.html) вместе с его картинками или выберите их.",
    template: "Шаблон",
    noTemplate: "Среди выбранных файлов нет шаблона (.html или .htm).",
    notChosen: (names) => `Шаблон называет картинки, которых нет среди выбранных: ${names.join(", ")}. Письмо оставит их как есть.`,
    mailBudget: "Письмо не больше",
    cancel: "Отменить",
    cancelled: "Отменено.",
    stage: (done, total) => `подбор таблиц: этап ${done} из ${total}`,
    mailFinished: "Письмо готово.",
    mailPictures: "Картинки письма",
    mailPreview: "Письмо",
    downloadMail: "Скачать mail.html",
  },
  en: {
    mailTitle: "Whole mail",
    mailDescription:
      "Makes a whole mail of an HTML template: every picture it shows (a file beside the template or a data: URI) " +
      "becomes a table of the size the template shows it, the whole mail within one budget, and the rest stays " +
      "byte for byte.",
    onePicture: "One picture",
    chooseFiles: "Choose template and pictures",
    chooseFolder: "Choose folder",
    mailDropHint: "Drop the template (.html) here with its pictures, or choose them.",
    template: "Template",
    noTemplate: "There is no template (.html or .htm) among the chosen files.",
    notChosen: (names) => `The template names pictures that were not chosen: ${names.join(", ")}. The mail leaves them as they are.`,
    mailBudget: "Mail at most",
    cancel: "Cancel",
    cancelled: "Cancelled.",
    stage: (done, total) => `fitting the tables: stage ${done} of ${total}`,
    mailFinished: "The mail is made.",
    mailPictures: "The mail's pictures",
    mailPreview: "Mail",
    downloadMail: "Download mail.html",
  },
};

// ---- The mail's report and messages in Russian ----

const forms = {
  bytes: { one: "байт", few: "байта", many: "байт", other: "байта" },
  bytesGenitive: { one: "байта", few: "байт", many: "байт", other: "байта" },
  colours: { one: "цвет", few: "цвета", many: "цветов", other: "цвета" },
  pictures: { one: "картинка", few: "картинки", many: "картинок", other: "картинки" },
};
const count = (grouped, words) => `${grouped} ${countedWord("ru", Number(grouped.replace(/ /g, "")), words)}`;
const grouped = "(\\d{1,3}(?: \\d{3})*)";
const closeness = "(\\d+\\.\\d dB|identical)";
const decibels = (close) => close === "identical" ? "без потерь" : close.replace(".", ",").replace("dB", "дБ");
const colourChange = `${grouped} colours? -> ${grouped}( \\(new ones blended where pixels merge\\))?`;
const changed = (before, after, blended) =>
  `${count(before, forms.colours)} -> ${after}` + (blended ? " (новые смешаны там, где сливаются пиксели)" : "");

function inRussian(table, message) {
  for (const [pattern, words] of table) {
    const match = new RegExp(`^${pattern}$`).exec(message);
    if (match) return words(...match.slice(1));
  }
  return null;
}

// Why a picture was left alone.
const reasons = [
  ["a remote picture \\((.*)\\)", (scheme) => `картинка из сети (${scheme})`],
  ["an attachment \\(cid:\\)", () => "вложение (cid:)"],
  ["a file on another machine \\((.*)\\)", (where) => `файл на другом компьютере (${where})`],
  ["a source of another kind \\((.*)\\)", (scheme) => `источник другого вида (${scheme})`],
  ["a path from a web site's root", () => "путь от корня веб-сайта"],
  ["a data: URI without data", () => "data: URI без данных"],
  ["a data: URI whose base64 is not valid", () => "data: URI с недопустимым base64"],
  ["no source", () => "нет источника"],
  ["no such file", () => "нет такого файла"],
  ["not a picture the programs read", () => "не картинка, которую читают программы"],
  ["hidden \\(display:none\\)", () => "скрыта (display:none)"],
  ["a tracking pixel \\(shown (\\d+) x (\\d+)\\)", (width, height) => `пиксель слежения (показан ${width} × ${height})`],
  ["cannot be read: (.*)", (why) => `не читается: ${programMessage("ru", why)}`],
];

// How a picture's table was fitted.
const fittings = [
  ["the table of (.*) above", (source) => `таблица картинки ${source} выше`],
  [`${grouped} colours?, whole`, (colours) => `${count(colours, forms.colours)}, целиком`],
  [`${colourChange}, smallest block (\\d+) x (\\d+), ${closeness}`,
    (before, after, blended, width, height, close) => `${changed(before, after, blended)}, наименьший блок ${width} × ${height}, ${decibels(close)}`],
  [`${colourChange}, ([\\d.]+) %, ${closeness}`,
    (before, after, blended, percent, close) => `${changed(before, after, blended)}, ${percent.replace(".", ",")} %, ${decibels(close)}`],
];

// A picture's line after its source, and the mail's own lines.
const mailLines = [
  ["left alone, (.*)", (reason) => `оставлена как есть: ${inRussian(reasons, reason) ?? programMessage("ru", reason)}`],
  [`shown (\\d+) x (\\d+), (.*?), ${grouped} bytes?(?:, its fluid width drawn at (\\d+))?(?:; (.*))?`,
    (width, height, fitting, bytes, fluid, cut) => `показана ${width} × ${height}, ${inRussian(fittings, fitting) ?? fitting}, ` +
      count(bytes, forms.bytes) + (fluid ? `, резиновая ширина нарисована как ${fluid}` : "") +
      (cut ? `; ${programMessage("ru", cut)}` : "")],
  [`mail: ${grouped} of ${grouped} bytes?; the template ${grouped}, (\\d+) pictures? ${grouped}`,
    (bytes, most, template, pictures, picturesBytes) => `письмо: ${bytes} из ${count(most, forms.bytesGenitive)}; ` +
      `шаблон ${template}, ${count(pictures, forms.pictures)} ${picturesBytes}`],
  [`the mail cannot fit in ${grouped} bytes?: the template itself takes ${grouped} bytes? and its pictures need at least ${grouped} more`,
    (most, template, least) => `письмо не помещается в ${count(most, forms.bytes)}: сам шаблон занимает ` +
      `${count(template, forms.bytes)}, а его картинкам нужно ещё не меньше ${count(least, forms.bytesGenitive)}`],
];

// A line of the mail's report, or its failure, in the page's language.
export function mailMessage(language, message) {
  if (language !== "ru") return message;
  return inRussian(mailLines, message) ?? programMessage(language, message);
}

// A picture's line in the page's language: its source as the template has
// it, then what became of it.
export function pictureLine(language, picture) {
  const rest = picture.line.slice(picture.source.length + 2);
  return `${picture.source}: ${mailMessage(language, rest)}`;
}
