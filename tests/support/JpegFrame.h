#pragma once

#include "ByteWriter.h"

namespace corvalen::test {

// The file with its frame size (baseline or progressive start-of-frame)
// replaced: a real JPEG that claims any size.
Bytes withJpegFrameSize(Bytes file, unsigned width, unsigned height);

} // namespace corvalen::test
