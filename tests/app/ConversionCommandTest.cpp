// The conversion command from file choice to saved file, with the desktop's
// answers scripted: the runs that succeed, the ones that end quietly, and
// every error with its report.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <new>
#include <thread>

#include "AppTest.h"
#include "CommandRun.h"
#include "Fixtures.h"
#include "ScriptedDesktop.h"
#include "app/CommandWindow.h"
#include "app/ConversionCommand.h"
#include "app/LinkLabel.h"
#include "app/Unit1.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "convert/ReportText.h"
#include "engine/Conversion.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SamplePictures.h"

namespace corvalen::app::test {

namespace {

const QString chooseFileText = QStringLiteral("Выбрать файл");
const QString pleaseWaitText = QStringLiteral("Подождите...");

QString report(const QString& seconds)
{
    return QStringLiteral("Конвертирование завершено.\r\nВремя конвертирования ") + seconds +
           QStringLiteral(" секунд.\r\nВведите имя файла для сохранения.");
}

// The form's window as the command sees it, with a step stopped where a
// conversion first tells its rows, or a fitting its stages: held there until
// released, or failed there.
class StoppingWindow final : public CommandWindow {
public:
    enum class Stop { none, hold, fail };

    explicit StoppingWindow(CommandWindow& shown) : shown_(shown) {}

    // Stops the next conversion to tell its rows, or fitting its stages; set
    // on the window's thread before its step starts.
    void stopNextRows(Stop stop) { stop_ = stop; }
    void stopNextStages(Stop stop) { stagesStop_ = stop; }
    // Holds the calling step until release().
    void hold()
    {
        held_ = true;
        released_.wait();
    }
    bool held() const { return held_; }
    void release()
    {
        if (!releaseGiven_.exchange(true))
            release_.set_value();
    }

    void setBusy(bool busy) override { shown_.setBusy(busy); }
    void stepStarted() override { shown_.stepStarted(); }
    void stepEnded() override { shown_.stepEnded(); }
    void showRowsEncoded(int rows, int height) override
    {
        stopAt(stop_);
        shown_.showRowsEncoded(rows, height);
    }
    void showStagesFitted(int done, int total) override
    {
        stopAt(stagesStop_);
        shown_.showStagesFitted(done, total);
    }
    void offerCancel() override { shown_.offerCancel(); }
    bool cancelAsked() const override { return shown_.cancelAsked(); }

private:
    void stopAt(std::atomic<Stop>& stop)
    {
        switch (stop.exchange(Stop::none)) {
        case Stop::hold:
            hold();
            break;
        case Stop::fail:
            throw Error(messages::streamWriteError);
        case Stop::none:
            break;
        }
    }

    CommandWindow& shown_;
    std::atomic<Stop> stop_ = Stop::none;
    std::atomic<Stop> stagesStop_ = Stop::none;
    std::atomic<bool> held_ = false;
    std::atomic<bool> releaseGiven_ = false;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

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

    // The hourglass covers the main window and its links only: the boxes and
    // dialogs keep their own cursors, so no application-wide cursor is set.
    bool waitCursorShown() const
    {
        return !QApplication::overrideCursor() && form_->cursor().shape() == Qt::WaitCursor &&
               form_->Lab_Site->cursor().shape() == Qt::WaitCursor &&
               form_->Lab_Post->cursor().shape() == Qt::WaitCursor;
    }

    void expectIdle()
    {
        QVERIFY(!form_->isBusy());
        QVERIFY(!form_->inputWaits());
        QVERIFY(form_->But_File->isEnabled());
        QCOMPARE(form_->But_File->text(), chooseFileText);
        QVERIFY(form_->busyBar->isHidden());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form_->Lab_Site->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form_->Lab_Post->cursor().shape(), Qt::PointingHandCursor);
    }

    // Every input the window takes: Esc on the button and the window, the
    // close box, both links and the button. None may act while input waits
    // (but Esc, which cancels a save that converts again: leave it out then).
    void tryEveryInput(bool withEscape = true)
    {
        if (withEscape) {
            QTest::keyClick(form_->But_File, Qt::Key_Escape);
            QTest::keyClick(form_.get(), Qt::Key_Escape);
        }
        form_->close();
        QTest::mouseClick(form_->Lab_Site, Qt::LeftButton);
        QTest::mouseClick(form_->Lab_Post, Qt::LeftButton);
        QTest::keyClick(form_->But_File, Qt::Key_Menu);
        form_->But_FileClick();
    }

