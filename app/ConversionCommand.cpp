#include "app/ConversionCommand.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <new>
#include <utility>

#include "app/CacheFolder.h"
#include "app/CommandWindow.h"
#include "input/CutShortRows.h"
#include "app/Desktop.h"
#include "app/LayoutSave.h"
#include "app/ReportTexts.h"
#include "app/StepCancelled.h"
#include "app/StepProgress.h"
#include "app/TargetFileTypes.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "convert/HtmlName.h"
#include "convert/ReportText.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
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

// What each step does, one function a step; they run off the window's thread.

// Decoding: the picture into the raster; false when its extension is no
// picture kind. Of a file cut short, the rows that came whole.
bool decodeChosenPicture(const PictureLoad& load, Raster& raster, const std::string& path,
                         std::optional<int>& wholeRowsOfCut)
{
    CutShortRows told;
    const bool decoded = load(raster, path, pictureExtension(path), &told);
    wholeRowsOfCut = told.wholeRows();
    return decoded;
}

// Converting: the classic table into the staged text. The text goes to a
// file as it is made, not into memory: for a big picture it is many times
// the raster's size.
void convertTable(const Raster& raster, StepProgress& progress, StagedText& html)
{
    convert::SinkTarget staged(html.sink());
    const convert::ConversionRequest request{convert::FinishedRaster{&raster}, TableOptions(TableLayout::classic)};
    convert::convertPicture(request, staged, &progress);
    html.finish();
}

// Saving: the classic table is converted already; another layout is written
// from the picture straight into the file. What a fitting changed, in the
// converter's words.
std::string saveTable(const Raster& raster, StagedText& html, const std::string& path, TableLayout layout,
                      StepProgress& progress)
{
    if (layout == TableLayout::classic) {
        html.saveAs(path);
        return {};
    }
    return saveInLayout(raster, layout, path, progress);
}

} // namespace

bool loadPictureFile(Raster& raster, const std::string& path, std::string_view extension, RowsDecoded* told)
{
    return loadPicture(raster, path, extension, {}, told);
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
// with the error report. A step the user cancelled ends it quietly.
void ConversionCommand::moveOn(Transition next)
{
    QString failure;
    try {
        if (stepFailure_)
            std::rethrow_exception(std::exchange(stepFailure_, nullptr));
        (this->*next)();
        return;
    } catch (const StepCancelled&) {
        end();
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
    startStep(CommandState::decoding, decoding_,
              [this] { decoded_ = decodeChosenPicture(load_, raster_, picturePath_, wholeRowsOfCut_); });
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
    startStep(CommandState::converting, converting_, [this] {
        StepProgress progress(window_);
        convertTable(raster_, progress, *html_);
    });
}

void ConversionCommand::afterConverting()
{
    desktop_.beep();
    const std::uint32_t elapsed = desktop_.tickCount() - start_;
    desktop_.showReport(conversionReport(elapsed, desktop_.decimalSeparator()));
    // A file cut short converts as the converter converts it, white where
    // it ended, and is told as the converter tells it.
    if (wholeRowsOfCut_)
        desktop_.showWarning(shownText(convert::pictureCutShort(*wholeRowsOfCut_, raster_.height())));

    const std::optional<SaveTarget> target =
        desktop_.chooseTarget(QFile::decodeName(QByteArray::fromStdString(convert::htmlPathFor(picturePath_))));
    if (!target) {
        end();
        return;
    }
    target_ = target->path;
    targetPath_ = localPath(target->path);
    targetLayout_ = layoutOfFileType(target->fileType);
    startStep(CommandState::saving, saving_, [this] {
        StepProgress progress(window_);
        budgetNote_ = saveTable(raster_, *html_, targetPath_, targetLayout_, progress);
    });
    // Converting the picture again takes its time and stops at its reports;
    // the classic table is only moved into place.
    if (targetLayout_ != TableLayout::classic)
        window_.offerCancel();
}

void ConversionCommand::afterSaving()
{
    savedFile_ = target_;
    if (!budgetNote_.empty())
        desktop_.showReport(shownText(budgetNote_));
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
