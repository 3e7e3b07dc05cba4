// The page's texts in Russian and English. The Russian ones the desktop
// window also shows are the window's own words. A counted word comes in the
// language's plural forms (countedWord). The programs' messages (errors, what
// the budget did, a picture cut short) are shown as the programs give them in
// English and through programMessage's table in Russian.
export const productTitle = "Corvalen ver 1.0";

const pluralRules = { ru: new Intl.PluralRules("ru"), en: new Intl.PluralRules("en") };

// The word for the number in the language, from its forms by plural category:
// Russian one (1, 21), few (2-4, 22), many (0, 5-20) and other (fractions).
export function countedWord(language, number, forms) {
  return forms[pluralRules[language].select(number)] ?? forms.other;
}

// Russian forms of the words the page counts: after a number ("5 байт") and,
// in the genitive, after "в пределах" ("в пределах 21 байта").
const russianWords = {
  bytes: { one: "байт", few: "байта", many: "байт", other: "байта" },
  bytesGenitive: { one: "байта", few: "байт", many: "байт", other: "байта" },
  colours: { one: "цвет", few: "цвета", many: "цветов", other: "цвета" },
  seconds: { one: "секунда", few: "секунды", many: "секунд", other: "секунды" },
};
const englishSeconds = { one: "second", other: "seconds" };


export const texts = {
  ru: {
    switchLanguage: "English",
    switchLanguageLabel: "Switch to English",
    description:
      "Программа предназначена для конвертирования графических файлов (BMP, JPG, GIF, ICO, PNG) в HTML код.",
    privacy: "Картинка не покидает ваш компьютер: всё считается на этой странице.",
    wholeMail: "Письмо целиком",
    chooseFile: "Выбрать файл",
    dropHint: "Перетащите картинку сюда, выберите файл или вставьте её из буфера обмена (Ctrl+V).",
    options: "Настройки",
    layout: "Вид таблицы",
    layouts: {
      compact: "Компактная таблица",
      email: "HTML для письма",
      exact: "Точная таблица",
      classic: "Классическая таблица",
    },
    layoutNotes: {
      compact: "самый маленький фрагмент, точный во всех браузерах",
      email: "для писем: точная и в Outlook",
      exact: "столбцы по пикселю",
      classic: "исходная таблица; браузеры рисуют её не всегда точно",
    },
    budget: "Не больше",
    budgetUnit: "байт",
    budgetLimit: "Наибольший размер таблицы, байт",
    scale: "Масштаб",
    scaleNote: "каждый пиксель квадратом N × N (не для классической таблицы)",
    background: "Фон для прозрачных пикселей",
    backgroundColour: "Цвет фона",
    backgroundText: "Цвет фона как #RRGGBB или #RGB",
    darkGuard: "Сохранять цвета в тёмной теме",
    darkGuardNote: "почтовые программы и браузеры, затемняющие письма, не перекрашивают таблицу (не для классической)",
    darkPreview: "Показать, как в тёмной теме",
    alt: "Описание для экранного диктора",
    altPlaceholder: "например: Логотип",
    result: "Результат",
    noPicture: "Картинка не выбрана.",
    pleaseWait: "Подождите...",
    elapsed: (seconds) => `прошло ${seconds} с`,
    finished: "Конвертирование завершено.",
    conversionTime: (seconds, count) => `Время конвертирования ${seconds} ${countedWord("ru", count, russianWords.seconds)}.`,
    staleOptions: "Исправьте отмеченную настройку: показан результат прежних настроек.",
    picture: "Картинка",
    table: "Таблица",
    bytes: "Байт",
    cells: "Ячеек",
    colours: "Цветов",
    size: "Размер",
    drawnAt: "нарисована",
    budgetResult: "Бюджет",
    tooLargeToDraw: (bytes, count) =>
      `Таблица занимает ${bytes} ${countedWord("ru", count, russianWords.bytes)}: больше 20 МБ браузер рисует слишком долго, поэтому здесь она не показана. Её можно скопировать или скачать.`,
    copy: "Копировать HTML",
    copying: "Копирование...",
    copied: "HTML скопирован в буфер обмена.",
    copyFailed: "Браузер не дал скопировать HTML; скачайте файл.",
    download: "Скачать .html",
    moduleMissing: "Модуль конвертера не загрузился; откройте страницу через веб-сервер (scripts/web.sh).",
  },
  en: {
    switchLanguage: "Русский",
    switchLanguageLabel: "Переключить на русский",
    description: "The program converts picture files (BMP, JPG, GIF, ICO, PNG) into HTML code.",
    privacy: "Your picture never leaves your computer: all the work is done on this page.",
    wholeMail: "Whole mail",
    chooseFile: "Choose file",
    dropHint: "Drop a picture here, choose a file, or paste one from the clipboard (Ctrl+V).",
    options: "Options",
    layout: "Table layout",
    layouts: {
      compact: "Compact table",
      email: "HTML for email",
      exact: "Exact table",
      classic: "Classic table",
    },
    layoutNotes: {
      compact: "the smallest fragment browsers draw exactly",
      email: "for mail: exact in Outlook too",
      exact: "one-pixel columns",
      classic: "the original table; browsers do not always draw it exactly",
    },
    budget: "At most",
    budgetUnit: "bytes",
    budgetLimit: "Largest size of the table, bytes",
    scale: "Scale",
    scaleNote: "every pixel as an N × N square (not for the classic table)",
    background: "Background for transparent pixels",
    backgroundColour: "Background colour",
    backgroundText: "Background colour as #RRGGBB or #RGB",
    darkGuard: "Keep colours in dark mode",
    darkGuardNote: "mail readers and browsers that darken mail leave the table's colours alone (not the classic table)",
    darkPreview: "Show as in dark mode",
    alt: "Description for screen readers",
    altPlaceholder: "for example: Logo",
    result: "Result",
    noPicture: "No picture chosen.",
    pleaseWait: "Please wait...",
    elapsed: (seconds) => `${seconds} s so far`,
    finished: "Conversion finished.",
    conversionTime: (seconds, count) => `Conversion time ${seconds} ${countedWord("en", count, englishSeconds)}.`,
    staleOptions: "Correct the marked option: the result shown is of the earlier options.",
    picture: "Picture",
    table: "Table",
    bytes: "Bytes",
    cells: "Cells",
    colours: "Colours",
    size: "Size",
    drawnAt: "drawn",
    budgetResult: "Budget",
    tooLargeToDraw: (bytes) =>
      `The table takes ${bytes} bytes: over 20 MB takes a browser too long to draw, so it is not shown here. You can still copy or download it.`,
    copy: "Copy HTML",
    copying: "Copying...",
    copied: "HTML copied to the clipboard.",
    copyFailed: "The browser did not let the page copy the HTML; download the file instead.",
    download: "Download .html",
    moduleMissing: "The converter module did not load; open the page through a web server (scripts/web.sh).",
  },
};

