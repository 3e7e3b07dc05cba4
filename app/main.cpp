#include <QApplication>
#include <QLocale>

#include "app/Application.h"
#include "app/CacheFolder.h"
#include "app/Unit1.h"
#include "output/StagedText.h"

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
