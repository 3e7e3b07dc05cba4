#pragma once

#include <string>

#include "common/Error.h"

namespace corvalen::convert {

// "not a picture this program reads (.bmp, .ico, ...)", every extension of the format table.
extern const Message notAPicture;

// The format table's extensions, ".bmp, .ico, ...", and its kinds' names,
// "Windows bitmaps, icons, ...", in its order.
std::string pictureExtensionList();
std::string pictureKindList();

} // namespace corvalen::convert
