// The conversion command from file choice to saved file, with the desktop's
// answers scripted: the runs that succeed, the ones that end quietly, and
// every error with its report.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <new>

#include "AppTest.h"
#include "Conversion.h"
#include "Error.h"
#include "Fixtures.h"
#include "LinkLabel.h"
#include "PictureLoader.h"
#include "ScriptedDesktop.h"
#include "Unit1.h"

namespace corvalen::app::test {

namespace {

const QString chooseFileText = QStringLiteral("Выбрать файл");
const QString pleaseWaitText = QStringLiteral("Подождите...");

QString report(const QString& seconds)
{
    return QStringLiteral("Конвертирование завершено.\r\nВремя конвертирования ") + seconds +
           QStringLiteral(" секунд.\r\nВведите имя файла для сохранения.");
}

} // namespace

class ConversionCommandTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDesktop> desktop_;
    std::unique_ptr<TForm1> form_;
    FakeLoad fake_;

    QString path(const QString& name) const { return dir_->filePath(name); }
    QStringList entries() const { return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    void expectIdle()
    {
        QVERIFY(!form_->isBusy());
        QVERIFY(form_->But_File->isEnabled());
        QCOMPARE(form_->But_File->text(), chooseFileText);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        desktop_ = std::make_unique<ScriptedDesktop>();
        form_ = std::make_unique<TForm1>();
        form_->setDesktop(desktop_.get());
        fake_ = FakeLoad();
        form_->setPictureLoad(fake_.load());
    }

    void cleanup()
    {
        form_.reset();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void convertsReportsAndSaves_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("end");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<bool>("targetExists");

        const QChar comma = QLatin1Char(','), point = QLatin1Char('.');
        QTest::newRow("decimal comma") << "cat.bmp" << ".bmp" << "cat.html" << 1000u << 2234u << comma << "1,234" << false;
        QTest::newRow("decimal point") << "cat.bmp" << ".bmp" << "cat.html" << 1000u << 2234u << point << "1.234" << false;
        QTest::newRow("no time at all") << "cat.gif" << ".gif" << "cat.html" << 5u << 5u << comma << "0" << false;
        QTest::newRow("milliseconds") << "cat.ico" << ".ico" << "cat.html" << 0u << 15u << comma << "0,015" << true;
        QTest::newRow("whole seconds") << "cat.jpg" << ".jpg" << "cat.html" << 0u << 60000u << comma << "60" << false;
        QTest::newRow("long run") << "cat.jpe" << ".jpe" << "cat.html" << 0u << 1000123u << comma << "1000,123" << false;
        QTest::newRow("counter wrapped") << "cat.jpeg" << ".jpeg" << "cat.html" << 0xFFFFFFF0u << 0x10u << comma << "0,032" << true;
        QTest::newRow("upper-case extension") << "PICTURE.BMP" << ".bmp" << "PICTURE.html" << 0u << 1u << comma << "0,001" << false;
        QTest::newRow("png") << "Logo.Png" << ".png" << "Logo.html" << 0u << 1u << comma << "0,001" << false;
        QTest::newRow("full stop in a folder") << "v1.2/cat.gif" << ".gif" << "v1.2/cat.html" << 0u << 1u << comma << "0,001" << false;
    }

    void convertsReportsAndSaves()
    {
        QFETCH(QString, picture);
        QFETCH(QString, extension);
        QFETCH(QString, proposed);
        QFETCH(uint, start);
        QFETCH(uint, end);
        QFETCH(QChar, separator);
        QFETCH(QString, seconds);
        QFETCH(bool, targetExists);
        const QString target = path(QStringLiteral("saved.html"));
        if (targetExists)
            writeText(target, "an older, longer text that must be replaced completely");
        desktop_->picture = path(picture);
        desktop_->target = target;
        desktop_->ticks = {start, end};
        desktop_->separator = separator;
        bool busyDuringReport = false;
        desktop_->duringReport = [&] {
            busyDuringReport = form_->isBusy() && !form_->But_File->isEnabled() &&
                               form_->But_File->text() == pleaseWaitText && QApplication::overrideCursor() &&
                               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };

        QTest::mouseClick(form_->But_File, Qt::LeftButton);

        QCOMPARE(QString::fromStdString(fake_.lastExtension), extension);
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(desktop_->report, report(seconds));
        QCOMPARE(desktop_->proposedTarget, path(proposed));
        QVERIFY(busyDuringReport);
        QCOMPARE(fileBytes(target), expectedHtml(fixtureRaster()));
        QCOMPARE(entries(), QStringList{QStringLiteral("saved.html")});
        expectIdle();
    }

    void convertsARealBitmapFile()
    {
        form_->setPictureLoad(loadPicture);
        writeBitmap(path(QStringLiteral("real.bmp")), fixtureRaster());
        desktop_->picture = path(QStringLiteral("real.bmp"));
        desktop_->target = path(QStringLiteral("real.html"));

        form_->But_FileClick();

        QCOMPARE(desktop_->error, QString());
        QCOMPARE(desktop_->proposedTarget, path(QStringLiteral("real.html")));
        QCOMPARE(fileBytes(path(QStringLiteral("real.html"))), expectedHtml(fixtureRaster()));
        expectIdle();
    }

    void savesTheLayoutOfTheChosenFileType_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<TableLayout>("layout");
        QTest::newRow("Internet Files") << 0 << TableLayout::classic;
        QTest::newRow("Text Files") << 1 << TableLayout::classic;
        QTest::newRow("All Files") << 2 << TableLayout::classic;
        QTest::newRow("exact table") << 3 << TableLayout::exact;
        QTest::newRow("compact table") << 4 << TableLayout::compact;
        QTest::newRow("for mail") << 5 << TableLayout::email;
    }

