// The main window as the user sees it: frame, controls, fonts and colours,
// the painted background, the keys, the links, the icon, and the dialogs and
// boxes the command opens.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "AppTest.h"
#include "CommandRun.h"
#include "Fixtures.h"
#include "ModalAnswer.h"
#include "ScriptedDesktop.h"
#include "app/Application.h"
#include "app/CommandWindow.h"
#include "app/LinkLabel.h"
#include "app/PictureOpenDialog.h"
#include "app/PicturePreview.h"
#include "app/QtDesktop.h"
#include "app/Unit1.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "output/FileOutput.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PngWriter.h"

namespace corvalen::app::test {

// Receives the links handed to the desktop instead of a browser or mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Answers a file dialog by typing the name into its name field and accepting.
std::function<void(QWidget*)> typeNameAndAccept(const QString& name)
{
    return [name](QWidget* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;

    QWidget* control(const QString& name) const { return form_->findChild<QWidget*>(name); }

    // The file dialog's list as shown: its list or its detail view.
    static QAbstractItemView* fileList(QFileDialog* dialog)
    {
        const bool detail = dialog->viewMode() == QFileDialog::Detail;
        return dialog->findChild<QAbstractItemView*>(detail ? QStringLiteral("treeView") : QStringLiteral("listView"));
    }

    // The pane asked for the file and done reading it.
    static bool previewed(PicturePreview* pane, const QString& path)
    {
        pane->showFile(path);
        return QTest::qWaitFor([pane] { return !pane->decoding(); });
    }

private slots:
    void init() { form_ = std::make_unique<TForm1>(); }
    void cleanup() { form_.reset(); }

    void windowFrame()
    {
        QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Corvalen  ver 1.0"));
        QCOMPARE(form_->size(), QSize(312, 229));
        QCOMPARE(form_->minimumSize(), QSize(312, 229));
        QCOMPARE(form_->maximumSize(), QSize(312, 229));
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(0, 128, 128));
        QCOMPARE(QFontInfo(form_->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form_->font().pixelSize(), 11);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Corvalen  ver 1.0"));
    }

    // The frame, title bar included, stands in the middle of the screen.
    void frameIsCentredOnTheScreen()
    {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QRect screen = form_->screen()->availableGeometry();
        const QRect frame = form_->frameGeometry();
        QVERIFY(frame.height() > form_->height());
        QVERIFY(qAbs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1);
        QVERIFY(qAbs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QColor>("colour");

        const QString sans = QStringLiteral("Liberation Sans");
        const QColor yellow(255, 255, 0), lime(0, 255, 0);
        QTest::newRow("Lab_Date") << "Lab_Date" << QRect(16, 88, 280, 16)
                                  << QStringLiteral("г. Корваленск                          декабрь 2026") << sans << 13
                                  << false << false << yellow;
        QTest::newRow("Lab_Post") << "Lab_Post" << QRect(36, 60, 240, 20) << QStringLiteral("Савелий Корвалёв")
                                  << sans << 13 << true << true << lime;
        QTest::newRow("Lab_Opisan")
            << "Lab_Opisan" << QRect(16, 112, 280, 56)
            << QStringLiteral("Программа предназначена для конвертирования графических файлов (BMP, JPG, GIF, "
                              "ICO) в HTML код.")
            << sans << 13 << false << false << yellow;
        QTest::newRow("Lab_Site") << "Lab_Site" << QRect(60, 40, 200, 20) << "www.Corvalen.example" << sans << 13
                                  << true << true << lime;
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        QFETCH(QColor, colour);
        auto* label = qobject_cast<QLabel*>(control(name));
        QVERIFY(label);
        QCOMPARE(label->geometry(), geometry);
        QCOMPARE(label->text(), text);
        QCOMPARE(QFontInfo(label->font()).family(), family);
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().underline(), underline);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(label->wordWrap(), name == QStringLiteral("Lab_Opisan"));
        QVERIFY(!label->autoFillBackground());
    }

    void titleSizesItselfToItsText()
    {
        QLabel* title = form_->Lab_PName;
        QCOMPARE(title->objectName(), QStringLiteral("Lab_PName"));
        QCOMPARE(title->text(), QStringLiteral("Corvalen  ver 1.0"));
        QCOMPARE(title->pos(), QPoint(44, 12));
        QCOMPARE(title->size(), title->sizeHint());
        QCOMPARE(QFontInfo(title->font()).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(title->font().pixelSize(), 20);
        QVERIFY(title->font().bold());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QVERIFY(!title->autoFillBackground());
    }

    void buttonAndBevel()
    {
        QPushButton* button = form_->But_File;
        QCOMPARE(button->objectName(), QStringLiteral("But_File"));
        QCOMPARE(button->geometry(), QRect(60, 176, 192, 32));
        QCOMPARE(button->text(), QStringLiteral("Выбрать файл"));
        QCOMPARE(QFontInfo(button->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(button->font().pixelSize(), 13);
        QVERIFY(button->font().bold());
        QVERIFY(button->isEnabled());

        QFrame* bevel = form_->Bevel1;
        QCOMPARE(bevel->objectName(), QStringLiteral("Bevel1"));
        QCOMPARE(bevel->geometry(), form_->rect());
        QCOMPARE(bevel->frameShape(), QFrame::Panel);
        QCOMPARE(bevel->frameShadow(), QFrame::Sunken);
        QCOMPARE(bevel->lineWidth(), 1);
    }

    void linksShowHandAndHint()
    {
        QCOMPARE(form_->Lab_Site->toolTip(), QStringLiteral("Посетить сайт:  www.Corvalen.example"));
        QCOMPARE(form_->Lab_Post->toolTip(), QStringLiteral("Написать автору:  Author@Corvalen.example"));
        QCOMPARE(form_->Lab_Site->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form_->Lab_Post->cursor().shape(), Qt::PointingHandCursor);
    }

    void backgroundGradient_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("top band, second row") << 1 << QColor(126, 2, 128);
        QTest::newRow("top band, half way rounds to even") << 52 << QColor(64, 64, 128);
        QTest::newRow("top band, last row") << 104 << QColor(0, 128, 128);
        QTest::newRow("teal strip, first row") << 105 << QColor(0, 128, 128);
        QTest::newRow("teal strip, last row") << 123 << QColor(0, 128, 128);
        QTest::newRow("bottom band, first row") << 124 << QColor(1, 127, 128);
        QTest::newRow("bottom band, next to last row") << 227 << QColor(127, 1, 128);
    }

    void backgroundGradient()
    {
        QFETCH(int, row);
        QFETCH(QColor, colour);
        const QImage picture = form_->grab().toImage();
        QCOMPARE(picture.size(), QSize(312, 229));
        // Columns clear of the bevel's edges and of every label.
        for (int column : {5, 306})
            QCOMPARE(picture.pixelColor(column, row), colour);
    }

    void escapeClosesFromAnyControl()
    {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        form_->But_File->setFocus();
        QTest::keyClick(form_->But_File, Qt::Key_A);
        QVERIFY(form_->isVisible());
        QTest::keyClick(form_->But_File, Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
    }

    void keyboardReachesTheButtonAndTheLinks_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void keyboardReachesTheButtonAndTheLinks()
    {
        QFETCH(int, key);
        const auto pressed = Qt::Key(key);
        ScriptedDesktop desktop;
        desktop.picture = QStringLiteral("/nowhere/cat.bmp");
        FakeLoad fake;
        form_->setDesktop(&desktop);
        form_->setPictureLoad(fake.load());
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto focused = [] { return QApplication::focusWidget(); };
        QCOMPARE(focused(), form_->But_File);

        // The button runs the command and keeps the focus through it.
        QVERIFY(runCommand(*form_, [&] { QTest::keyClick(focused(), pressed); }));
        QCOMPARE(desktop.calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(focused(), form_->But_File);

        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), form_->Lab_Site);
        QTest::keyClick(focused(), pressed);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), form_->Lab_Post);
        QTest::keyClick(focused(), pressed);
        QCOMPARE(desktop.urls, QList<QUrl>({QUrl(QStringLiteral("http://www.corvalen.example")),
                                           QUrl(QStringLiteral("mailto:author@corvalen.example?subject=Corvalen  ver 1.0"))}));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), form_->But_File);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
        form_->setDesktop(nullptr);
    }

