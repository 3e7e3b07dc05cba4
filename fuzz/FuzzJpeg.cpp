// libFuzzer entry: the jpeg decoder over arbitrary file bytes.
#include "fuzz/FuzzChecks.h"
#include "input/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodeJpeg, data, size);
    return 0;
}
