// Fits each picture given into a byte budget three ways and prints, per
// picture: the size drawn, the bytes, the closeness (PSNR over the opaque
// pixels at the picture's own size) and the time, for the picture drawn
// smaller (the classic layout's fitting), drawn at its size in uniform
// blocks, and drawn at its size in rectangles of one colour (the fitting of
// the layouts that state sizes). Used by bench/fit-comparison.sh.
//
//   corvalen_fit_comparison [--layout exact|compact|email] [--max-bytes N] [--write DIR] picture...
//
// With --write, the picture and every result are also written to DIR as PPMs
// at the size they are drawn (the page white), for docs/make-fitting-figure.py.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/Error.h"
#include "fit/BudgetSearch.h"
#include "fit/PictureDistance.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"

namespace corvalen {
namespace {

struct Method {
    const char* name;
    FitMethod method;
};

constexpr Method methods[] = {
    {"shrink", FitMethod::shrink},
    {"blocks", FitMethod::uniformBlocks},
    {"rectangles", FitMethod::rectangles},
};

void writePpm(const Raster& picture, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width() << ' ' << picture.height() << "\n255\n";
    for (int y = 0; y < picture.height(); ++y)
        for (const Colour pixel : picture.row(y)) {
            const Colour shown = isTransparent(pixel) ? rgb(255, 255, 255) : pixel;
            const char channels[] = {char(shown & 0xFF), char(shown >> 8 & 0xFF), char(shown >> 16 & 0xFF)};
            out.write(channels, 3);
        }
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of('.'));
}

TableLayout layoutNamed(const std::string& name)
{
    if (name == "exact")
        return TableLayout::exact;
    if (name == "compact")
        return TableLayout::compact;
    return TableLayout::email;
}

} // namespace
} // namespace corvalen

int main(int argc, char** argv)
{
    using namespace corvalen;
    TableOptions layout(TableLayout::email);
    std::uint64_t maxBytes = 80'000;
    std::string writeTo;
    std::vector<std::string> pictures;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--layout" && i + 1 < argc)
            layout = TableOptions(layoutNamed(argv[++i]));
        else if (argument == "--max-bytes" && i + 1 < argc)
            maxBytes = std::stoull(argv[++i]);
        else if (argument == "--write" && i + 1 < argc)
            writeTo = argv[++i];
        else
            pictures.push_back(argument);
    }
    std::printf("%-18s %-10s %11s %8s %8s %8s\n", "picture", "method", "drawn", "bytes", "PSNR dB", "ms");
    std::vector<double> sums(std::size(methods), 0.0);
    int counted = 0; // pictures that needed fitting
    int fitAsTheyAre = 0;
    for (const std::string& path : pictures) {
        Raster picture;
        try {
            if (!loadPicture(picture, path, pictureExtension(path)))
                throw std::runtime_error("not a picture");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
            return 1;
        }
        if (!writeTo.empty())
            writePpm(picture, writeTo + "/" + baseName(path) + ".ppm");
        std::vector<double> closeness(std::size(methods));
        for (std::size_t m = 0; m < std::size(methods); ++m) {
            const auto start = std::chrono::steady_clock::now();
            const BudgetFit fit = fitToBudget(picture, layout, maxBytes, methods[m].method);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            closeness[m] = peakSignalToNoise(picture, fit.picture);
            const std::string drawn = std::to_string(fit.picture.width()) + "x" + std::to_string(fit.picture.height());
            std::printf("%-18s %-10s %11s %8llu %8.2f %8.0f\n", baseName(path).c_str(), methods[m].name, drawn.c_str(),
                        static_cast<unsigned long long>(fit.bytes), closeness[m], ms);
            if (!writeTo.empty())
                writePpm(fit.picture, writeTo + "/" + baseName(path) + "-" + methods[m].name + ".ppm");
        }
        if (std::isinf(closeness[0])) {
            ++fitAsTheyAre;
            continue;
        }
        for (std::size_t m = 0; m < std::size(methods); ++m)
            sums[m] += closeness[m];
        ++counted;
    }
    std::printf("mean PSNR over the %d pictures that needed fitting (%d fit as they are):\n", counted, fitAsTheyAre);
    for (std::size_t m = 0; m < std::size(methods); ++m)
        std::printf("  %-10s %6.2f dB\n", methods[m].name, counted ? sums[m] / counted : 0.0);
    return 0;
}
