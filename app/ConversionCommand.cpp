#include "app/ConversionCommand.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <new>
#include <utility>

#include "app/CacheFolder.h"
#include "app/CommandWindow.h"
#include "app/Desktop.h"
#include "app/ReportTexts.h"
#include "app/TargetFileTypes.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "convert/HtmlName.h"
#include "convert/OptionRules.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
#include "output/FileOutput.h"
#include "output/StagedText.h"

namespace corvalen::app {

namespace {

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString shownText(std::string_view message)
{
    return QFile::decodeName(QByteArray(message.data(), static_cast<qsizetype>(message.size())));
}

// The rows encoded told to the window, each hundredth of the picture once:
// the window need not hear of every row.
class RowsOnTheWindow final : public convert::ConversionListener {
public:
    explicit RowsOnTheWindow(CommandWindow& window) : window_(window) {}

    void rowsEncoded(int rows, int height) override
    {
        const int hundredths = height > 0 ? static_cast<int>(std::int64_t{rows} * 100 / height) : 100;
        if (hundredths == shown_)
            return;
        shown_ = hundredths;
        window_.showRowsEncoded(rows, height);
    }

private:
    CommandWindow& window_;
    int shown_ = -1;
};

// A file replaced only once its whole text is written.
class FileTarget final : public convert::HtmlTarget {
public:
    explicit FileTarget(const std::string& path) : path_(path) {}
    void write(const std::function<void(ByteSink&)>& produce) override { writeFileReplacing(path_, produce); }

private:
    const std::string& path_;
};

// The picture decoded already, converted into the target in the layout.
// The email layout keeps to the mail's budget, as the converter's does: a
// picture too large for it is fitted at its own size.
void convertInto(convert::HtmlTarget& target, const Raster& raster, TableLayout layout, CommandWindow& window)
{
    convert::ConversionRequest request{convert::FinishedRaster{&raster}, TableOptions(layout)};
    request.maxBytes = convert::defaultMaxBytes(layout);
    RowsOnTheWindow rows(window);
    convert::convertPicture(request, target, &rows);
}

// What each step does, one function a step; they run off the window's thread.

// Decoding: the picture into the raster; false when its extension is no
// picture kind.
bool decodePicture(const PictureLoad& load, Raster& raster, const std::string& path)
{
    return load(raster, path, pictureExtension(path));
}

// Converting: the classic table into the staged text. The text goes to a
// file as it is made, not into memory: for a big picture it is many times
// the raster's size.
void convertTable(const Raster& raster, CommandWindow& window, StagedText& html)
{
    convert::SinkTarget staged(html.sink());
    convertInto(staged, raster, TableLayout::classic, window);
    html.finish();
}

// Saving: the classic table is converted already; another layout is written
// from the picture straight into the file.
void saveTable(const Raster& raster, StagedText& html, const std::string& path, TableLayout layout,
               CommandWindow& window)
{
    if (layout == TableLayout::classic) {
        html.saveAs(path);
        return;
    }
    FileTarget file(path);
    convertInto(file, raster, layout, window);
}

} // namespace

bool loadPictureFile(Raster& raster, const std::string& path, std::string_view extension)
{
    return loadPicture(raster, path, extension);
}

ConversionCommand::ConversionCommand(Desktop& desktop, CommandWindow& window, PictureLoad load, QObject* parent)
    : QObject(parent), desktop_(desktop), window_(window), load_(std::move(load))
{
    whenStepEnds(decoding_, &ConversionCommand::afterDecoding);
    whenStepEnds(converting_, &ConversionCommand::afterConverting);
    whenStepEnds(saving_, &ConversionCommand::afterSaving);
}

ConversionCommand::~ConversionCommand()
{
    for (QFutureWatcher<void>* step : {&decoding_, &converting_, &saving_})
        step->waitForFinished();
}

void ConversionCommand::start()
{
    moveOn(&ConversionCommand::choosePicture);
}

template <typename Work>
void ConversionCommand::startStep(CommandState state, QFutureWatcher<void>& watcher, Work work)
{
    state_ = state;
    window_.stepStarted();
    watcher.setFuture(QtConcurrent::run([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            stepFailure_ = std::current_exception();
        }
    }));
}

void ConversionCommand::whenStepEnds(QFutureWatcher<void>& watcher, Transition next)
{
    connect(&watcher, &QFutureWatcher<void>::finished, this, [this, next] {
        window_.stepEnded();
        moveOn(next);
    });
}

// Runs a transition; an error, its own or the step's before it, ends the run
// with the error report.
void ConversionCommand::moveOn(Transition next)
{
    QString failure;
    try {
        if (stepFailure_)
            std::rethrow_exception(std::exchange(stepFailure_, nullptr));
        (this->*next)();
        return;
    } catch (const std::bad_alloc&) {
        failure = shownText(messages::outOfMemory.text);
    } catch (const std::exception& error) {
        failure = shownText(error.what());
    }
    end(errorReportText(failure));
}

void ConversionCommand::choosePicture()
{
    const std::optional<QString> picture = desktop_.choosePicture();
    if (!picture) {
        end();
        return;
    }
    picturePath_ = localPath(*picture);
    // Decoded before the busy state, so that an unknown extension or a failed
    // decode never shows it.
    startStep(CommandState::decoding, decoding_, [this] { decoded_ = decodePicture(load_, raster_, picturePath_); });
}

void ConversionCommand::afterDecoding()
{
    if (!decoded_) {
        end();
        return;
    }
    busy_ = true;
    window_.setBusy(true);
    html_ = std::make_unique<StagedText>(cacheFolder());
    start_ = desktop_.tickCount();
    startStep(CommandState::converting, converting_, [this] { convertTable(raster_, window_, *html_); });
}

void ConversionCommand::afterConverting()
{
    desktop_.beep();
    const std::uint32_t elapsed = desktop_.tickCount() - start_;
    desktop_.showReport(conversionReport(elapsed, desktop_.decimalSeparator()));

    const std::optional<SaveTarget> target =
        desktop_.chooseTarget(QFile::decodeName(QByteArray::fromStdString(convert::htmlPathFor(picturePath_))));
    if (!target) {
        end();
        return;
    }
    target_ = target->path;
    targetPath_ = localPath(target->path);
    targetLayout_ = layoutOfFileType(target->fileType);
    startStep(CommandState::saving, saving_,
              [this] { saveTable(raster_, *html_, targetPath_, targetLayout_, window_); });
}

void ConversionCommand::afterSaving()
{
    savedFile_ = target_;
    end();
}

// Idle again before an error report shows: the text and the picture go, the
// busy state is left.
void ConversionCommand::end(const std::optional<QString>& error)
{
    state_ = CommandState::idle;
    html_.reset();
    raster_ = Raster();
    if (busy_) {
        busy_ = false;
        window_.setBusy(false);
    }
    if (error)
        desktop_.showError(*error);
    emit ended();
}

} // namespace corvalen::app
