#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "picture/Raster.h"

namespace corvalen::app {

class CommandWindow;
class Desktop;

// Fills the raster from a picture file by its lower-cased extension; false when
// the extension is not a picture kind. Throws corvalen::Error.
using PictureLoad = std::function<bool(Raster&, const std::string& path, std::string_view extension)>;

// The one command of the program: picture file in, HTML table file out.
// Asks for a picture, loads it, converts it while busy, reports the time,
// asks where to save and writes there without ever losing an existing file.
class ConversionCommand {
public:
    ConversionCommand(Desktop& desktop, CommandWindow& window, PictureLoad load);

    // Catches every error at this edge: the window returns to idle and the
    // error report shows the message; the program goes on.
    void run();
    // The file the run saved, as chosen in the save dialog; nothing when it
    // saved none.
    const std::optional<QString>& savedFile() const { return savedFile_; }

private:
    void runSteps();

    Desktop& desktop_;
    CommandWindow& window_;
    PictureLoad load_;
    std::optional<QString> savedFile_;
};

} // namespace corvalen::app
