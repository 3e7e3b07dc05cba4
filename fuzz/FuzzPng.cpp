// libFuzzer entry: the PNG decoder (libpng through our reader) over arbitrary file bytes.
#include "PngImage.h"
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodePng, data, size);
    return 0;
}
