// The engine on 4000 x 3000 rasters: random colours (one cell per pixel, the
// worst case), a photo-like picture and a flat one with long runs and many
// equal rows. Reports HTML bytes and pixels per second. The text goes to a
// sink that only counts it, so the figures are the engine's own.
#include <benchmark/benchmark.h>

#include <map>

#include "engine/Conversion.h"
#include "picture/ByteSink.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

constexpr int benchWidth = 4000;
constexpr int benchHeight = 3000;

Raster randomPicture() { return test::randomColourPicture(benchWidth, benchHeight, 1); }

Raster photoPicture(int width = benchWidth, int height = benchHeight) { return test::photoLikePicture(width, height, 2); }

// A logo-like picture: wide bands of a few colours, each band many rows tall.
Raster flatPicture(int width = benchWidth, int height = benchHeight)
{
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        const int band = y / 150;
        for (int x = 0; x < width; ++x) {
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

// The photo with a transparent square in its middle, in the classic layout:
// what removing the transparency flag from every row costs.
void BM_ConvertPhotoWithTransparency(benchmark::State& state)
{
    static const Raster raster = [] {
        Raster picture = photoPicture();
        for (int y = benchHeight / 4; y < benchHeight * 3 / 4; ++y)
            for (Colour& pixel : picture.row(y).subspan(benchWidth / 4, benchWidth / 2))
                pixel = transparentOver(rgb(255, 255, 255));
        picture.noteTransparency();
        return picture;
    }();
    convertPicture(state, raster);
}

// Each layout streamed into a sink that only counts, as the converter writes
// a file: the picture at a quarter, half and full size (1000 x 750 up to
// 4000 x 3000), so that time against pixels shows whether a writer is linear.

constexpr TableLayout layouts[] = {TableLayout::classic, TableLayout::exact, TableLayout::compact, TableLayout::email};
constexpr const char* layoutNames[] = {"classic", "exact", "compact", "email"};

void writeLayout(benchmark::State& state, const Raster& raster)
{
    const TableOptions options(layouts[state.range(0)]);
    std::size_t htmlBytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        writeTable(raster, options, sink);
        htmlBytes = sink.size;
    }
    const auto pixels = static_cast<std::int64_t>(raster.width()) * raster.height();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pixels);
    state.counters["html_KB"] = static_cast<double>(htmlBytes) / 1e3;
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
    state.SetLabel(layoutNames[state.range(0)]);
}

const Raster& scaled(std::map<int, Raster>& cache, int scale, Raster (*draw)(int, int))
{
    auto found = cache.find(scale);
    if (found == cache.end())
        found = cache.emplace(scale, draw(benchWidth * scale / 4, benchHeight * scale / 4)).first;
    return found->second;
}

void BM_WriteFlat(benchmark::State& state)
{
    static std::map<int, Raster> pictures;
    writeLayout(state, scaled(pictures, static_cast<int>(state.range(1)), [](int w, int h) { return flatPicture(w, h); }));
}

void BM_WritePhoto(benchmark::State& state)
{
    static std::map<int, Raster> pictures;
    writeLayout(state, scaled(pictures, static_cast<int>(state.range(1)), [](int w, int h) { return photoPicture(w, h); }));
}

// The processor time is the whole process's, helper threads included: on a
// busy machine it tells the work done better than the wall time.
BENCHMARK(BM_WriteFlat)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_WritePhoto)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK(BM_ConvertRandom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertPhotoWithTransparency)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvalen
