#pragma once

#include <string>

#include "common/Error.h"

// The converter's own messages, besides the system's (Messages.h).
namespace corvalen::cli {

// Usage errors.
inline constexpr const char* outputTakesOnePicture = "-o FILE takes one picture; use -d DIR for several";
inline constexpr const char* emptyOutputName = "-o FILE needs a name (\"-\" for standard output)";
inline constexpr const char* emptyDirectoryName = "-d DIR needs a name";
inline constexpr const char* standardInputOnce = "standard input (-) can be read once";
inline constexpr const char* standardInputInDirectory =
    "standard input (-) has no name to write under in -d DIR; use -o FILE, or neither for standard output";
inline constexpr const char* pictureRequired = "PICTURE is required";
inline constexpr const char* emptyMailName = "--mail TEMPLATE needs a name";
inline constexpr const char* mailTakesNoPicture =
    "--mail takes no PICTURE: the pictures are those its template shows";
// "--layout= needs a value after the '='"
std::string emptyOptionValue(const std::string& option);

// Refuses an output file that is the picture's own (same device and inode).
Error outputIsThePicture(const std::string& target);
// Refuses an output file that is another picture named on the command line.
Error outputIsAnotherPicture(const std::string& target, const std::string& picture);

// Refuses a mail written over its template, or over a picture it shows.
Error outputIsTheTemplate(const std::string& target);
Error outputIsAPictureOfTheMail(const std::string& target, const std::string& picture);

// The -d folder could not be made; reason is the system's word for why.
Error cannotCreateFolder(const std::string& reason);

// The text with every control character (a newline in a file name) written
// as a C escape, so that one message stays one line on the terminal.
std::string escapeControlCharacters(const std::string& text);

} // namespace corvalen::cli
