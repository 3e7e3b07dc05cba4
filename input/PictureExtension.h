#pragma once

#include <string>
#include <string_view>

namespace corvalen {

// The text from the last full stop after the last "/", full stop included,
// lower-cased in ASCII only; empty when there is no such full stop. The kind
// it names is pictureKindFor's (PictureFormats.h).
std::string pictureExtension(std::string_view path);

} // namespace corvalen
