#pragma once

#include <cstdint>
#include <span>

#include "input/PictureExtension.h"

namespace corvalen {

// The kind of picture the bytes begin like, for pictures that come without
// a file name: "BM" a bitmap, 00 00 01 00 an icon, FF D8 FF a JPEG, "GIF" a
// GIF, the PNG signature a PNG; none for anything else. Only the start is
// looked at: the decoder still refuses what is not valid after it.
PictureKind pictureKindOf(std::span<const std::uint8_t> bytes);

} // namespace corvalen
