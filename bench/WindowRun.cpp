// Runs the window's conversion command once on a picture, its dialogs and
// boxes answered by a script, so that a process-level tool can measure it:
//   corvalen_window_run picture.jpg target.html
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "app/Application.h"
#include "app/Unit1.h"
#include "tests/app/ScriptedDesktop.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s picture target\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    corvalen::app::prepareApplication();
    corvalen::app::test::ScriptedDesktop desktop;
    desktop.picture = QString::fromLocal8Bit(argv[1]);
    desktop.target = QString::fromLocal8Bit(argv[2]);
    corvalen::app::TForm1 form;
    form.setDesktop(&desktop);
    form.show();
    QTimer::singleShot(0, &form, [&] {
        form.But_FileClick();
        QApplication::quit();
    });
    application.exec();
    if (!desktop.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(desktop.report));
    return 0;
}
