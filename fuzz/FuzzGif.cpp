// libFuzzer entry: the gif decoder over arbitrary file bytes.
#include "fuzz/FuzzChecks.h"
#include "input/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvalen::fuzz::decodeAndCheck(corvalen::decodeGif, data, size);
    return 0;
}
