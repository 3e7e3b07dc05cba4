#include "input/GifParser.h"

#include <cctype>
#include <cstring>

#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

namespace {

constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t imageSeparator = 0x2C;
constexpr std::uint8_t trailer = 0x3B;

constexpr std::uint8_t graphicControlLabel = 0xF9;
constexpr std::uint8_t commentLabel = 0xFE;
constexpr std::uint8_t plainTextLabel = 0x01;
constexpr std::uint8_t applicationLabel = 0xFF;

// Sequential reads over the file; running past its end is "Stream read error".
class GifReader {
public:
    explicit GifReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t position() const { return position_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    void moveTo(std::size_t position) { position_ = position; }

    std::span<const std::uint8_t> take(std::size_t count)
    {
        if (count > bytes_.size() - position_)
            throw Error(messages::streamReadError);
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }

    std::uint8_t byte() { return take(1)[0]; }

    std::uint16_t word()
    {
        const auto two = take(2);
        return static_cast<std::uint16_t>(two[0] | two[1] << 8);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

bool isKnownSignature(std::span<const std::uint8_t> header)
{
    char text[7] = {};
    for (std::size_t i = 0; i < 6; ++i)
        text[i] = static_cast<char>(std::toupper(header[i]));
    return std::strcmp(text, "GIF87A") == 0 || std::strcmp(text, "GIF89A") == 0;
}

GifColourTable readColourTable(GifReader& in, unsigned sizeBits)
{
    const std::size_t entries = std::size_t{2} << sizeBits;
    const auto bytes = in.take(3 * entries);
    GifColourTable table(entries);
    for (std::size_t i = 0; i < entries; ++i)
        table[i] = rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return table;
}

// Where a chain of data sub-blocks ends. `complete` is false when the file
// ends before the zero-length terminator or inside a sub-block; the
// sub-block cut off is not counted.
struct SubBlockChain {
    std::size_t payloadBytes = 0;
    std::size_t end = 0;  // just past the terminator, or the end of the file
    bool complete = false;
};

SubBlockChain scanSubBlocks(std::span<const std::uint8_t> bytes, std::size_t start)
{
    SubBlockChain chain;
    std::size_t at = start;
    while (at < bytes.size()) {
        const std::size_t length = bytes[at];
        if (length == 0) {
            chain.end = at + 1;
            chain.complete = true;
            return chain;
        }
        if (length > bytes.size() - at - 1)
            break;
        chain.payloadBytes += length;
        at += 1 + length;
    }
    chain.end = bytes.size();
    return chain;
}

// Joins the complete sub-blocks from `start` in one pass, sized up front.
std::vector<std::uint8_t> joinSubBlocks(std::span<const std::uint8_t> bytes, std::size_t start,
                                        const SubBlockChain& chain)
{
    std::vector<std::uint8_t> data;
    data.reserve(chain.payloadBytes);
    std::size_t at = start;
    while (data.size() < chain.payloadBytes) {
        const std::size_t length = bytes[at];
        data.insert(data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
        at += 1 + length;
    }
    return data;
}

void skipExtensionSubBlocks(GifReader& in)
{
    const SubBlockChain chain = scanSubBlocks(in.bytes(), in.position());
    if (!chain.complete)
        throw Error(messages::streamReadError);
    in.moveTo(chain.end);
}

// A graphic control extension applies to the image after it; the last one
// before an image is the one that counts.
void readExtension(GifReader& in, int& transparentIndex)
{
    const std::uint8_t label = in.byte();
    switch (label) {
    case graphicControlLabel: {
        // Block size, packed byte, delay, transparent index, terminator.
        const std::span<const std::uint8_t> control = in.take(6);
        transparentIndex = (control[1] & 0x01) != 0 ? control[4] : -1;
        break;
    }
    case commentLabel:
    case plainTextLabel:
    case applicationLabel:
        skipExtensionSubBlocks(in);
        break;
    default:
        throw Error(messages::unrecognizedExtensionBlock(label));
    }
}

// Reads one image after its separator. Returns false when its data was cut
// off by the end of the file, which ends the parse.
bool readImage(GifReader& in, GifFile& gif, int transparentIndex)
{
    GifImage image;
    image.transparentIndex = transparentIndex;
    in.take(4);  // left and top: the image is always placed at (0, 0)
    image.width = in.word();
    image.height = in.word();
    const std::uint8_t packed = in.byte();
    image.interlaced = (packed & 0x40) != 0;
    if (packed & 0x80)
        image.localTable = readColourTable(in, packed & 0x07u);
    image.minimumCodeSize = in.byte();

    const SubBlockChain chain = scanSubBlocks(in.bytes(), in.position());
    if (!gif.firstImage) {
        image.data = joinSubBlocks(in.bytes(), in.position(), chain);
        gif.firstImage = std::move(image);
    }
    in.moveTo(chain.end);
    return chain.complete;
}

} // namespace

GifFile parseGif(std::span<const std::uint8_t> file)
{
    GifFile gif;
    if (file.empty())
        return gif;
    GifReader in(file);
    if (!isKnownSignature(in.take(6)))
        throw Error(messages::unknownGifVersion);
    gif.screenWidth = in.word();
    gif.screenHeight = in.word();
    const std::uint8_t packed = in.byte();
    in.take(2);  // background colour and aspect play no part
    if (packed & 0x80)
        gif.globalTable = readColourTable(in, packed & 0x07u);

    bool afterImageData = false;
    int transparentIndex = -1;
    while (!in.atEnd()) {
        const std::uint8_t introducer = in.byte();
        if (introducer == 0)
            continue;
        if (introducer == trailer)
            break;
        if (introducer == extensionIntroducer) {
            readExtension(in, transparentIndex);
            afterImageData = false;
        } else if (introducer == imageSeparator) {
            if (!readImage(in, gif, transparentIndex))
                break;
            transparentIndex = -1;
            afterImageData = true;
        } else if (afterImageData) {
            break;  // stray bytes after image data end the file quietly
        } else {
            throw Error(messages::streamReadError);
        }
    }
    return gif;
}

} // namespace corvalen
