// libFuzzer entry: the whole path, file bytes -> raster -> table text. The
// first byte picks the decoder (as the extension does for a user's file), the
// rest is the file. The two ways the engine writes a table must agree.
#include <algorithm>
#include <string>

#include "BitmapDecoder.h"
#include "ByteSink.h"
#include "Conversion.h"
#include "FuzzChecks.h"
#include "GifDecoder.h"
#include "IconDecoder.h"
#include "JpegDecoder.h"
#include "LineList.h"
#include "TableOptions.h"

namespace {

using corvalen::Raster;

// The table text grows by up to about 80 bytes a pixel; past this many pixels
// one run would spend its time and memory on text rather than on the decoders.
constexpr std::uint64_t maxConvertedPixels = 1u << 16;

Raster decodeAs(std::uint8_t selector, std::span<const std::uint8_t> file)
{
    switch (selector % 4) {
    case 0:
        return corvalen::decodeBitmap(file);
    case 1:
        return corvalen::decodeIcon(file);
    case 2:
        return corvalen::decodeGif(file);
    default:
        return corvalen::decodeJpeg(file);
    }
}

void checkTables(const Raster& raster)
{
    corvalen::LineList lines;
    corvalen::convert(raster, lines);
    const std::string joined = lines.join();

    corvalen::StringSink streamed;
    corvalen::writeTable(raster, corvalen::TableOptions{}, streamed);
    if (streamed.text() != joined)
        corvalen::fuzz::fail("writeTable and convert disagree");

    corvalen::StringSink exact;
    corvalen::TableOptions exactColumns;
    exactColumns.exactColumns = true;
    corvalen::writeTable(raster, exactColumns, exact);
    for (const std::string* text : {&joined, &exact.text()}) {
        if (text->size() < 2 || !text->ends_with("\r\n"))
            corvalen::fuzz::fail("table text not ended by CR LF");
        if (std::any_of(text->begin(), text->end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
            corvalen::fuzz::fail("table text not ASCII");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    corvalen::fuzz::decodeAndCheck(
        [selector](std::span<const std::uint8_t> file) {
            Raster raster = decodeAs(selector, file);
            const auto pixels = static_cast<std::uint64_t>(raster.width()) * static_cast<std::uint64_t>(raster.height());
            if (pixels <= maxConvertedPixels)
                checkTables(raster);
            return raster;
        },
        data + 1, size - 1);
    return 0;
}