// The language of the browser's first preference that the page speaks.
export function browserLanguage(preferred) {
  for (const tag of preferred) {
    const language = String(tag).toLowerCase().split("-")[0];
    if (language in texts) return language;
  }
  return "en";
}

// ---- The programs' messages in Russian ----

// "80 000" with its word: "80 000 байт".
const russianCount = (grouped, forms) => `${grouped} ${countedWord("ru", Number(grouped.replace(/ /g, "")), forms)}`;
const russianDecimal = (number) => number.replace(".", ",");
// "31.2 dB", or "identical" for a table that kept every colour.
const russianDecibels = (closeness) => closeness === "identical" ? "без потерь" : russianDecimal(closeness).replace("dB", "дБ");

// Patterns to Russian words, each pattern the whole message.
const patternsOf = (table) => table.map(([pattern, words]) => [new RegExp(`^${pattern}$`), words]);
const grouped = "(\\d{1,3}(?: \\d{3})*)";
const closeness = "(\\d+\\.\\d dB|identical)";
// "4 318 colours -> 48", "1 colour -> 1", or with more colours than the
// picture had "4 colours -> 16 (new ones blended where pixels merge)".
const colourChange = `${grouped} colours? -> ${grouped}( \\(new ones blended where pixels merge\\))?`;
const russianColourChange = (before, after, blended) =>
  `${russianCount(before, russianWords.colours)} -> ${after}` + (blended ? " (новые смешаны там, где сливаются пиксели)" : "");
// ", а не «x»" after a rule broken by a field's text; nothing for an empty field.
const russianNotGiven = (given) => given === undefined ? "" : `, а не «${given}»`;

// What a budget did (the converter's report after "within N bytes: ", and
// the module's note), English pattern to Russian words.
const russianBudgetOutcomes = patternsOf([
  ["as it is", () => "без изменений"],
  [`${colourChange}, ([\\d.]+) %, ${closeness}`,
    (before, after, blended, percent, close) =>
      `${russianColourChange(before, after, blended)}, ${russianDecimal(percent)} %, ${russianDecibels(close)}`],
  [`${colourChange}, ([\\d.]+) %, ${grouped} bytes?`,
    (before, after, blended, percent, bytes) =>
      `${russianColourChange(before, after, blended)}, ${russianDecimal(percent)} %, ${russianCount(bytes, russianWords.bytes)}`],
  [`${colourChange}, drawn (\\d+) x (\\d+), smallest block (\\d+) x (\\d+), ${closeness}(?:, ${grouped} bytes?)?`,
    (before, after, blended, width, height, blockWidth, blockHeight, close, bytes) =>
      `${russianColourChange(before, after, blended)}, нарисована ${width} × ${height}, ` +
      `наименьший блок ${blockWidth} × ${blockHeight}, ${russianDecibels(close)}` +
      (bytes ? `, ${russianCount(bytes, russianWords.bytes)}` : "")],
]);

