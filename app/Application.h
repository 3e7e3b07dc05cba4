#pragma once

class QLocale;
class QTranslator;

namespace corvalen::app {

// Start-up settings shared by the program and its tests: the application title,
// the program icon and the font substitutes for the window's font names.
void prepareApplication();

// Qt's own texts (the dialogs' buttons and column headers, the boxes' buttons)
// in the locale's language, from Qt's installed translations. The translator
// belongs to the application; nullptr when Qt has none for the locale.
QTranslator* installQtTranslations(const QLocale& locale);

} // namespace corvalen::app
