// The engine on 4000 x 3000 rasters: random colours (one cell per pixel, the
// worst case), a photo-like picture and a flat one with long runs and many
// equal rows. Reports HTML bytes and pixels per second. The text goes to a
// sink that only counts it, so the figures are the engine's own.
#include <benchmark/benchmark.h>

#include "ByteSink.h"
#include "Conversion.h"
#include "SyntheticPictures.h"

namespace corvalen {
namespace {

constexpr int benchWidth = 4000;
constexpr int benchHeight = 3000;

Raster randomPicture() { return test::randomColourPicture(benchWidth, benchHeight, 1); }

Raster photoPicture() { return test::photoLikePicture(benchWidth, benchHeight, 2); }

// A logo-like picture: wide bands of a few colours, each band many rows tall.
Raster flatPicture()
{
    Raster raster(benchWidth, benchHeight);
    for (int y = 0; y < benchHeight; ++y) {
        const int band = y / 150;
        for (int x = 0; x < benchWidth; ++x) {
            const int stripe = (x + band * 90) / 700;
            raster.setPixel(x, y, (band + stripe) % 3 == 0 ? rgb(255, 255, 255) : rgb(0, 64 * (stripe % 4), 128));
        }
    }
    return raster;
}

class CountingSink final : public ByteSink {
public:
    void write(std::string_view bytes) override
    {
        benchmark::DoNotOptimize(bytes.data());
        size += bytes.size();
    }
    std::size_t size = 0;
};

void convertPicture(benchmark::State& state, const Raster& raster)
{
    std::size_t htmlBytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        writeTable(raster, TableOptions{}, sink);
        htmlBytes = sink.size;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * htmlBytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * benchWidth * benchHeight);
    state.counters["html_MB"] = static_cast<double>(htmlBytes) / 1e6;
}

void BM_ConvertRandom(benchmark::State& state)
{
    static const Raster raster = randomPicture();
    convertPicture(state, raster);
}

void BM_ConvertPhoto(benchmark::State& state)
{
    static const Raster raster = photoPicture();
    convertPicture(state, raster);
}

void BM_ConvertFlat(benchmark::State& state)
{
    static const Raster raster = flatPicture();
    convertPicture(state, raster);
}

BENCHMARK(BM_ConvertRandom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvalen
