#pragma once

#include <string>

#include "common/Error.h"

// The converter's own messages, besides the system's (Messages.h).
namespace corvalen::cli {

// "not a picture this program reads (.bmp, .ico, ...)", every extension of the format table.
extern const Message notAPicture;

// The format table's extensions, ".bmp, .ico, ...", and its kinds' names,
// "Windows bitmaps, icons, ...", in its order.
std::string pictureExtensionList();
std::string pictureKindList();

// Usage errors.
inline constexpr const char* outputTakesOnePicture = "-o FILE takes one picture; use -d DIR for several";
inline constexpr const char* emptyOutputName = "-o FILE needs a name (\"-\" for standard output)";
inline constexpr const char* emptyDirectoryName = "-d DIR needs a name";
// "--layout= needs a value after the '='"
std::string emptyOptionValue(const std::string& option);
// "unknown layout 'x'; the layouts are classic, exact, compact and email"
std::string unknownLayout(const std::string& name);
// "--max-bytes takes a whole number of bytes above 0, not 'x'"
std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given);
// "--background takes a colour as #RRGGBB or #RGB, not 'x'"
std::string notAColour(const std::string& option, const std::string& given);

// "--scale takes a whole number from 1 to 16, not 'x'"
std::string notAScale(const std::string& given, int maxScale);
inline constexpr const char* classicScale =
    "--scale needs the exact, compact or email layout: browsers do not draw the classic table exactly";
inline constexpr const char* emptyAlt = "--alt TEXT needs a text for screen readers to announce";
inline constexpr const char* altNotUtf8 = "--alt TEXT is not UTF-8 text";

// Refuses an output file that is the picture's own (same device and inode).
Error outputIsThePicture(const std::string& target);
// Refuses an output file that is another picture named on the command line.
Error outputIsAnotherPicture(const std::string& target, const std::string& picture);

// "cut short: 95 of 200 rows came whole, the missing pixels are drawn white"
std::string pictureCutShort(int wholeRows, int height);

// The -d folder could not be made; reason is the system's word for why.
Error cannotCreateFolder(const std::string& reason);

// The text with every control character (a newline in a file name) written
// as a C escape, so that one message stays one line on the terminal.
std::string escapeControlCharacters(const std::string& text);

} // namespace corvalen::cli
