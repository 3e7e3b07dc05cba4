#pragma once

#include <string>
#include <string_view>

namespace corvalen {

enum class PictureKind { bitmap, icon, jpeg, gif, png, none };

// The text from the last full stop after the last "/", full stop included,
// lower-cased in ASCII only; empty when there is no such full stop.
std::string pictureExtension(std::string_view path);

PictureKind pictureKindFor(std::string_view lowerCaseExtension);

} // namespace corvalen
