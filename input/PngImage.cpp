#include "PngImage.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <new>

#include "Error.h"
#include "Messages.h"
#include "PixelLimit.h"

namespace corvalen {

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's simplified interface keeps its own setjmp inside, so no longjmp
// crosses our frames; it only has to be freed on every path.
class PngReader {
public:
    PngReader() { image_.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_image& image() { return image_; }

private:
    png_image image_{};
};

} // namespace

bool hasPngSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

RgbaPicture decodePng(std::span<const std::uint8_t> bytes)
{
    PngReader reader;
    png_image& image = reader.image();
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        throw Error(messages::outOfResources);
    image.format = PNG_FORMAT_RGBA;
    checkPictureSize(image.width, image.height);
    RgbaPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    try {
        picture.pixels.resize(std::size_t{4} * image.width * image.height);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0)
        throw Error(messages::outOfResources);
    return picture;
}

} // namespace corvalen
