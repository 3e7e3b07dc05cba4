#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/TableOptions.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {
class StagedText;
}

namespace corvalen::app {

class CommandWindow;
class Desktop;

// Fills the raster from a picture file by its lower-cased extension, telling
// `told` (when given) of its rows as the decoders tell them, a file cut short
// included; false when the extension is not a picture kind. Throws
// corvalen::Error.
using PictureLoad =
    std::function<bool(Raster&, const std::string& path, std::string_view extension, RowsDecoded* told)>;

// The window's own PictureLoad: the decoders' loader with its default options.
bool loadPictureFile(Raster& raster, const std::string& path, std::string_view extension, RowsDecoded* told);

// Where a run stands. Idle: before the open dialog and after the end.
// Decoding, converting, saving: that step runs off the window's thread; the
// report box and the save dialog, shown once the conversion is done, still
// count as converting.
enum class CommandState { idle, decoding, converting, saving };

// The one command of the program: picture file in, HTML table file out.
// Asks for a picture, decodes it, converts it while busy, reports the time
// (and a file cut short), asks where to save and writes there without ever
// losing an existing file; a save that fitted the picture into its layout's
// budget tells what the fitting did. A save converting the picture again
// (every layout but the classic table) can be cancelled from the window: it
// stops at its next stage or rows, leaving no file and an older one as it
// was, and the run ends quietly.
//
// A small state machine on the window's event loop: each step runs on
// QtConcurrent with a watcher of its own, and the step's end, told by its
// watcher, moves the run on. The dialogs and boxes are modal and shown
// between steps.
class ConversionCommand final : public QObject {
    Q_OBJECT
public:
    ConversionCommand(Desktop& desktop, CommandWindow& window, PictureLoad load, QObject* parent = nullptr);
    // Waits for a step still running: it works on this object's picture and text.
    ~ConversionCommand() override;

    // Shows the open dialog and starts decoding the picture chosen; the run
    // goes on from the event loop until ended(). Every error is caught on the
    // way: the window returns to idle and the error report shows the message.
    void start();
    CommandState state() const { return state_; }
    // The file the run saved, as chosen in the save dialog; nothing when it
    // saved none.
    const std::optional<QString>& savedFile() const { return savedFile_; }

signals:
    // The run is over, whichever way: cancelled, not a picture, saved,
    // failed (after its error report). Idle again.
    void ended();

private:
    using Transition = void (ConversionCommand::*)();

    template <typename Work>
    void startStep(CommandState state, QFutureWatcher<void>& watcher, Work work);
    void whenStepEnds(QFutureWatcher<void>& watcher, Transition next);
    void moveOn(Transition next);
    void choosePicture();
    void afterDecoding();
    void afterConverting();
    void afterSaving();
    void end(const std::optional<QString>& error = std::nullopt);

    Desktop& desktop_;
    CommandWindow& window_;
    PictureLoad load_;
    CommandState state_ = CommandState::idle;
    bool busy_ = false;

    // What the run holds from step to step.
    std::string picturePath_;
    Raster raster_;
    bool decoded_ = false;
    std::optional<int> wholeRowsOfCut_;
    std::unique_ptr<StagedText> html_;
    std::uint32_t start_ = 0;
    QString target_;
    std::string targetPath_;
    TableLayout targetLayout_ = TableLayout::classic;
    std::string budgetNote_;
    // A step's failure, kept on its thread and thrown again on the window's.
    std::exception_ptr stepFailure_;
    std::optional<QString> savedFile_;

    QFutureWatcher<void> decoding_;
    QFutureWatcher<void> converting_;
    QFutureWatcher<void> saving_;
};

} // namespace corvalen::app
