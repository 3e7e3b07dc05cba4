// libFuzzer entry: the bitmap decoder over arbitrary file bytes.
#include "fuzz/FuzzChecks.h"
#include "input/BitmapDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodeBitmap, data, size);
    return 0;
}
