// libFuzzer entry: the icon decoder over arbitrary file bytes. Whatever the
// file holds, a decoded icon has the standard icon size.
#include "fuzz/FuzzChecks.h"
#include "input/PictureFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(
        [](std::span<const std::uint8_t> file) {
            corvalen::Raster raster = corvalen::decodePicture(corvalen::PictureKind::icon, file);
            if (raster.width() != 32 || raster.height() != 32)
                corvalen::fuzz::fail("icon raster not 32 x 32");
            return raster;
        },
        data, size);
    return 0;
}
