#include "app/ConversionCommand.h"

#include <QFile>

#include <cstdint>
#include <exception>
#include <new>

#include "app/CacheFolder.h"
#include "app/CommandWindow.h"
#include "app/Desktop.h"
#include "app/ReportTexts.h"
#include "app/TargetFileTypes.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "input/PictureExtension.h"
#include "output/FileOutput.h"
#include "output/HtmlPath.h"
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
void convertInto(convert::HtmlTarget& target, const Raster& raster, TableLayout layout, CommandWindow& window)
{
    const convert::ConversionRequest request{convert::FinishedRaster{&raster}, TableOptions(layout)};
    RowsOnTheWindow rows(window);
    convert::convertPicture(request, target, &rows);
}

} // namespace

ConversionCommand::ConversionCommand(Desktop& desktop, CommandWindow& window, PictureLoad load)
    : desktop_(desktop), window_(window), load_(std::move(load))
{
}

void ConversionCommand::run()
{
    QString failure;
    try {
        runSteps();
        return;
    } catch (const std::bad_alloc&) {
        failure = shownText(messages::outOfMemory.text);
    } catch (const std::exception& error) {
        failure = shownText(error.what());
    }
    desktop_.showError(errorReportText(failure));
}

void ConversionCommand::runSteps()
{
    const std::optional<QString> picture = desktop_.choosePicture();
    if (!picture)
        return;
    const std::string path = localPath(*picture);

    // Decoded off the window's thread but before the busy state, so that an
    // unknown extension or a failed decode never shows it.
    Raster raster;
    bool loaded = false;
    window_.runLongStep([&] { loaded = load_(raster, path, pictureExtension(path)); });
    if (!loaded)
        return;

    // Left on every path, an error included, before the error report shows.
    const BusyScope busy(window_);
    // The text goes to a file as it is made, not into memory: for a big
    // picture it is many times the raster's size.
    StagedText html(cacheFolder());
    const std::uint32_t start = desktop_.tickCount();
    window_.pumpMessages();

    window_.runLongStep([&] {
        convert::SinkTarget staged(html.sink());
        convertInto(staged, raster, TableLayout::classic, window_);
        html.finish();
    });
    desktop_.beep();
    const std::uint32_t elapsed = desktop_.tickCount() - start;
    desktop_.showReport(conversionReport(elapsed, desktop_.decimalSeparator()));

    const std::optional<SaveTarget> target = desktop_.chooseTarget(QFile::decodeName(QByteArray::fromStdString(htmlPathFor(path))));
    if (target) {
        window_.pumpMessages();
        const std::string targetPath = localPath(target->path);
        const TableLayout layout = layoutOfFileType(target->fileType);
        // The classic table is converted already; another layout is written
        // from the picture straight into the file.
        window_.runLongStep([&] {
            if (layout == TableLayout::classic) {
                html.saveAs(targetPath);
            } else {
                FileTarget file(targetPath);
                convertInto(file, raster, layout, window_);
            }
        });
        savedFile_ = target->path;
    }
}

} // namespace corvalen::app
