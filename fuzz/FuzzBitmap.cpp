// libFuzzer entry: the bitmap decoder over arbitrary file bytes.
#include "BitmapDecoder.h"
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodeBitmap, data, size);
    return 0;
}
