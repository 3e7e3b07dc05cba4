#include <QApplication>
#include <QLocale>

#include "Application.h"
#include "CacheFolder.h"
#include "StagedText.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    corvalen::app::prepareApplication();
    // The program's own texts are Russian whatever the locale; Qt's follow it.
    corvalen::app::installQtTranslations(QLocale::system());
    // What a run that ended abruptly left behind.
    corvalen::removeStaleStagedTexts(corvalen::app::cacheFolder());
    corvalen::app::TForm1 Form1;
    Form1.show();
    return application.exec();
}
