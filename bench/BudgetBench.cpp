// Fitting a 1000 x 1000 picture's table into a mail-sized byte budget: the
// whole search (downscaling, quantising, measuring; in the email and compact
// layouts cutting into rectangles too), and its parts alone.
#include <benchmark/benchmark.h>

#include "fit/BudgetSearch.h"
#include "fit/ColourQuantiser.h"
#include "fit/Downscale.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

constexpr int side = 1000;

const Raster& photo()
{
    static const Raster raster = test::photoLikePicture(side, side, 3);
    return raster;
}

// A logo: a few thousand colours in flat bands, a soft edge between them.
const Raster& logo()
{
    static const Raster raster = [] {
        Raster picture(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int band = (x / 125 + y / 100) % 6;
                const unsigned edge = static_cast<unsigned>((x * 7 + y * 3) % 64);
                picture.setPixel(x, y, rgb(40 * band, 255 - 30 * band, x % 125 < 4 ? edge * 4 : 90));
            }
        return picture;
    }();
    return raster;
}

// The worst case: every pixel its own random colour.
const Raster& noise()
{
    static const Raster raster = test::randomColourPicture(side, side, 4);
    return raster;
}

void fitPicture(benchmark::State& state, const Raster& picture, TableLayout layout = TableLayout::classic)
{
    const auto budget = static_cast<std::uint64_t>(state.range(0));
    const TableOptions options(layout);
    BudgetFit fit;
    for (auto _ : state) {
        fit = fitToBudget(picture, options, budget);
        benchmark::DoNotOptimize(fit);
    }
    state.counters["colours"] = fit.colourLimit.value_or(0);
    state.counters["scale_percent"] = fit.scaleEighths * 12.5;
    state.counters["bytes"] = static_cast<double>(fit.bytes);
    state.counters["psnr_dB"] = fit.closeness;
    state.counters["smallest_block_pixels"] = fit.smallestBlock.width * fit.smallestBlock.height;
}

void BM_FitPhoto(benchmark::State& state) { fitPicture(state, photo()); }
void BM_FitLogo(benchmark::State& state) { fitPicture(state, logo()); }
void BM_FitNoise(benchmark::State& state) { fitPicture(state, noise()); }
// The layouts that state sizes keep the drawn size: rectangles of one colour.
void BM_FitPhotoEmail(benchmark::State& state)
{
    fitPicture(state, photo(), TableLayout::email);
}
void BM_FitPhotoCompact(benchmark::State& state)
{
    fitPicture(state, photo(), TableLayout::compact);
}
void BM_FitLogoEmail(benchmark::State& state)
{
    fitPicture(state, logo(), TableLayout::email);
}

void BM_QuantisePhoto(benchmark::State& state)
{
    const ColourQuantiser quantiser(photo());
    for (auto _ : state)
        benchmark::DoNotOptimize(quantiser.reduce(static_cast<int>(state.range(0))));
}

void BM_DownscalePhotoByThreeEighths(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(downscale(photo(), 375, 375));
}

BENCHMARK(BM_FitPhoto)->Arg(80'000)->Arg(500'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitLogo)->Arg(80'000)->Arg(500'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitNoise)->Arg(500'000)->Arg(4'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitPhotoEmail)->Arg(80'000)->Arg(500'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitPhotoCompact)->Arg(80'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitLogoEmail)->Arg(80'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuantisePhoto)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownscalePhotoByThreeEighths)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace corvalen
