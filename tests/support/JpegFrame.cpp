/*
 * Patches the frame size in a JPEG held in memory, at its first baseline or progressive
 * start-of-frame marker.
 */
#include "JpegFrame.h"

#include <stdexcept>

namespace corvalen::test {

Bytes withJpegFrameSize(Bytes file, unsigned width, unsigned height)
{
    // The scan starts after the start-of-image marker, and the bound keeps offsets up to +8 in
    // range. After FF Cn come a 2-byte length and a 1-byte precision, so height sits at +5 and
    // width at +7, both big-endian.
    for (std::size_t at = 2; at + 9 < file.size(); ++at) {
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2)) {
            file[at + 5] = static_cast<std::uint8_t>(height >> 8);
            file[at + 6] = static_cast<std::uint8_t>(height);
            file[at + 7] = static_cast<std::uint8_t>(width >> 8);
            file[at + 8] = static_cast<std::uint8_t>(width);
            return file;
        }
    }
    throw std::runtime_error("no start-of-frame marker");
}

} // namespace corvalen::test
