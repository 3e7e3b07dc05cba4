#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/Lzw.h"
#include "tests/support/GifWriter.h"

namespace corvalen::test {
namespace {

// Codes packed least significant bit first, each with its own width.
Bytes packCodes(const std::vector<std::pair<unsigned, unsigned>>& codesAndWidths)
{
    CodePacker packer;
    for (auto [code, width] : codesAndWidths)
        packer.put(code, width);
    return packer.finish();
}

Bytes decode(const Bytes& data, int minimumCodeSize, std::size_t room, std::size_t& written)
{
    Bytes out(room, 0xEE);
    written = decodeGifLzw(data, minimumCodeSize, out);
    return out;
}

class LzwRoundTrip : public testing::TestWithParam<int> {};

TEST_P(LzwRoundTrip, DecodesWhatAnEncoderWrote)
{
    const int codeSize = GetParam();
    std::mt19937 random(static_cast<unsigned>(codeSize));
    Bytes indices(50000);
    for (std::size_t i = 0; i < indices.size(); ++i)  // runs and noise, so strings of every length occur
        indices[i] = static_cast<std::uint8_t>((i / 50) % 3 == 0 ? random() % (1u << codeSize) : i / 700);
    for (auto& index : indices)
        index &= static_cast<std::uint8_t>((1u << codeSize) - 1);
    std::size_t written = 0;
    const Bytes out = decode(lzwEncode(indices, codeSize), codeSize, indices.size(), written);
    EXPECT_EQ(written, indices.size());
    EXPECT_EQ(out, indices);
}

INSTANTIATE_TEST_SUITE_P(CodeSizes, LzwRoundTrip, testing::Values(2, 3, 5, 8));

// Decoding row by row must give the same indices whatever the piece size,
// including pieces shorter than the strings (long runs give strings of
// hundreds of bytes) and pieces that split every string.
TEST(LzwTest, DecodingInPiecesGivesTheSameIndices)
{
    std::mt19937 random(7);
    Bytes indices(40000);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i % 9000 < 6000 ? 3 : random() % 16);
    const Bytes data = lzwEncode(indices, 4);
    for (std::size_t piece : {1u, 2u, 7u, 64u, 333u, 4096u, 5000u}) {
        GifLzwDecoder decoder(data, 4);
        Bytes out;
        Bytes buffer(piece);
        while (std::size_t written = decoder.decode(buffer))
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written));
        EXPECT_EQ(out, indices) << "pieces of " << piece;
    }
}

// Hand-packed codes (each with its width), the room given, and what must be
// decoded into it; the room past that stays untouched.
struct CodesCase {
    const char* name;
    std::vector<std::pair<unsigned, unsigned>> codes;
    int minimumCodeSize;
    std::size_t room;
    Bytes decoded;
};

void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.name; }

class LzwCodes : public testing::TestWithParam<CodesCase> {};

TEST_P(LzwCodes, DecodeAsFarAsTheyMay)
{
    const CodesCase& c = GetParam();
    std::size_t written = 0;
    const Bytes out = decode(packCodes(c.codes), c.minimumCodeSize, c.room, written);
    ASSERT_EQ(written, c.decoded.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written)), c.decoded);
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(written), out.end()), Bytes(c.room - written, 0xEE));
}

// Minimum code size 2: 3-bit codes, clear 4, end 5, the first free code 6.
INSTANTIATE_TEST_SUITE_P(LzwTest, LzwCodes, testing::Values(
    // clear, 1, 2, end, 3.
    CodesCase{"StopsAtEndCode", {{4, 3}, {1, 3}, {2, 3}, {5, 3}, {3, 3}}, 2, 5, {1, 2}},
    // clear, 1, 6 (= "1 1", defined by itself), 6 ("1 1") into room for 4.
    CodesCase{"StopsWhenTheOutputIsFullEvenInsideAString", {{4, 3}, {1, 3}, {6, 3}, {6, 3}, {5, 4}}, 2, 4, {1, 1, 1, 1}},
    // After clear and 1 the next free code is 6; 7 cannot be decoded.
    CodesCase{"CodeBeyondTheTableEndsDecoding", {{4, 3}, {1, 3}, {7, 3}, {2, 3}}, 2, 4, {1}},
    CodesCase{"OnlyALiteralMayFollowAClear", {{4, 3}, {6, 3}, {2, 3}}, 2, 4, {}},
    // The third code after the clear defines code 7, so the next is 4 bits
    // wide; after a second clear, codes are 3 bits again.
    CodesCase{"ClearCodeResetsTheCodeWidth", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {2, 3}, {1, 3}, {5, 3}}, 2, 8,
              {1, 2, 3, 2, 1}},
    CodesCase{"NoDataNoOutput", {}, 8, 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LzwTest, DataRunningOutKeepsWhatWasDecoded)
{
    const Bytes indices = {1, 2, 3, 0, 1, 2, 3, 3, 3};
    Bytes data = lzwEncode(indices, 2, false);
    data.pop_back();
    std::size_t written = 0;
    const Bytes out = decode(data, 2, indices.size(), written);
    ASSERT_GT(written, 0u);
    ASSERT_LT(written, indices.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written)),
              Bytes(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(written)));
}

} // namespace
} // namespace corvalen::test
