#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "convert/mail/MailFiles.h"

namespace corvalen::convert {

// Where a template's <img> takes its picture from.
struct LocalSource {
    std::string path; // as MailFiles names it: percent escapes decoded, no query or fragment
};
struct DataSource {
    std::vector<std::uint8_t> bytes; // a data: URI's payload, decoded
};
// A source the mail step does not read, and why: "a remote picture (https:)".
struct OtherSource {
    std::string reason;
};
using ImageSource = std::variant<LocalSource, DataSource, OtherSource>;

// What an src attribute names.
ImageSource imageSource(std::string_view src);

// The local files a template's pictures name, each once, in the order they
// first stand: what a caller without a folder hands over as MailFiles.
std::vector<std::string> localPicturePaths(std::string_view html);

} // namespace corvalen::convert
