#include "app/Application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/FormTexts.h"

// Resources compiled into a static library must be registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace corvalen::app {

void prepareApplication()
{
    registerResources();
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(texts::productTitle));
    // Ties the window to its installed desktop entry (icon and name in docks).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.corvalen.Corvalen"));

    // The drawing scales to any size; the small sizes have hand-made pixels.
    QIcon icon(QStringLiteral(":/icons/corvalen.svg"));
    icon.addFile(QStringLiteral(":/icons/corvalen-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/corvalen-32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);

    // "Times New Roman" finds its metric twin by itself; "MS Sans Serif" would
    // otherwise fall back to a wider sans.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

QTranslator* installQtTranslations(const QLocale& locale)
{
    auto* translator = new QTranslator(qApp);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace corvalen::app