    void focusStaysOnTheButtonThroughARun_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Space, saved") << true << true;
        QTest::newRow("Space, save cancelled") << true << false;
        QTest::newRow("mouse, saved") << false << true;
        QTest::newRow("mouse, save cancelled") << false << false;
    }

    // The open dialog takes the activation, and the window system gives it
    // back only once the busy state has begun (the button disabled): no link
    // takes the focus meanwhile, and it comes back to the button, so that
    // the next Space opens the dialog, not the web site.
    void focusStaysOnTheButtonThroughARun()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        ScriptedDesktop desktop;
        desktop.picture = dir.filePath(QStringLiteral("cat.bmp"));
        if (saved)
            desktop.target = dir.filePath(QStringLiteral("cat.html"));
        FakeLoad fake;
        form_->setDesktop(&desktop);
        form_->setPictureLoad(fake.load());
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QWidget openDialog;
        desktop.duringOpen = [&] {
            openDialog.show();
            openDialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&openDialog));
        };
        bool busyWhileAway = false, linkFocused = false;
        desktop.duringReport = [&] {
            busyWhileAway = form_->isBusy() && !form_->isActiveWindow();
            linkFocused = form_->focusWidget() == form_->Lab_Site || form_->focusWidget() == form_->Lab_Post;
        };

        QVERIFY(runCommand(*form_, [&] {
            if (byKey)
                QTest::keyClick(form_->But_File, Qt::Key_Space);
            else
                QTest::mouseClick(form_->But_File, Qt::LeftButton);
        }));
        QVERIFY(busyWhileAway);
        QVERIFY(!linkFocused);
        openDialog.hide();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));

        QCOMPARE(QApplication::focusWidget(), form_->But_File);
        desktop.duringOpen = nullptr;
        QVERIFY(runCommand(*form_, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }));
        QCOMPARE(desktop.calls.count(QStringLiteral("open")), 2);
        QVERIFY(desktop.urls.isEmpty());
        form_->setDesktop(nullptr);
    }

    void focusedControlShowsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("button") << "But_File";
        QTest::newRow("site link") << "Lab_Site";
        QTest::newRow("mail link") << "Lab_Post";
    }

    // A control shows that it has the focus however the focus came, not
    // only after Tab: here no key has moved it.
    void focusedControlShowsIt()
    {
        QFETCH(QString, name);
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QWidget* focused = control(name);
        QWidget* elsewhere = focused == form_->But_File ? static_cast<QWidget*>(form_->Lab_Post) : form_->But_File;
        elsewhere->setFocus(Qt::OtherFocusReason);
        const QImage without = focused->grab().toImage();
        focused->setFocus(Qt::OtherFocusReason);
        QVERIFY(focused->hasFocus());
        const QImage with = focused->grab().toImage();
        QVERIFY(with != without);
    }

    void contextMenuOpensTheLastSavedFile_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("right click") << false;
        QTest::newRow("menu key") << true;
    }

    // Both entries wait for a saved file; then they hand the file and its
    // folder to the desktop's handler. A later run that saves nothing keeps
    // the earlier file.
    void contextMenuOpensTheLastSavedFile()
    {
        QFETCH(bool, byKey);
        QTemporaryDir dir;
        ScriptedDesktop desktop;
        FakeLoad fake;
        form_->setDesktop(&desktop);
        form_->setPictureLoad(fake.load());
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto controlGeometries = [&] {
            QList<QRect> geometries;
            for (QWidget* child : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow())
                    geometries << child->geometry();
            return geometries;
        };
        const QList<QRect> layout = controlGeometries();
        QMenu* menu = form_->savedFileMenu;
        auto openMenu = [&] {
            menu->hide();
            if (byKey)
                QTest::keyClick(form_->But_File, Qt::Key_Menu);
            else
                // Through the window, as the platform delivers it, so that Qt
                // makes the context menu event of the click.
                QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, form_->Lab_Opisan->geometry().center());
            return menu->isVisible();
        };
        auto entries = [&] {
            QStringList shown;
            for (QAction* action : menu->actions())
                shown << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
            return shown;
        };

        QVERIFY(openMenu());
        QCOMPARE(entries(), QStringList({"Открыть в браузере (off)", "Открыть папку (off)"}));

        desktop.picture = dir.filePath(QStringLiteral("cat.bmp"));
        QVERIFY(runCommand(*form_));
        QVERIFY(openMenu());
        QCOMPARE(entries(), QStringList({"Открыть в браузере (off)", "Открыть папку (off)"}));

        const QString saved = dir.filePath(QStringLiteral("cat.html"));
        desktop.target = saved;
        QVERIFY(runCommand(*form_));
        desktop.target.reset();
        QVERIFY(runCommand(*form_));
        QVERIFY(openMenu());
        QCOMPARE(entries(), QStringList({"Открыть в браузере", "Открыть папку"}));
        form_->openInBrowserAction->trigger();
        form_->openFolderAction->trigger();
        QCOMPARE(desktop.urls, QList<QUrl>({QUrl::fromLocalFile(saved), QUrl::fromLocalFile(dir.path())}));
        QCOMPARE(desktop.urls.first().toString(), QStringLiteral("file://") + saved);

        // The menu is a popup of its own: the window's controls stay where they were.
        QCOMPARE(controlGeometries(), layout);
        menu->hide();
        form_->setDesktop(nullptr);
    }

    void stepShowsTheIndicatorOnceLong_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("before the busy state (decoding)") << false;
        QTest::newRow("in the busy state (converting, saving)") << true;
    }

    // A step runs off the window's thread while the window's event loop goes
    // on: once it has taken a while the indicator and the hourglass show, the
    // button keeping its caption, and the keys and the close box wait. Its end
    // takes the indicator away; the hourglass stays while the window is busy.
    void stepShowsTheIndicatorOnceLong()
    {
        QFETCH(bool, busy);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        CommandWindow& window = form_->commandWindow();
        const QString caption = busy ? QStringLiteral("Подождите...") : QStringLiteral("Выбрать файл");
        const Qt::CursorShape cursorAfter = busy ? Qt::WaitCursor : Qt::ArrowCursor;
        if (busy)
            window.setBusy(true);

        window.stepStarted();
        QVERIFY(form_->busyBar->isHidden());
        QVERIFY(form_->inputWaits());
        QTRY_VERIFY(form_->busyBar->isVisible());
        QCOMPARE(form_->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form_->Lab_Site->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(form_->But_File->text(), caption);
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        form_->close();
        QVERIFY(form_->isVisible());

        window.stepEnded();
        QVERIFY(form_->busyBar->isHidden());
        QCOMPARE(form_->cursor().shape(), cursorAfter);
        QCOMPARE(form_->inputWaits(), busy);
        window.setBusy(false);
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form_->Lab_Site->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!form_->inputWaits());
    }

    // A step that ends at once shows nothing, then or later.
    void shortStepShowsNoIndicator()
    {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->commandWindow().stepStarted();
        form_->commandWindow().stepEnded();
        QTest::qWait(400);
        QVERIFY(form_->busyBar->isHidden());
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
    }

    void linksGoToTheDesktopHandlers()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

        QTest::mouseClick(form_->Lab_Site, Qt::LeftButton);
        QTest::mouseClick(form_->Lab_Post, Qt::LeftButton);

        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls[0].toString(), QStringLiteral("http://www.corvalen.example"));
        QCOMPARE(catcher.urls[1].toString(),
                 QStringLiteral("mailto:author@corvalen.example?subject=Corvalen  ver 1.0"));
    }

    void programIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        // The small sizes are the hand-made pixels, other sizes the scalable drawing.
        for (int size : {16, 32}) {
            const QImage drawn(QStringLiteral(":/icons/corvalen-%1.png").arg(size));
            QVERIFY(!drawn.isNull());
            const QImage shown = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(shown.size(), drawn.size());
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    QCOMPARE(shown.pixel(x, y), drawn.pixel(x, y));
        }
        const QImage large = icon.pixmap(QSize(64, 64)).toImage();
        QCOMPARE(large.size(), QSize(64, 64));
        QCOMPARE(large.pixelColor(1, 1), QColor(0, 0, 0));
        QCOMPARE(large.pixelColor(30, 10), QColor(0, 255, 0));
    }

    void dialogsAreSetUp()
    {
        PictureOpenDialog* open = form_->OPD;
        QCOMPARE(open->objectName(), QStringLiteral("OPD"));
        QCOMPARE(open->parentWidget(), form_.get());
        QCOMPARE(open->nameFilters(),
                 QStringList({"All Graphics (*.bmp;*.jpg;*.gif;*.ico;*.png) (*.bmp *.jpg *.jpeg *.jpe *.gif *.ico *.png)",
                              "Bitmaps (*.bmp) (*.bmp)", "JPEG Image File (*.jpg) (*.jpg *.jpeg *.jpe)",
                              "CompuServe GIF Image (*.gif) (*.gif)", "Icons (*.ico) (*.ico)",
                              "PNG (*.png) (*.png)", "All Files (*.*) (*)"}));
        // Users read the filter's first group only.
        QCOMPARE(open->selectedNameFilter(), QStringLiteral("All Graphics (*.bmp;*.jpg;*.gif;*.ico;*.png)"));
        QCOMPARE(open->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(open->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(open->testOption(QFileDialog::HideNameFilterDetails));
        QVERIFY(open->defaultSuffix().isEmpty());
        auto* grid = qobject_cast<QGridLayout*>(open->layout());
        QVERIFY(grid);
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(open->preview()), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(column, 3);

        QFileDialog* save = form_->SD;
        QCOMPARE(save->objectName(), QStringLiteral("SD"));
        QCOMPARE(save->nameFilters(), QStringList({"Internet Files (*.html) (*.html *.htm)",
                                                   "Text Files (*.txt) (*.txt)", "All Files (*.*) (*)",
                                                   "HTML, точная таблица (*.html) (*.html *.htm)",
                                                   "HTML, компактная таблица (*.html) (*.html *.htm)",
                                                   "HTML для письма (*.html) (*.html *.htm)"}));
        QCOMPARE(save->selectedNameFilter(), QStringLiteral("Internet Files (*.html)"));
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(save->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(save->defaultSuffix().isEmpty());
    }

    void previewPane_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("bitmap") << "a.bmp" << true;
        QTest::newRow("upper-case icon") << "A.ICO" << true;
        QTest::newRow("jpeg") << "a.jpeg" << true;
        QTest::newRow("gif") << "a.gif" << true;
        QTest::newRow("jpe is not previewed") << "a.jpe" << false;
        QTest::newRow("png") << "a.png" << true;
        QTest::newRow("not a picture") << "a.txt" << false;
        QTest::newRow("missing file") << "missing.bmp" << false;
    }

    void previewPane()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        if (!name.startsWith(QStringLiteral("missing")))
            writeText(dir.filePath(name), "read by the fake reader only");
        FakeLoad fake;
        form_->setPictureLoad(fake.load());
        PicturePreview* pane = form_->OPD->preview();

        QVERIFY(previewed(pane, dir.filePath(name)));

        QCOMPARE(pane->sizeLabel()->text(), shown ? QStringLiteral(" (4x3)") : QStringLiteral("Picture:"));
        QCOMPARE(pane->imageArea()->text(), shown ? QString() : QStringLiteral("(None)"));
        QCOMPARE(pane->previewButton()->text(), QStringLiteral("Preview"));
        QCOMPARE(pane->previewButton()->isEnabled(), shown);
        QCOMPARE(pane->picture().isNull(), !shown);
        if (shown)
            QCOMPARE(pane->picture().pixelColor(3, 2), QColor(0, 0, 0));
    }

    void previewReadsARealBitmap()
    {
        QTemporaryDir dir;
        writeBitmap(dir.filePath(QStringLiteral("real.bmp")), fixtureRaster());
        PicturePreview* pane = form_->OPD->preview();
        QVERIFY(previewed(pane, dir.filePath(QStringLiteral("real.bmp"))));
        QCOMPARE(pane->sizeLabel()->text(), QStringLiteral(" (4x3)"));
        QCOMPARE(pane->picture().pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(pane->picture().pixelColor(0, 2), QColor(0, 128, 0));
        QVERIFY(!pane->imageArea()->pixmap().isNull());
    }

    // Read small by the decoders themselves: a big picture costs the pane no
    // more than the preview window shows, its size label telling its own size.
    void previewReadsBigPicturesSmall_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bitmap") << "big.bmp";
        QTest::newRow("png") << "big.png";
    }

    void previewReadsBigPicturesSmall()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name.endsWith(QStringLiteral(".png"))) {
            corvalen::test::PngPicture png = corvalen::test::noisyPng(2000, 1500, 2, 8, false);
            corvalen::test::saveFile(path.toStdString(), corvalen::test::writePng(png));
        } else {
            writeBitmap(path, Raster(2000, 1500, rgb(0, 0, 255)));
        }
        PicturePreview* pane = form_->OPD->preview();
        QVERIFY(previewed(pane, path));
        QCOMPARE(pane->sizeLabel()->text(), QStringLiteral(" (2000x1500)"));
        const QSize bound = pane->pictureBound();
        QVERIFY(!pane->picture().isNull());
        QVERIFY2(pane->picture().width() <= bound.width() && pane->picture().height() <= bound.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(pane->picture().width()).arg(pane->picture().height())));
        QVERIFY(pane->picture().width() == bound.width() || pane->picture().height() == bound.height());
        QVERIFY(pane->previewButton()->isEnabled());
    }

    // While a picture is read the pane says so; the dialog closing empties the
    // pane at once and stops the read, never waiting for it.
    void previewShowsItIsLoadingAndStopsWithTheDialog()
    {
        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("big.jpg")), "read by the test's reader only");
        PictureOpenDialog* dialog = form_->OPD;
        PicturePreview* pane = dialog->preview();
        // Shared with the reader: a read the dialog asked for twice may still
        // start or end after this test has returned.
        struct Reads {
            std::atomic<bool> reading{false}, stopped{false};
        };
        const auto reads = std::make_shared<Reads>();
        std::atomic<bool>& reading = reads->reading;
        std::atomic<bool>& stopped = reads->stopped;
        pane->setPreviewRead([reads](const std::string&, std::string_view, QSize, const StopAsked& stopAsked) {
            reads->reading = true;
            while (!stopAsked())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            reads->stopped = true;
            return std::optional<PictureSample>();
        });
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(QStringLiteral("big.jpg")));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_VERIFY(reading);
        QVERIFY(pane->decoding());
        QCOMPARE(pane->imageArea()->text(), QStringLiteral("(Loading...)"));
        QCOMPARE(pane->sizeLabel()->text(), QStringLiteral("Picture:"));
        QVERIFY(!pane->previewButton()->isEnabled());

        dialog->reject();
        QVERIFY(!pane->decoding());
        QCOMPARE(pane->imageArea()->text(), QStringLiteral("(None)"));
        QTRY_VERIFY(stopped);
    }

    // The picture shown goes when the dialog closes, not when the next shows.
    void previewPictureGoesWithTheDialog()
    {
        QTemporaryDir dir;
        writeBitmap(dir.filePath(QStringLiteral("real.bmp")), fixtureRaster());
        PictureOpenDialog* dialog = form_->OPD;
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(QStringLiteral("real.bmp")));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_COMPARE(dialog->preview()->sizeLabel()->text(), QStringLiteral(" (4x3)"));
        QVERIFY(!dialog->preview()->picture().isNull());
        dialog->reject();
        QVERIFY(dialog->preview()->picture().isNull());
        QVERIFY(dialog->preview()->imageArea()->pixmap().isNull());
    }

    void previewOfAnUnreadablePictureIsEmpty()
    {
        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("broken.bmp")), "BM");
        form_->setPictureLoad([](Raster&, const std::string&, std::string_view, RowsDecoded*) -> bool {
            throw Error(messages::bitmapNotValid);
        });
        PicturePreview* pane = form_->OPD->preview();
        QVERIFY(previewed(pane, dir.filePath(QStringLiteral("broken.bmp"))));
        QCOMPARE(pane->sizeLabel()->text(), QStringLiteral("Picture:"));
        QCOMPARE(pane->imageArea()->text(), QStringLiteral("(None)"));
    }

    // The pane follows the name typed as well as the file chosen in the list.
    void previewFollowsATypedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("size");
        QTest::newRow("name in the folder shown") << "wide.bmp" << " (6x2)";
        QTest::newRow("path into another folder") << "sub/tall.bmp" << " (2x5)";
        QTest::newRow("not a picture") << "notes.txt" << "Picture:";
    }

    void previewFollowsATypedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, size);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        writeBitmap(dir.filePath(QStringLiteral("cat.bmp")), fixtureRaster());
        writeBitmap(dir.filePath(QStringLiteral("wide.bmp")), Raster(6, 2));
        writeBitmap(dir.filePath(QStringLiteral("sub/tall.bmp")), Raster(2, 5));
        writeText(dir.filePath(QStringLiteral("notes.txt")), "text");
        PictureOpenDialog* dialog = form_->OPD;
        PicturePreview* pane = dialog->preview();
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(QStringLiteral("cat.bmp")));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_COMPARE(pane->sizeLabel()->text(), QStringLiteral(" (4x3)"));

        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        nameEdit->setFocus();
        nameEdit->clear();
        QTest::keyClicks(nameEdit, typed);
        QTRY_VERIFY(!pane->decoding());
        QCOMPARE(pane->sizeLabel()->text(), size);
        dialog->reject();
    }

    // A picture still being read when another file is asked for never shows.
    void previewDropsAPictureAskedForBefore()
    {
        QTemporaryDir dir;
        for (const char* name : {"slow.bmp", "fast.bmp"})
            writeText(dir.filePath(QString::fromLatin1(name)), "read by the test's reader only");
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        form_->setPictureLoad([released](Raster& raster, const std::string& path, std::string_view, RowsDecoded*) {
            const bool slow = path.ends_with("slow.bmp");
            if (slow)
                released.wait();
            raster = slow ? Raster(7, 7) : fixtureRaster();
            return true;
        });
        PicturePreview* pane = form_->OPD->preview();
        QStringList shown;
        connect(pane, &PicturePreview::shown, this, [&] { shown << pane->sizeLabel()->text(); });

        pane->showFile(dir.filePath(QStringLiteral("slow.bmp")));
        QVERIFY(pane->decoding());
        // The dialog's thread goes on meanwhile.
        pane->showFile(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(!pane->decoding());
        release.set_value();
        QVERIFY(previewed(pane, dir.filePath(QStringLiteral("fast.bmp"))));

        QCOMPARE(pane->sizeLabel()->text(), QStringLiteral(" (4x3)"));
        QVERIFY(!shown.contains(QStringLiteral(" (7x7)")));
    }

    void previewWindowShowsThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("tiny picture grows 80 times") << QSize(4, 3) << QSize(320, 240);
        QTest::newRow("narrow strip grows 3 times") << QSize(100, 30) << QSize(300, 90);
        QTest::newRow("picture too big to grow") << QSize(300, 200) << QSize(300, 200);
    }

    void previewWindowShowsThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("a.bmp")), "x");
        // Columns in pairs: red, red, blue, blue, and again; rows as the fixture's first.
        const Raster pattern = fixtureRaster();
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = Raster(picture.width(), picture.height());
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    raster.setPixel(x, y, pattern.pixel(x % 4, 0));
            return true;
        });
        PicturePreview* pane = form_->OPD->preview();
        QVERIFY(previewed(pane, dir.filePath(QStringLiteral("a.bmp"))));
        QString title;
        QSize windowSize;
        QImage image;
        answerNextModal([&](QWidget* window) {
            title = window->windowTitle();
            windowSize = window->size();
            image = window->findChild<QLabel*>()->pixmap().toImage();
            window->close();
        });
        QTest::mouseClick(pane->previewButton(), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Preview"));
        QVERIFY(windowSize.width() >= 320 && windowSize.height() >= 240);
        QCOMPARE(image.size(), shown);
        // Nearest neighbour: the edge between the second red and the first
        // blue column stays sharp.
        const int factor = shown.width() / picture.width();
        QCOMPARE(image.pixelColor(2 * factor - 1, 0), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(2 * factor, 0), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(2 * factor, shown.height() - 1), QColor(0, 0, 255));
    }

    void openDialogTakesATypedNameAndOffersItAgain()
    {
        QTemporaryDir dir;
        QtDesktop desktop(form_.get(), form_->OPD, form_->SD);
        auto typeAndAccept = [](const QString& name) { answerNextModal(typeNameAndAccept(name)); };
        // A name that does not exist is taken as typed: opening it reports the error.
        const QString missing = dir.filePath(QStringLiteral("not-there.bmp"));
        typeAndAccept(missing);
        QCOMPARE(desktop.choosePicture(), std::optional<QString>(missing));

        const QString real = dir.filePath(QStringLiteral("real.bmp"));
        writeBitmap(real, fixtureRaster());
        typeAndAccept(real);
        QCOMPARE(desktop.choosePicture(), std::optional<QString>(real));

        // The next time the dialog offers that picture, with its preview.
        QString offered, previewSize;
        bool decoded = false;
        answerNextModal([&](QWidget* dialog) {
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            decoded = QTest::qWaitFor([&] { return !form_->OPD->preview()->decoding(); });
            previewSize = form_->OPD->preview()->sizeLabel()->text();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        QCOMPARE(desktop.choosePicture(), std::nullopt);
        QVERIFY(decoded);
        QCOMPARE(offered, QStringLiteral("real.bmp"));
        QCOMPARE(previewSize, QStringLiteral(" (4x3)"));
    }

    void openDialogOffersOnlyAConfirmedPicture_data()
    {
        QTest::addColumn<bool>("confirmedBefore");
        QTest::addColumn<QString>("offered");
        QTest::newRow("none confirmed yet") << false << "";
        QTest::newRow("one confirmed before") << true << "real.bmp";
    }

    // A file clicked in the list and then left with Esc is not offered the
    // next time: the last confirmed picture is, or none.
    void openDialogOffersOnlyAConfirmedPicture()
    {
        QFETCH(bool, confirmedBefore);
        QFETCH(QString, offered);
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.bmp"));
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        writeBitmap(real, fixtureRaster());
        writeText(photo, "only clicked");
        QtDesktop desktop(form_.get(), form_->OPD, form_->SD);
        if (confirmedBefore) {
            answerNextModal(typeNameAndAccept(real));
            QCOMPARE(desktop.choosePicture(), std::optional<QString>(real));
        }
        auto nameField = [](QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); };

        QString clicked;
        answerNextModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            dialog->setDirectory(dir.path());
            QAbstractItemView* list = fileList(dialog);
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            QRect photoRect;
            (void)QTest::qWaitFor([&] {
                photoRect = list->visualRect(model->index(photo));
                return !photoRect.isEmpty();
            });
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, photoRect.center());
            clicked = nameField(dialog)->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(desktop.choosePicture(), std::nullopt);
        QCOMPARE(clicked, QStringLiteral("photo.jpg"));

        QString shown;
        QStringList selected;
        answerNextModal([&](QWidget* window) {
            shown = nameField(window)->text();
            selected = qobject_cast<QFileDialog*>(window)->selectedFiles();
            qobject_cast<QDialog*>(window)->reject();
        });
        QCOMPARE(desktop.choosePicture(), std::nullopt);
        QCOMPARE(shown, offered);
        QVERIFY(!selected.contains(photo));
    }

    // The first filter, selected at first, lists every kind of picture the
    // program reads, and nothing else.
    void firstFilterListsEveryPictureKind()
    {
        QTemporaryDir dir;
        QStringList pictures;
        for (const PictureFormat& format : pictureFormats())
            for (const std::string_view extension : format.extensions)
                pictures << QStringLiteral("a") +
                                QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
        for (const QString& name : pictures + QStringList({"notes.txt", "page.html", "picture.tif"}))
            writeText(dir.filePath(name), "listed or not");
        pictures.sort();
        PictureOpenDialog* dialog = form_->OPD;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->setDirectory(dir.path());
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All Graphics (*.bmp;*.jpg;*.gif;*.ico;*.png)"));
        QAbstractItemView* list = fileList(dialog);
        // Files the filter leaves out are hidden or, on some platforms, greyed.
        auto listed = [list] {
            QStringList names;
            const QModelIndex folder = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(folder); ++row) {
                const QModelIndex entry = list->model()->index(row, 0, folder);
                if (entry.flags().testFlag(Qt::ItemIsEnabled))
                    names << entry.data().toString();
            }
            names.sort();
            return names;
        };
        QTRY_COMPARE(listed(), pictures);
        dialog->reject();
    }

    void dialogsKeepTheFilterLastChosen()
    {
        QtDesktop desktop(form_.get(), form_->OPD, form_->SD);
        answerNextModal([](QWidget* dialog) {
            qobject_cast<QFileDialog*>(dialog)->selectNameFilter(QStringLiteral("Icons (*.ico) (*.ico)"));
            qobject_cast<QDialog*>(dialog)->reject();
        });
        desktop.choosePicture();
        QString filter;
        answerNextModal([&](QWidget* dialog) {
            filter = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        desktop.choosePicture();
        QCOMPARE(filter, QStringLiteral("Icons (*.ico)"));
    }

    void saveDialogTellsTheChosenFileType()
    {
        QTemporaryDir dir;
        QtDesktop desktop(form_.get(), form_->OPD, form_->SD);
        const QString target = dir.filePath(QStringLiteral("mail.html"));
        answerNextModal([&](QWidget* dialog) {
            qobject_cast<QFileDialog*>(dialog)->selectNameFilter(QStringLiteral("HTML для письма (*.html) (*.html *.htm)"));
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        const std::optional<SaveTarget> chosen = desktop.chooseTarget(dir.filePath(QStringLiteral("cat.html")));
        QVERIFY(chosen);
        QCOMPARE(chosen->path, target);
        QCOMPARE(chosen->fileType, 5);
    }

    // A file just saved, new and then replaced, shows its true size the next
    // time the save dialog opens, not the size of an empty file.
    void saveDialogShowsTheSizeOfAFileJustSaved()
    {
        QTemporaryDir dir;
        // Some thousands of bytes of text, as a small photo gives.
        Raster big(40, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                big.setPixel(x, y, rgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = big;
            return true;
        });
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QString picture = dir.filePath(QStringLiteral("cat.bmp"));
        const QString target = dir.filePath(QStringLiteral("cat.html"));
        writeText(dir.filePath(QStringLiteral("other.html")), "seen before");
        auto closeBox = [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); };
        for (int run = 0; run < 2; ++run) {
            answerNextModal([&](QWidget* dialog) {
                typeNameAndAccept(picture)(dialog);
                answerNextModal([&](QWidget* box) {
                    closeBox(box);
                    answerNextModal(typeNameAndAccept(target));
                });
            });
            QVERIFY(runCommand(*form_));
        }
        QString shownSize;
        answerNextModal([&](QWidget* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            // The model reads the folder on a thread of its own; what it
            // showed in the end is compared below.
            (void)QTest::qWaitFor([&] {
                shownSize = model->index(target, 1).data().toString();
                return shownSize == QLocale().formattedDataSize(QFileInfo(target).size());
            });
            qobject_cast<QDialog*>(dialog)->reject();
        });
        form_->SD->selectFile(target);
        form_->SD->exec();
        QCOMPARE(shownSize, QLocale().formattedDataSize(QFileInfo(target).size()));
    }

    // A completion popup open when the dialog closes, however it closes,
    // goes with it.
    void completionPopupClosesWithTheDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("open dialog cancelled") << "OPD" << false;
        QTest::newRow("open dialog accepted") << "OPD" << true;
        QTest::newRow("save dialog cancelled") << "SD" << false;
        QTest::newRow("save dialog accepted") << "SD" << true;
    }

    void completionPopupClosesWithTheDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        for (const char* name : {"alpha.bmp", "alpine.bmp"})
            writeBitmap(dir.filePath(QString::fromLatin1(name)), fixtureRaster());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        auto* fileDialog = form_->findChild<QFileDialog*>(dialog);
        fileDialog->setDirectory(dir.path());
        fileDialog->selectNameFilter(fileDialog->nameFilters().filter(QStringLiteral("All Files")).first());
        fileDialog->show();
        fileDialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fileDialog));
        // Completion offers what the dialog has read of the folder so far.
        auto* model = fileDialog->findChild<QFileSystemModel*>();
        QTRY_COMPARE(model->rowCount(model->index(dir.path())), 2);
        auto* nameEdit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        nameEdit->setFocus();
        nameEdit->clear();
        QTest::keyClicks(nameEdit, QStringLiteral("alp"));
        QAbstractItemView* popup = nameEdit->completer()->popup();
        QTRY_VERIFY(popup->isVisible());

        if (accepted)
            QMetaObject::invokeMethod(fileDialog, "accept");
        else
            fileDialog->reject();

        QVERIFY(!fileDialog->isVisible());
        QVERIFY(!popup->isVisible());
    }

    void dialogsSpeakTheLocalesLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("translated");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << true;
        QTest::newRow("no language") << QLocale::c() << false;
    }

    void dialogsSpeakTheLocalesLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, translated);
        QTranslator* translator = installQtTranslations(locale);
        QCOMPARE(translator != nullptr, translated);
        form_ = std::make_unique<TForm1>();
        auto buttonText = [](QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
            return dialog->findChild<QDialogButtonBox*>()->button(which)->text();
        };
        const QString open = buttonText(form_->OPD, QDialogButtonBox::Open);
        const QString save = buttonText(form_->SD, QDialogButtonBox::Save);
        const QString cancel = buttonText(form_->SD, QDialogButtonBox::Cancel);
        const QString nameColumn = QCoreApplication::translate("QFileSystemModel", "Name");
        // The filters are the program's own texts, the same in every language.
        const QString pictureFilter = form_->OPD->selectedNameFilter();
        const QString targetFilter = form_->SD->selectedNameFilter();
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QCOMPARE(open, translated ? QStringLiteral("&Открыть") : QStringLiteral("&Open"));
        QCOMPARE(save, translated ? QStringLiteral("&Сохранить") : QStringLiteral("&Save"));
        QCOMPARE(cancel, translated ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
        QCOMPARE(nameColumn, translated ? QStringLiteral("Имя") : QStringLiteral("Name"));
        QCOMPARE(pictureFilter, QStringLiteral("All Graphics (*.bmp;*.jpg;*.gif;*.ico;*.png)"));
        QCOMPARE(targetFilter, QStringLiteral("Internet Files (*.html)"));
    }

    void reportBoxes()
    {
        QtDesktop desktop(form_.get(), form_->OPD, form_->SD);
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* owner = nullptr;
        int width = 0, captionWidth = 0;
        auto inspect = [&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            caption = box->windowTitle();
            width = box->width();
            QFont titleFont = box->font();
            titleFont.setBold(true);
            captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption);
            text = box->text();
            icon = box->icon();
            owner = box->parentWidget();
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->button(QMessageBox::Ok)->click();
        };

        answerNextModal(inspect);
        desktop.showReport(QStringLiteral("first\r\nsecond"));
        QCOMPARE(caption, QStringLiteral("Corvalen  ver 1.0"));
        QCOMPARE(text, QStringLiteral("first\nsecond"));
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(owner, form_.get());

        answerNextModal(inspect);
        desktop.showWarning(QStringLiteral("cut short: 0 of 48 rows came whole, the missing pixels are drawn white"));
        QCOMPARE(caption, QStringLiteral("Corvalen  ver 1.0"));
        QCOMPARE(text, QStringLiteral("cut short: 0 of 48 rows came whole, the missing pixels are drawn white"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(owner, form_.get());

        answerNextModal(inspect);
        desktop.showError(QStringLiteral("Cannot open file /a/b.bmp."));
        QCOMPARE(caption, QStringLiteral("Corvalen  ver 1.0"));
        QCOMPARE(text, QStringLiteral("Cannot open file /a/b.bmp."));
        QCOMPARE(icon, QMessageBox::Critical);

        // A short text still leaves the title bar room for the whole caption
        // beside the window's icon and buttons.
        answerNextModal(inspect);
        desktop.showError(QStringLiteral("Out of memory."));
        QVERIFY(width >= captionWidth + 120);
    }
};

CORVALEN_APP_TEST(MainWindowTest);

} // namespace corvalen::app::test

#include "MainWindowTest.moc"
