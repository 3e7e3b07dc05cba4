// libFuzzer entry: the PNG decoder (libpng through our reader) over arbitrary file bytes.
#include "fuzz/FuzzChecks.h"
#include "input/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodePng, data, size);
    return 0;
}
