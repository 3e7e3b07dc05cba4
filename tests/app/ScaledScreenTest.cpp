// The dialogs on a small screen at a scale factor of 2: a 1280 x 800 screen
// (tests/app/scaled-screen.json) that holds 640 x 400 of the program's pixels.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <memory>

#include "AppTest.h"
#include "ModalAnswer.h"
#include "app/PictureOpenDialog.h"
#include "app/PicturePreview.h"
#include "app/Unit1.h"

namespace corvalen::app::test {

class ScaledScreenTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen->geometry().size() != QSize(640, 400) || screen->devicePixelRatio() != 2)
            QSKIP("made for the 1280 x 800 screen at scale 2 that its ctest entry sets up");
    }

    void init()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() { form_.reset(); }

    // The whole dialog, frame included, lies on the screen; the open
    // dialog's preview pane with it.
    void dialogsFitTheScreen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("open dialog") << "OPD";
        QTest::newRow("save dialog") << "SD";
    }

    void dialogsFitTheScreen()
    {
        QFETCH(QString, dialog);
        auto* shown = form_->findChild<QDialog*>(dialog);
        QVERIFY(shown);
        const QRect available = form_->screen()->availableGeometry();
        QRect frame, preview;
        answerNextModal([&](QWidget* window) {
            frame = window->frameGeometry();
            if (window == form_->OPD) {
                QWidget* pane = form_->OPD->preview();
                preview = QRect(pane->mapToGlobal(QPoint()), pane->size());
            }
            qobject_cast<QDialog*>(window)->reject();
        });
        shown->exec();
        QVERIFY(available.contains(frame));
        if (shown == form_->OPD)
            QVERIFY(available.contains(preview));
    }
};

CORVALEN_APP_TEST(ScaledScreenTest);

} // namespace corvalen::app::test

#include "ScaledScreenTest.moc"
