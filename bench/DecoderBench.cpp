// The decoders on big pictures. GIF: the LZW decoder alone and the whole
// decode, in decoded pixels per second, on a photo-like and a noise picture;
// the parse of a file cut into a million one-byte sub-blocks. JPEG: a
// 12-megapixel baseline photo, the file named by CORVALEN_BENCH_JPEG (see
// bench/jpeg-vs-djpeg.sh, which times djpeg on the same file) or, without it,
// one made here with libjpeg. PNG likewise (bench/png-vs-pngtopnm.sh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "input/Lzw.h"
#include "input/PictureFormats.h"
#include "tests/support/GifWriter.h"
#include "tests/support/PngWriter.h"

namespace corvalen {
namespace {

using test::Bytes;

constexpr int gifWidth = 2000;
constexpr int gifHeight = 1500;

// Smooth waves with a little noise over 256 colours, as a photo saved as GIF.
Bytes photoIndices()
{
    std::mt19937 random(3);
    Bytes indices(static_cast<std::size_t>(gifWidth) * gifHeight);
    for (int y = 0; y < gifHeight; ++y)
        for (int x = 0; x < gifWidth; ++x) {
            const double wave = 127.5 + 100 * std::sin(x / 150.0) * std::cos(y / 110.0);
            indices[static_cast<std::size_t>(y) * gifWidth + x] =
                static_cast<std::uint8_t>(std::clamp(wave + static_cast<int>(random() % 3) - 1, 0.0, 255.0));
        }
    return indices;
}

Bytes noiseIndices()
{
    std::mt19937 random(4);
    Bytes indices(static_cast<std::size_t>(gifWidth) * gifHeight);
    for (auto& index : indices)
        index = static_cast<std::uint8_t>(random());
    return indices;
}

Bytes gifFile(const Bytes& indices, std::size_t subBlockSize = 255)
{
    std::vector<Colour> colours;
    for (unsigned i = 0; i < 256; ++i)
        colours.push_back(rgb(i, 255 - i, i / 2));
    Bytes file = test::gifHeader(gifWidth, gifHeight, colours, 7);
    test::GifImageSpec image;
    image.width = gifWidth;
    image.height = gifHeight;
    image.left = 0;
    image.top = 0;
    image.minimumCodeSize = 8;
    test::appendImageDescriptor(file, image);
    test::appendSubBlocks(file, test::lzwEncode(indices, 8), subBlockSize);
    file.push_back(0x3B);
    return file;
}

void lzwBench(benchmark::State& state, const Bytes& indices)
{
    const Bytes data = test::lzwEncode(indices, 8);
    Bytes out(indices.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeGifLzw(data, 8, out));
        benchmark::ClobberMemory();
    }
    if (out != indices)
        state.SkipWithError("decoded indices differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
    state.counters["compressed"] = static_cast<double>(data.size());
}

void BM_GifLzwPhoto(benchmark::State& state) { lzwBench(state, photoIndices()); }
void BM_GifLzwNoise(benchmark::State& state) { lzwBench(state, noiseIndices()); }

void gifDecodeBench(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePicture(PictureKind::gif, file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * gifWidth * gifHeight);
}

void BM_GifDecodePhoto(benchmark::State& state) { gifDecodeBench(state, gifFile(photoIndices())); }

// Every sub-block one byte long: the parse must stay linear in the file size.
void BM_GifDecodeOneByteSubBlocks(benchmark::State& state)
{
    const Bytes file = gifFile(photoIndices(), 1);
    state.counters["sub-blocks"] = static_cast<double>(file.size() / 2);
    gifDecodeBench(state, file);
}

// A 4000 x 3000 photo-like picture as a baseline JPEG of quality 90, 4:2:0.
Bytes madeJpeg()
{
    constexpr int width = 4000, height = 3000;
    std::mt19937 random(5);
    std::vector<JSAMPLE> row(width * 3);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double wave = 127.5 + 110 * std::sin(x / (90.0 + 40 * c)) * std::cos(y / (70.0 + 30 * c));
                row[static_cast<std::size_t>(x * 3 + c)] =
                    static_cast<JSAMPLE>(std::clamp(wave + static_cast<int>(random() % 9) - 4, 0.0, 255.0));
            }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

// The file a bench script names in the variable, else the one made here.
Bytes benchFile(const char* variable, Bytes (*made)())
{
    if (const char* path = std::getenv(variable)) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return made();
}

Bytes benchJpeg() { return benchFile("CORVALEN_BENCH_JPEG", madeJpeg); }

// Decodes the file into a raster, again and again; pixels decoded per second.
void decodeBench(benchmark::State& state, const Bytes& file, PictureKind kind)
{
    int pixels = 0;
    for (auto _ : state) {
        const Raster raster = decodePicture(kind, file);
        pixels = raster.width() * raster.height();
        benchmark::DoNotOptimize(raster.row(0).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixels);
    state.counters["file"] = static_cast<double>(file.size());
}

void BM_Jpeg12Megapixels(benchmark::State& state)
{
    decodeBench(state, benchJpeg(), PictureKind::jpeg);
}

// What djpeg does with the same file and settings: the library's stdio source
// (4096 bytes a fill, here over the bytes in memory) and its RGB rows into one
// reused row buffer, nothing kept. The side-by-side reference for the above.
void BM_Jpeg12MegapixelsLibraryStreaming(benchmark::State& state)
{
    Bytes file = benchJpeg();
    for (auto _ : state) {
        FILE* stream = fmemopen(file.data(), file.size(), "rb");
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, stream);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * 3);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows, 1);
        benchmark::DoNotOptimize(row.data());
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(stream);
    }
}

// PNG: a 12-megapixel photo-like RGB file, the one named by CORVALEN_BENCH_PNG
// (see bench/png-vs-pngtopnm.sh, which times Netpbm's pngtopnm on it) or, without
// it, waves with a little noise made here.
Bytes madePng()
{
    test::PngPicture picture{4000, 3000, 2, 8};
    picture.rows.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    std::mt19937 random(5);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double wave = 127.5 + 100 * std::sin((x + 40 * c) / 150.0) * std::cos(y / 110.0);
                picture.rows[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::clamp(wave + static_cast<int>(random() % 5) - 2, 0.0, 255.0));
            }
    return test::writePng(picture);
}

void BM_Png12Megapixels(benchmark::State& state)
{
    decodeBench(state, benchFile("CORVALEN_BENCH_PNG", madePng), PictureKind::png);
}

BENCHMARK(BM_GifLzwPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifLzwNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecodePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecodeOneByteSubBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12Megapixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelsLibraryStreaming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png12Megapixels)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace corvalen
