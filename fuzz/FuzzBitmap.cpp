// libFuzzer entry: the bitmap decoder over arbitrary file bytes.
#include "fuzz/FuzzChecks.h"
#include "input/PictureFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(
        [](std::span<const std::uint8_t> file) { return corvalen::decodePicture(corvalen::PictureKind::bitmap, file); },
        data, size);
    return 0;
}