    // The converted texts waiting in the user's cache folder.
    static QStringList stagedTexts()
    {
        const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        return cache.entryList({QStringLiteral(".corvalen-table.*")}, QDir::Files | QDir::Hidden);
    }

    void showForm()
    {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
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

    void cleanup() { form_.reset(); }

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
                               form_->But_File->text() == pleaseWaitText && waitCursorShown();
        };

        QVERIFY(runCommand(*form_, [&] { QTest::mouseClick(form_->But_File, Qt::LeftButton); }));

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
        form_->setPictureLoad(loadPictureFile);
        writeBitmap(path(QStringLiteral("real.bmp")), fixtureRaster());
        desktop_->picture = path(QStringLiteral("real.bmp"));
        desktop_->target = path(QStringLiteral("real.html"));

        QVERIFY(runCommand(*form_));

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

        QVERIFY(runCommand(*form_));

        StringSink expected;
        writeTable(fixtureRaster(), TableOptions(layout), expected);
        QCOMPARE(fileBytes(target), QByteArray::fromStdString(expected.text()));
        // The first conversion's time is what the report shows.
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(desktop_->report, report(QStringLiteral("0,001")));
        QCOMPARE(entries(), QStringList{QStringLiteral("saved.html")});
        expectIdle();
    }

    // "HTML для письма" keeps to the mail's budget as the converter's email
    // layout does: a photo whose table is far larger is fitted at its own
    // size, the same bytes the conversion service gives with that budget;
    // after the save a box tells what the fitting did, in the converter's
    // words.
    void savesMailWithinItsBudget()
    {
        const Raster photo = corvalen::test::photoPicture(320, 240);
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = photo;
            return true;
        });
        const QString target = path(QStringLiteral("mail.html"));
        desktop_->picture = path(QStringLiteral("photo.bmp"));
        desktop_->target = target;
        desktop_->targetFileType = 5;

        QVERIFY(runCommand(*form_));

        StringSink unfitted;
        writeTable(photo, TableOptions(TableLayout::email), unfitted);
        QVERIFY(unfitted.text().size() > 2 * convert::emailDefaultMaxBytes);
        StringSink fitted;
        convert::SinkTarget into(fitted);
        convert::ConversionRequest request{convert::FinishedRaster{&photo}, TableOptions(TableLayout::email)};
        request.maxBytes = convert::emailDefaultMaxBytes;
        const std::optional<convert::ConversionOutcome> outcome = convert::convertPicture(request, into);
        QCOMPARE(desktop_->error, QString());
        QCOMPARE(fileBytes(target), QByteArray::fromStdString(fitted.text()));
        QVERIFY(fileBytes(target).size() <= static_cast<qsizetype>(convert::emailDefaultMaxBytes));
        QVERIFY(fileBytes(target).startsWith("<table role=\"presentation\" width=320 height=240 "));
        QVERIFY(outcome && outcome->budget);
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save", "report"}));
        QCOMPARE(desktop_->reports.first(), report(QStringLiteral("0")));
        QCOMPARE(desktop_->report, QString::fromStdString(convert::budgetNote(*outcome)));
        QVERIFY(desktop_->report.contains(QStringLiteral(" colours -> ")));
        expectIdle();
    }

    // The busy bar follows the fitting stage by stage up to its end, then
    // the rows written: a long save is never a bar that only says "busy".
    void mailSaveShowsTheFittingThenTheRows()
    {
        const Raster photo = corvalen::test::photoPicture(320, 240);
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = photo;
            return true;
        });
        desktop_->picture = path(QStringLiteral("photo.bmp"));
        desktop_->target = path(QStringLiteral("mail.html"));
        desktop_->targetFileType = 5;
        QList<QPair<int, int>> shown; // value, maximum
        connect(form_->busyBar, &QProgressBar::valueChanged, this, [&](int value) {
            if (form_->commandState() == CommandState::saving)
                shown << qMakePair(value, form_->busyBar->maximum());
        });

        QVERIFY(runCommand(*form_));

        QVERIFY(!shown.isEmpty());
        const int stages = shown.first().second;
        QVERIFY(stages > 1 && stages != 240);
        qsizetype rowsFrom = 0;
        while (rowsFrom < shown.size() && shown[rowsFrom].second == stages)
            ++rowsFrom;
        QVERIFY(rowsFrom > 1);
        QCOMPARE(shown[rowsFrom - 1].first, stages);
        for (qsizetype i = 1; i < rowsFrom; ++i)
            QVERIFY(shown[i].first > shown[i - 1].first);
        QVERIFY(rowsFrom < shown.size());
        for (qsizetype i = rowsFrom; i < shown.size(); ++i)
            QCOMPARE(shown[i].second, 240);
        QCOMPARE(shown.last().first, 240);
        QCOMPARE(desktop_->error, QString());
        expectIdle();
    }

    void cancelledSaveLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("whileFitting");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("fitting, button, new file") << true << false << false;
        QTest::newRow("fitting, Esc, older file") << true << true << true;
        QTest::newRow("writing, button, older file") << false << false << true;
        QTest::newRow("writing, Esc, new file") << false << true << false;
    }

    // A save held while it fits the mail's budget, or while it writes the
    // exact table (which tells its rows as it goes, a temporary file beside
    // the target meanwhile): the window offers to cancel it, and a click or
    // Esc ends the run quietly, with no file, no temporary file, an older
    // file as it was, and the program still open.
    void cancelledSaveLeavesNothingBehind()
    {
        QFETCH(bool, whileFitting);
        QFETCH(bool, byEscape);
        QFETCH(bool, olderFile);
        showForm();
        const Raster photo = corvalen::test::photoPicture(320, 240);
        StoppingWindow window(form_->commandWindow());
        ConversionCommand command(*desktop_, window, [&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = photo;
            return true;
        });
        const auto releaseAtLast = qScopeGuard([&] { window.release(); });
        const QString target = path(QStringLiteral("mail.html"));
        const QByteArray older = "the mail saved before";
        if (olderFile)
            writeText(target, older);
        const QDir folder(dir_->path());
        const QDir::Filters everyFile = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList before = folder.entryList(everyFile);
        desktop_->picture = path(QStringLiteral("photo.bmp"));
        desktop_->target = target;
        desktop_->targetFileType = whileFitting ? 5 : 3;
        desktop_->duringSave = [&] {
            if (whileFitting)
                window.stopNextStages(StoppingWindow::Stop::hold);
            else
                window.stopNextRows(StoppingWindow::Stop::hold);
        };
        QSignalSpy ended(&command, &ConversionCommand::ended);

        command.start();
        QTRY_VERIFY(window.held() && form_->cancelButton->isVisible());
        QCOMPARE(command.state(), CommandState::saving);
        QVERIFY(form_->busyBar->isVisible());
        if (!whileFitting)
            QVERIFY(folder.entryList(everyFile).size() > before.size());
        if (byEscape)
            QTest::keyClick(form_.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(form_->cancelButton, Qt::LeftButton);
        QVERIFY(!form_->cancelButton->isEnabled());
        window.release();
        QVERIFY(ended.wait());

        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(command.savedFile(), std::nullopt);
        QCOMPARE(folder.entryList(everyFile), before);
        if (olderFile)
            QCOMPARE(fileBytes(target), older);
        QVERIFY(form_->isVisible());
        QVERIFY(form_->cancelButton->isHidden());
        expectIdle();
    }

    // A file cut short converts as the converter converts it, and a box says
    // so after the conversion, in the converter's words; the report box and
    // the save stay as they are.
    void fileCutShortIsToldAfterTheConversion_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("bytesKept"); // 0: the whole file
        QTest::addColumn<QString>("exactly");
        const QString headerOnly =
            QStringLiteral("cut short: 0 of 48 rows came whole, the missing pixels are drawn white");
        const int size = static_cast<int>(corvalen::test::writePng(corvalen::test::noisyPng(64, 48, 2, 8, false)).size());
        QTest::newRow("the first 60 bytes") << false << 60 << headerOnly;
        QTest::newRow("two thirds") << false << size * 2 / 3 << QString();
        QTest::newRow("interlaced, two thirds") << true << size * 2 / 3 << QString();
        QTest::newRow("whole file") << false << 0 << QString();
    }

    void fileCutShortIsToldAfterTheConversion()
    {
        QFETCH(bool, interlaced);
        QFETCH(int, bytesKept);
        QFETCH(QString, exactly);
        form_->setPictureLoad(loadPictureFile);
        corvalen::test::Bytes png = corvalen::test::writePng(corvalen::test::noisyPng(64, 48, 2, 8, interlaced));
        if (bytesKept > 0)
            png.resize(static_cast<std::size_t>(bytesKept));
        const QString picture = path(QStringLiteral("cut.png"));
        corvalen::test::saveFile(picture.toStdString(), png);
        desktop_->picture = picture;
        desktop_->target = path(QStringLiteral("cut.html"));

        QVERIFY(runCommand(*form_));

        // What the converter says of the same file.
        StringSink ignored;
        convert::SinkTarget into(ignored);
        const std::optional<convert::ConversionOutcome> converted =
            convert::convertPicture(convert::ConversionRequest{convert::PictureFile{picture.toStdString()}, {}}, into);
        QVERIFY(converted);
        const QString cutNote = QString::fromStdString(convert::cutNote(*converted));
        QCOMPARE(cutNote.isEmpty(), bytesKept == 0);
        if (!exactly.isEmpty())
            QCOMPARE(cutNote, exactly);
        QCOMPARE(desktop_->error, QString());
        QCOMPARE(desktop_->report, report(QStringLiteral("0")));
        QCOMPARE(desktop_->warning, cutNote);
        const QStringList beforeTheSave({"open", "tick", "beep", "tick", "report"});
        QCOMPARE(desktop_->calls,
                 beforeTheSave + (cutNote.isEmpty() ? QStringList{"save"} : QStringList{"warning", "save"}));
        QVERIFY(!fileBytes(path(QStringLiteral("cut.html"))).isEmpty());
        expectIdle();
    }

    // Each conversion tells the busy bar how many of the picture's rows it
    // has encoded, up to all of them: the first, and a save into another
    // layout, which converts again. Afterwards the bar is a plain busy
    // indicator again.
    void conversionsShowTheirRowsOnTheBusyBar()
    {
        const Raster picture = corvalen::test::enlarged(fixtureRaster(), 50); // 200 x 150
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            raster = picture;
            return true;
        });
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = path(QStringLiteral("saved.html"));
        desktop_->targetFileType = 4; // compact
        QList<int> shown;
        QList<int> maxima;
        connect(form_->busyBar, &QProgressBar::valueChanged, this, [&](int value) {
            shown << value;
            maxima << form_->busyBar->maximum();
        });
        QList<int> shownBeforeTheReport;
        desktop_->duringReport = [&] { shownBeforeTheReport = shown; };

        QVERIFY(runCommand(*form_));

        QVERIFY(!shownBeforeTheReport.isEmpty());
        QCOMPARE(shownBeforeTheReport.last(), 150);
        QCOMPARE(shown.last(), 150);
        QVERIFY(shown.size() > shownBeforeTheReport.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QCOMPARE(maxima[i], 150);
            QVERIFY(shown[i] >= 0 && shown[i] <= 150);
        }
        QCOMPARE(form_->busyBar->maximum(), 0);
        expectIdle();
    }

    // The text waits in one file in the cache folder from the conversion to
    // the save, and is gone afterwards whatever the save did.
    void convertedTextWaitsInTheCacheUntilTheSave_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << "saved.html" << 0 << true;
        QTest::newRow("saved as another layout") << "saved.html" << 3 << true;
        QTest::newRow("save cancelled") << "" << 0 << false;
        QTest::newRow("target cannot be created") << "missing/saved.html" << 0 << false;
    }

    void convertedTextWaitsInTheCacheUntilTheSave()
    {
        QFETCH(QString, target);
        QFETCH(int, fileType);
        QFETCH(bool, saved);
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        if (!target.isEmpty())
            desktop_->target = path(target);
        desktop_->targetFileType = fileType;
        QStringList waiting;
        QByteArray waitingText;
        desktop_->duringReport = [&] {
            waiting = stagedTexts();
            const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
            if (waiting.size() == 1)
                waitingText = fileBytes(cache.filePath(waiting.first()));
        };

        QVERIFY(runCommand(*form_));

        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waitingText, expectedHtml(fixtureRaster()));
        QCOMPARE(stagedTexts(), QStringList());
        QCOMPARE(entries(), saved ? QStringList{QStringLiteral("saved.html")} : QStringList());
        QCOMPARE(desktop_->calls.contains(QStringLiteral("error")), !saved && !target.isEmpty());
        expectIdle();
    }

    // A cache folder that cannot be made: the text waits in a nameless
    // temporary file instead, and the save is the same.
    void savesWhenTheCacheFolderTakesNoFile()
    {
        const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
        writeText(path(QStringLiteral("taken")), "a file where the cache folder would be");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("taken"))));
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = path(QStringLiteral("saved.html"));

        QVERIFY(runCommand(*form_));

        qputenv("XDG_CACHE_HOME", cacheHome);
        QCOMPARE(desktop_->error, QString());
        QCOMPARE(fileBytes(path(QStringLiteral("saved.html"))), expectedHtml(fixtureRaster()));
        QCOMPARE(entries(), QStringList({QStringLiteral("saved.html"), QStringLiteral("taken")}));
        expectIdle();
    }

    void cancelledOpenDoesNothing()
    {
        desktop_->picture.reset();
        QVERIFY(runCommand(*form_));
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
        form_->setPictureLoad(loadPictureFile);
        writeText(path(QStringLiteral("archive.tif")), "not read");
        desktop_->picture = path(picture);
        desktop_->target = path(QStringLiteral("never.html"));
        QVERIFY(runCommand(*form_));
        QCOMPARE(desktop_->calls, QStringList{QStringLiteral("open")});
        QCOMPARE(entries(), QStringList{QStringLiteral("archive.tif")});
        expectIdle();
    }

    void cancelledSaveStillReportsAndWritesNothing()
    {
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target.reset();
        QVERIFY(runCommand(*form_));
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QVERIFY(entries().isEmpty());
        expectIdle();
    }

    void missingPictureIsReported()
    {
        form_->setPictureLoad(loadPictureFile);
        const QString missing = path(QStringLiteral("missing.bmp"));
        desktop_->picture = missing;
        QVERIFY(runCommand(*form_));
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

        QVERIFY(runCommand(*form_));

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
        QVERIFY(runCommand(*form_));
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
        form_->setPictureLoad([&](Raster&, const std::string&, std::string_view, RowsDecoded*) -> bool {
            throw Error(ErrorKind::notValid, message.toStdString());
        });
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        QVERIFY(runCommand(*form_));
        QCOMPARE(desktop_->calls, QStringList({"open", "error"}));
        QCOMPARE(desktop_->error, shown);
        expectIdle();
    }

    void runningOutOfMemoryIsReported()
    {
        form_->setPictureLoad([](Raster&, const std::string&, std::string_view, RowsDecoded*) -> bool { throw std::bad_alloc(); });
        desktop_->picture = path(QStringLiteral("huge.bmp"));
        QVERIFY(runCommand(*form_));
        QCOMPARE(desktop_->error, QStringLiteral("Out of memory."));
        expectIdle();
    }

    void inputWaitsWhileBusy()
    {
        showForm();
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->duringReport = [&] { tryEveryInput(); };

        QVERIFY(runCommand(*form_));

        QVERIFY(form_->isVisible());
        QVERIFY(!form_->savedFileMenu->isVisible());
        QVERIFY(desktop_->urls.isEmpty());
        QCOMPARE(desktop_->calls.count(QStringLiteral("open")), 1);
        expectIdle();
        // Idle again, the same keys act.
        QTest::mouseClick(form_->Lab_Site, Qt::LeftButton);
        QCOMPARE(desktop_->urls.size(), 1);
        QTest::keyClick(form_->But_File, Qt::Key_Escape);
        QVERIFY(!form_->isVisible());
    }

    void decodesOffTheWindowThreadBeforeTheBusyState_data()
    {
        QTest::addColumn<bool>("decodes");
        QTest::newRow("picture decodes") << true;
        QTest::newRow("picture fails to decode") << false;
    }

    // The decode is held until the window has shown, from its own thread, that
    // it answers, that a long step shows the bar and the hourglass, and that
    // the button still reads "Выбрать файл".
    void decodesOffTheWindowThreadBeforeTheBusyState()
    {
        QFETCH(bool, decodes);
        showForm();
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> decoding = false;
        const std::thread::id windowThread = std::this_thread::get_id();
        std::thread::id decodeThread;
        form_->setPictureLoad([&](Raster& raster, const std::string&, std::string_view, RowsDecoded*) {
            decodeThread = std::this_thread::get_id();
            decoding = true;
            // Held on the window's thread, the decode would stop the window for good.
            if (decodeThread != windowThread)
                released.wait();
            if (!decodes)
                throw Error(messages::bitmapNotValid);
            raster = fixtureRaster();
            return true;
        });
        desktop_->picture = path(QStringLiteral("big.jpg"));
        desktop_->target = path(QStringLiteral("big.html"));

        bool windowAnswered = false, longStepShown = false, busyStateEntered = true;
        QString caption;
        QTimer watch;
        const QDeadlineTimer giveUp(30000);
        connect(&watch, &QTimer::timeout, this, [&] {
            const bool signsShown = decoding && form_->busyBar->isVisible();
            if (!signsShown && !giveUp.hasExpired())
                return;
            watch.stop();
            windowAnswered = decoding && form_->commandState() == CommandState::decoding;
            longStepShown = signsShown && waitCursorShown();
            busyStateEntered = form_->isBusy() || !form_->But_File->isEnabled();
            caption = form_->But_File->text();
            tryEveryInput();
            release.set_value();
        });
        watch.start(10);
        bool idleDuringError = false;
        desktop_->duringError = [&] {
            idleDuringError = !form_->isBusy() && form_->But_File->text() == chooseFileText &&
                              form_->busyBar->isHidden() && form_->cursor().shape() == Qt::ArrowCursor;
        };

        QVERIFY(runCommand(*form_));

        QVERIFY(decodeThread != windowThread);
        QVERIFY(windowAnswered);
        QVERIFY(longStepShown);
        QVERIFY(!busyStateEntered);
        QCOMPARE(caption, chooseFileText);
        QVERIFY(form_->isVisible());
        QVERIFY(desktop_->urls.isEmpty());
        if (decodes) {
            QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
            QCOMPARE(fileBytes(path(QStringLiteral("big.html"))), expectedHtml(fixtureRaster()));
        } else {
            QCOMPARE(desktop_->calls, QStringList({"open", "error"}));
            QCOMPARE(desktop_->error, QStringLiteral("Bitmap image is not valid."));
            QVERIFY(idleDuringError);
            QVERIFY(entries().isEmpty());
        }
        expectIdle();
    }
    void eachStepShowsItsStateOnTheWindow_data()
    {
        QTest::addColumn<CommandState>("step");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("caption");
        QTest::newRow("decoding") << CommandState::decoding << 0 << chooseFileText;
        QTest::newRow("converting") << CommandState::converting << 0 << pleaseWaitText;
        // Another layout than the classic table converts again while it saves.
        QTest::newRow("saving") << CommandState::saving << 4 << pleaseWaitText;
    }

    // Each step held where it runs: the window shows the state's caption,
    // the busy bar and the hourglass (and the cancel button where the step
    // can be cancelled), and takes no input, a second click on the button
    // included. Released, the run goes on to its saved file.
    void eachStepShowsItsStateOnTheWindow()
    {
        QFETCH(CommandState, step);
        QFETCH(int, fileType);
        QFETCH(QString, caption);
        showForm();
        StoppingWindow window(form_->commandWindow());
        const PictureLoad fixture = fake_.load();
        ConversionCommand command(*desktop_, window, [&](Raster& raster, const std::string& path, std::string_view extension, RowsDecoded* told) {
            if (step == CommandState::decoding)
                window.hold();
            return fixture(raster, path, extension, told);
        });
        // A check that fails leaves no step held: the command waits for it.
        const auto releaseAtLast = qScopeGuard([&] { window.release(); });
        if (step == CommandState::converting)
            window.stopNextRows(StoppingWindow::Stop::hold);
        if (step == CommandState::saving)
            desktop_->duringReport = [&] { window.stopNextRows(StoppingWindow::Stop::hold); };
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = path(QStringLiteral("cat.html"));
        desktop_->targetFileType = fileType;
        QSignalSpy ended(&command, &ConversionCommand::ended);

        command.start();
        QTRY_VERIFY(window.held() && form_->busyBar->isVisible());

        QCOMPARE(command.state(), step);
        QCOMPARE(form_->But_File->text(), caption);
        QCOMPARE(form_->But_File->isEnabled(), step == CommandState::decoding);
        QCOMPARE(form_->isBusy(), step != CommandState::decoding);
        // Only a save that converts again can be cancelled; Esc would.
        QCOMPARE(form_->cancelButton->isVisible(), step == CommandState::saving);
        QVERIFY(waitCursorShown());
        QVERIFY(form_->inputWaits());
        tryEveryInput(step != CommandState::saving);
        QTest::mouseClick(form_->But_File, Qt::LeftButton);
        window.release();
        QVERIFY(ended.wait());

        QCOMPARE(command.state(), CommandState::idle);
        QCOMPARE(desktop_->calls, QStringList({"open", "tick", "beep", "tick", "report", "save"}));
        QCOMPARE(command.savedFile(), std::optional<QString>(path(QStringLiteral("cat.html"))));
        QVERIFY(form_->isVisible());
        QVERIFY(desktop_->urls.isEmpty());
        QVERIFY(!form_->savedFileMenu->isVisible());
        expectIdle();
    }

    void errorEndsTheRunInItsStep_data()
    {
        QTest::addColumn<CommandState>("step");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("error");
        QTest::newRow("decoding") << CommandState::decoding << QStringList({"open", "error"})
                                  << "Bitmap image is not valid.";
        QTest::newRow("converting") << CommandState::converting << QStringList({"open", "tick", "error"})
                                    << "Stream write error.";
        QTest::newRow("saving") << CommandState::saving
                                << QStringList({"open", "tick", "beep", "tick", "report", "save", "error"})
                                << "Cannot create file %1.";
    }

    // A failing step ends the run there: nothing of the later steps happens,
    // and the window is idle, the converted text gone, before the error
    // report shows.
    void errorEndsTheRunInItsStep()
    {
        QFETCH(CommandState, step);
        QFETCH(QStringList, calls);
        QFETCH(QString, error);
        const QString target = path(QStringLiteral("missing/cat.html"));
        StoppingWindow window(form_->commandWindow());
        const PictureLoad fixture = fake_.load();
        ConversionCommand command(*desktop_, window, [&](Raster& raster, const std::string& path, std::string_view extension, RowsDecoded* told) -> bool {
            if (step == CommandState::decoding)
                throw Error(messages::bitmapNotValid);
            return fixture(raster, path, extension, told);
        });
        if (step == CommandState::converting)
            window.stopNextRows(StoppingWindow::Stop::fail);
        desktop_->picture = path(QStringLiteral("cat.bmp"));
        desktop_->target = target;
        bool idleDuringError = false;
        desktop_->duringError = [&] {
            idleDuringError = command.state() == CommandState::idle && !form_->isBusy() &&
                              form_->But_File->text() == chooseFileText && form_->busyBar->isHidden() &&
                              form_->cursor().shape() == Qt::ArrowCursor && stagedTexts().isEmpty();
        };
        QSignalSpy ended(&command, &ConversionCommand::ended);

        command.start();
        QVERIFY(ended.wait());

        QCOMPARE(desktop_->calls, calls);
        QCOMPARE(desktop_->error, QString(error).replace(QStringLiteral("%1"), target));
        QVERIFY(idleDuringError);
        QCOMPARE(command.savedFile(), std::nullopt);
        QVERIFY(entries().isEmpty());
        expectIdle();
    }
};

CORVALEN_APP_TEST(ConversionCommandTest);

} // namespace corvalen::app::test

#include "ConversionCommandTest.moc"
