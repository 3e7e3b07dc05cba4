#pragma once

// The desktop program's own texts, exactly as the user sees them (UTF-8).
namespace corvalen::app::texts {

inline constexpr const char* productTitle = "Corvalen  ver 1.0";

// The addresses live under a reserved example domain; the capitals show that
// the links lower-case them.
inline constexpr const char* siteAddress = "www.Corvalen.example";
inline constexpr const char* mailAddress = "Author@Corvalen.example";
inline constexpr const char* authorName = "Савелий Корвалёв";
inline constexpr const char* placeAndDate = "г. Корваленск                          декабрь 2026";
inline constexpr const char* description =
    "Программа предназначена для конвертирования графических файлов (BMP, JPG, GIF, ICO) в HTML код.";

inline constexpr const char* siteHintPrefix = "Посетить сайт:  ";
inline constexpr const char* mailHintPrefix = "Написать автору:  ";

inline constexpr const char* chooseFile = "Выбрать файл";
inline constexpr const char* pleaseWait = "Подождите...";
// Beside the busy bar while a save that can stop runs long.
inline constexpr const char* cancel = "Отмена";

// The window's context menu, for the file saved last in this run.
inline constexpr const char* openInBrowser = "Открыть в браузере";
inline constexpr const char* openFolder = "Открыть папку";

inline constexpr const char* conversionFinished = "Конвертирование завершено.";
inline constexpr const char* conversionTime = "Время конвертирования ";
inline constexpr const char* seconds = " секунд.";
inline constexpr const char* enterFileName = "Введите имя файла для сохранения.";

// The open dialog's filters for the kinds it names in words of its own
// (PictureOpenDialog.cpp); every other kind of the format table follows them,
// named as the table names it, then allFilesFilter. Each entry: the text users read
// first, the patterns Qt matches last (Qt separates patterns by spaces and
// hides the last parenthesised group).
inline constexpr const char* pictureFilters[] = {
    "All Graphics (*.bmp;*.jpg;*.gif;*.ico;*.png) (*.bmp *.jpg *.jpeg *.jpe *.gif *.ico *.png)",
    "Bitmaps (*.bmp) (*.bmp)",
    "JPEG Image File (*.jpg) (*.jpg *.jpeg *.jpe)",
    "CompuServe GIF Image (*.gif) (*.gif)",
    "Icons (*.ico) (*.ico)",
};
inline constexpr const char* allFilesFilter = "All Files (*.*) (*)";
// The save dialog's file types; the chosen one decides the table's layout
// (TargetFileTypes.h).
inline constexpr const char* targetFilters[] = {
    "Internet Files (*.html) (*.html *.htm)",
    "Text Files (*.txt) (*.txt)",
    "All Files (*.*) (*)",
    "HTML, точная таблица (*.html) (*.html *.htm)",
    "HTML, компактная таблица (*.html) (*.html *.htm)",
    "HTML для письма (*.html) (*.html *.htm)",
};

// The picture-open dialog's preview pane.
inline constexpr const char* pictureLabel = "Picture:";
inline constexpr const char* pictureSize = " (%1x%2)";
inline constexpr const char* noPicture = "(None)";
inline constexpr const char* loadingPicture = "(Loading...)";
inline constexpr const char* preview = "Preview";

} // namespace corvalen::app::texts
