// Runs the window's conversion command once on a picture, its dialogs and
// boxes answered by a script, so that a process-level tool can measure it:
//   corvalen_window_run picture.jpg target.html [--preview]
// With --preview the picture is first chosen in the open dialog, whose pane
// previews it; the dialog closes once the preview shows, as a user's would.
#include <QApplication>
#include <QElapsedTimer>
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

// The dialog shows the picture, the pane reads it, the dialog closes.
void previewInTheDialog(corvalen::app::TForm1& form, const QString& picture)
{
    corvalen::app::PictureOpenDialog* dialog = form.OPD;
    dialog->selectFile(picture);
    dialog->show();
    QElapsedTimer waited;
    waited.start();
    while ((dialog->preview()->decoding() || dialog->preview()->picture().isNull()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::fprintf(stderr, "preview: %s after %lld ms\n", qPrintable(dialog->preview()->sizeLabel()->text()),
                 static_cast<long long>(waited.elapsed()));
    dialog->hide();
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
    QTimer::singleShot(0, &form, [&] {
        if (preview)
            previewInTheDialog(form, desktop.picture.value_or(QString()));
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