// Every message the converter module gives (common/Messages.h,
// cli/ConverterMessages.h, cli/PictureReport.cpp), English pattern to Russian words.
const russianMessages = [...patternsOf([
  ["Stream read error", () => "Ошибка чтения данных"],
  ["Stream write error", () => "Ошибка записи данных"],
  ["Bitmap image is not valid", () => "Недопустимое изображение BMP"],
  ["Icon image is not valid", () => "Недопустимый значок"],
  ["PNG image is not valid", () => "Недопустимое изображение PNG"],
  ["Out of system resources", () => "Недостаточно системных ресурсов"],
  ["Out of memory", () => "Недостаточно памяти"],
  ["Unknown GIF version", () => "Неизвестная версия GIF"],
  ["Wrong number of colors; must be a power of 2", () => "Неверное число цветов; оно должно быть степенью двойки"],
  ["JPEG error #(\\d+)", (code) => `Ошибка JPEG № ${code}`],
  ["Unrecognized extension block: ([0-9A-F]{2})", (label) => `Нераспознанный блок расширения: ${label}`],
  // The rules for the page's fields, their names as rules.js gives them.
  ["Scale takes a whole number from 1 to (\\d+)(?:, not '(.*)')?",
    (most, given) => `Масштаб — целое число от 1 до ${most}${russianNotGiven(given)}`],
  ["The budget takes a whole number of bytes above 0(?:, not '(.*)')?",
    (given) => `Бюджет — целое число байт больше 0${russianNotGiven(given)}`],
  ["The background takes a colour as #RRGGBB or #RGB(?:, not '(.*)')?",
    (given) => `Цвет фона задаётся как #RRGGBB или #RGB${russianNotGiven(given)}`],
  ["Scale (-?\\d+) is not valid; it must be from 1 to (\\d+)",
    (scale, most) => `Масштаб ${scale} недопустим: он должен быть от 1 до ${most}`],
  ["not a picture this program reads \\((.*)\\)", (list) => `это не картинка, которую читает программа (${list})`],
  [`cannot fit in ${grouped} bytes: even 2 colours at ([\\d.]+) % take ${grouped} bytes`,
    (most, percent, least) => `не помещается в ${russianCount(most, russianWords.bytes)}: ` +
      `даже 2 цвета при ${russianDecimal(percent)} % занимают ${russianCount(least, russianWords.bytes)}`],
  [`cannot fit in ${grouped} bytes: even 1 colour at 100 % takes ${grouped} bytes`,
    (most, least) => `не помещается в ${russianCount(most, russianWords.bytes)}: ` +
      `даже 1 цвет при 100 % занимает ${russianCount(least, russianWords.bytes)}`],
  ["cut short: (\\d+) of (\\d+) rows came whole, the missing pixels are drawn white",
    (whole, height) => `картинка обрезана: целых строк ${whole} из ${height}, недостающие пиксели нарисованы белым`],
  [`within ${grouped} bytes?: (.*)`,
    (most, outcome) => `в пределах ${russianCount(most, russianWords.bytesGenitive)}: ${russianIn(russianBudgetOutcomes, outcome)}`],
  ]), ...russianBudgetOutcomes];

function russianIn(table, message) {
  for (const [pattern, words] of table) {
    const match = pattern.exec(message);
    if (match) return words(...match.slice(1));
  }
  return message;
}

// A message of the programs in the page's language: in English as the
// programs give it; in Russian through the table above, or as it is where
// the table has no entry (a fault inside the module, say).
export function programMessage(language, message) {
  return language === "ru" ? russianIn(russianMessages, message) : message;
}

// Writes the page's texts in a language: every element that names its text
// (data-text), placeholder, label or title by a key, and the language switch,
// which offers the other language. `text` looks a key up in that language.
export function showDocumentTexts(text, language) {
  for (const element of document.querySelectorAll("[data-text]")) element.textContent = text(element.dataset.text);
  for (const element of document.querySelectorAll("[data-placeholder]")) element.placeholder = text(element.dataset.placeholder);
  for (const element of document.querySelectorAll("[data-label]")) element.setAttribute("aria-label", text(element.dataset.label));
  for (const element of document.querySelectorAll("[data-title]")) element.title = text(element.dataset.title);
  const switcher = document.getElementById("language");
  switcher.textContent = text("switchLanguage");
  switcher.setAttribute("aria-label", text("switchLanguageLabel"));
  switcher.lang = language === "ru" ? "en" : "ru";
}
