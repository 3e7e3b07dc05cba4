// Runs the window's conversion command once on a picture, its dialogs and
// boxes answered by a script, so that a process-level tool can measure it:
//   corvalen_window_run picture.jpg target.html [--preview]
// With --preview the picture is first chosen in the open dialog, whose pane
// previews it; the dialog closes once the preview shows, as a user's would.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "app/Application.h"
#include "app/PictureOpenDialog.h"
#include "app/PicturePreview.h"
#include "app/Unit1.h"
#include "tests/app/ScriptedDesktop.h"

namespace {

// The dialog shows the picture, the pane reads it, the dialog closes. False
// when no preview showed within a minute.
bool previewInTheDialog(corvalen::app::TForm1& form, const QString& picture)
{
    corvalen::app::PictureOpenDialog* dialog = form.OPD;
    // The dialog takes a relative name against the folder it shows.
    dialog->selectFile(QFileInfo(picture).absoluteFilePath());
    dialog->show();
    QElapsedTimer waited;
    waited.start();
    while ((dialog->preview()->decoding() || dialog->preview()->picture().isNull()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::fprintf(stderr, "preview: %s after %lld ms\n", qPrintable(dialog->preview()->sizeLabel()->text()),
                 static_cast<long long>(waited.elapsed()));
    const bool shown = !dialog->preview()->picture().isNull();
    dialog->hide();
    return shown;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool preview = argc == 4 && std::strcmp(argv[3], "--preview") == 0;
    if (argc != 3 && !preview) {
        std::fprintf(stderr, "usage: %s picture target [--preview]\n", argv[0]);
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
    bool previewFailed = false;
    // The command goes on from the event loop; its end ends the run.
    QObject::connect(&form, &corvalen::app::TForm1::commandEnded, &application, &QApplication::quit);
    QTimer::singleShot(0, &form, [&] {
        previewFailed = preview && !previewInTheDialog(form, desktop.picture.value_or(QString()));
        if (previewFailed)
            QApplication::quit();
        else
            form.But_FileClick();
    });
    application.exec();
    if (previewFailed) {
        std::fprintf(stderr, "the preview showed no picture\n");
        return 1;
    }
    if (!desktop.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(desktop.report));
    return 0;
}