    void savesTheLayoutOfTheChosenFileType()
    {
        QFETCH(int, fileType);
        QFETCH(TableLayout, layout);
        const QString target = path(QStringLiteral("saved.html"));
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = target;
        desktop_->targetFileType = fileType;
        desktop_->ticks = {0, 1};

        form_->But_FileClick();

        TableOptions options;
        options.layout = layout;
        StringSink expected;
        writeTable(fixtureRaster(), options, expected);
        QCOMPARE(fileBytes(target), QByteArray::fromStdString(expected.text()));
        // The first conversion's time is what the report shows.
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(desktop_->report, report(QStringLiteral("0,001")));
        QCOMPARE(entries(), QStringList{QStringLiteral("saved.html")});
        expectIdle();
    }

    void cancelledOpenDoesNothing()
    {
        desktop_->picture.reset();
        form_->But_FileClick();
        QCOMPARE(desktop_->calls, QStringList{QStringLiteral("open")});
        QCOMPARE(fake_.calls, 0);
        expectIdle();
    }

    void nonPictureDoesNothing_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("other extension") << "archive.tif";
        QTest::newRow("no extension") << "readme";
        QTest::newRow("full stop only in the folder") << "v1.bmp/readme";
        QTest::newRow("similar extension") << "photo.jpgx";
    }

    void nonPictureDoesNothing()
    {
        QFETCH(QString, picture);
        form_->setPictureLoad(loadPicture);
        writeText(path(QStringLiteral("archive.tif")), "not read");
        desktop_->picture = path(picture);
        desktop_->target = path(QStringLiteral("never.html"));
        form_->But_FileClick();
        QCOMPARE(desktop_->calls, QStringList{QStringLiteral("open")});
        QCOMPARE(entries(), QStringList{QStringLiteral("archive.tif")});
        expectIdle();
    }

    void cancelledSaveStillReportsAndWritesNothing()
    {
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target.reset();
        form_->But_FileClick();
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QVERIFY(entries().isEmpty());
        expectIdle();
    }

    void missingPictureIsReported()
    {
        form_->setPictureLoad(loadPicture);
        const QString missing = path(QStringLiteral("missing.bmp"));
        desktop_->picture = missing;
        form_->But_FileClick();
        // The busy state was never entered, so the counter was never read.
        QCOMPARE(desktop_->calls, QStringList({"open", "error"}));
        QCOMPARE(desktop_->error, QStringLiteral("Cannot open file ") + missing + QLatin1Char('.'));
        QVERIFY(entries().isEmpty());
        expectIdle();
    }

    void targetThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("in a missing folder") << "missing/out.html" << false;
        QTest::newRow("a folder") << "out.html" << true;
    }

    void targetThatCannotBeCreated()
    {
        QFETCH(QString, target);
        QFETCH(bool, isFolder);
        const QByteArray older = "the result of an earlier run";
        writeText(path(QStringLiteral("kept.html")), older);
        if (isFolder)
            QVERIFY(QDir(dir_->path()).mkdir(target));
        const QStringList before = entries();
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = path(target);

        form_->But_FileClick();

        QCOMPARE(desktop_->calls.last(), QStringLiteral("error"));
        QCOMPARE(desktop_->error, QStringLiteral("Cannot create file ") + path(target) + QLatin1Char('.'));
        QCOMPARE(entries(), before);
        QCOMPARE(fileBytes(path(QStringLiteral("kept.html"))), older);
        QCOMPARE(QFileInfo(path(target)).isDir(), isFolder);
        expectIdle();
    }

    void failedWriteIsReported()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = QStringLiteral("/dev/full");
        form_->But_FileClick();
        QCOMPARE(desktop_->error, QStringLiteral("Stream write error."));
        expectIdle();
    }

    void errorReportEndsWithFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ends in a letter") << "Bitmap image is not valid" << "Bitmap image is not valid.";
        QTest::newRow("ends in a digit") << "JPEG error #53" << "JPEG error #53.";
        QTest::newRow("ends in a slash") << "Cannot open file /tmp/" << "Cannot open file /tmp/.";
        QTest::newRow("ends in Cyrillic") << "Нет файла" << "Нет файла.";
        QTest::newRow("ends in a full stop") << "Cannot open file a." << "Cannot open file a.";
        QTest::newRow("ends in a parenthesis") << "Cannot open file (a)" << "Cannot open file (a)";
        QTest::newRow("ends in a comma") << "Cannot open file a," << "Cannot open file a,";
        QTest::newRow("ends in a hyphen") << "Cannot open file a-" << "Cannot open file a-";
        QTest::newRow("ends in a space") << "Cannot open file " << "Cannot open file ";
        QTest::newRow("empty") << "" << "";
    }

    void errorReportEndsWithFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        form_->setPictureLoad([&](Raster&, const std::string&, std::string_view) -> bool {
            throw Error(ErrorKind::notValid, message.toStdString());
        });
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        form_->But_FileClick();
        QCOMPARE(desktop_->calls, QStringList({"open", "error"}));
        QCOMPARE(desktop_->error, shown);
        expectIdle();
    }

    void runningOutOfMemoryIsReported()
    {
        form_->setPictureLoad([](Raster&, const std::string&, std::string_view) -> bool { throw std::bad_alloc(); });
        desktop_->picture = path(QStringLiteral("huge.bmp"));
        form_->But_FileClick();
        QCOMPARE(desktop_->error, QStringLiteral("Out of memory."));
        expectIdle();
    }

    void inputWaitsWhileBusy()
    {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->duringReport = [&] {
            QTest::keyClick(form_->But_File, Qt::Key_Escape);
            QTest::keyClick(form_.get(), Qt::Key_Escape);
            form_->close();
            QTest::mouseClick(form_->Lab_Site, Qt::LeftButton);
            QTest::mouseClick(form_->Lab_Post, Qt::LeftButton);
            form_->But_FileClick();
        };

        form_->But_FileClick();

        QVERIFY(form_->isVisible());
        QVERIFY(desktop_->urls.isEmpty());
        QCOMPARE(desktop_->calls.count(QStringLiteral("open")), 1);
        expectIdle();
        // Idle again, the same keys act.
        QTest::mouseClick(form_->Lab_Site, Qt::LeftButton);
        QCOMPARE(desktop_->urls.size(), 1);
        QTest::keyClick(form_->But_File, Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
    }
};

CORVALEN_APP_TEST(ConversionCommandTest);

} // namespace corvalen::app::test

#include "ConversionCommandTest.moc"
