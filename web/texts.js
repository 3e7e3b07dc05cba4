// The page's texts in Russian and English. The Russian ones the desktop
// window also shows are the window's own words; the programs' messages
// (errors, figures' units) stay in English in both, as the programs give them.
export const productTitle = "Corvalen  ver 1.0";

export const texts = {
  ru: {
    switchLanguage: "English",
    switchLanguageLabel: "Switch to English",
    description:
      "Программа предназначена для конвертирования графических файлов (BMP, JPG, GIF, ICO) в HTML код.",
    privacy: "Картинка не покидает ваш компьютер: всё считается на этой странице.",
    chooseFile: "Выбрать файл",
    dropHint: "Перетащите картинку сюда, выберите файл или вставьте её из буфера обмена (Ctrl+V).",
    formats: "BMP, ICO, JPEG, GIF, PNG",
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
    alt: "Описание для экранного диктора",
    altPlaceholder: "например: Логотип",
    result: "Результат",
    noPicture: "Картинка не выбрана.",
    pleaseWait: "Подождите...",
    elapsed: (seconds) => `прошло ${seconds} с`,
    finished: "Конвертирование завершено.",
    conversionTime: "Время конвертирования ",
    seconds: " секунд.",
    picture: "Картинка",
    table: "Таблица",
    bytes: "Байт",
    cells: "Ячеек",
    colours: "Цветов",
    size: "Размер",
    drawnAt: "нарисована",
    budgetResult: "Бюджет",
    tooLargeToDraw: (bytes) =>
      `Таблица занимает ${bytes} байт: больше 20 МБ браузер рисует слишком долго, поэтому здесь она не показана. Её можно скопировать или скачать.`,
    copy: "Копировать HTML",
    copied: "HTML скопирован в буфер обмена.",
    copyFailed: "Браузер не дал скопировать HTML; скачайте файл.",
    download: "Скачать .html",
    moduleMissing: "Модуль конвертера не загрузился; откройте страницу через веб-сервер (scripts/web.sh).",
  },
  en: {
    switchLanguage: "Русский",
    switchLanguageLabel: "Переключить на русский",
    description: "The program converts picture files (BMP, JPG, GIF, ICO) into HTML code.",
    privacy: "Your picture never leaves your computer: all the work is done on this page.",
    chooseFile: "Choose file",
    dropHint: "Drop a picture here, choose a file, or paste one from the clipboard (Ctrl+V).",
    formats: "BMP, ICO, JPEG, GIF, PNG",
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
    alt: "Description for screen readers",
    altPlaceholder: "for example: Logo",
    result: "Result",
    noPicture: "No picture chosen.",
    pleaseWait: "Please wait...",
    elapsed: (seconds) => `${seconds} s so far`,
    finished: "Conversion finished.",
    conversionTime: "Conversion time ",
    seconds: " seconds.",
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
