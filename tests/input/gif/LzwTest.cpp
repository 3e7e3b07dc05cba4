#include <gtest/gtest.h>

#include <random>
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

TEST(LzwTest, StopsAtEndCode)
{
    // clear, 1, 2, end, 3 with the minimum code size 2 (3-bit codes).
    const Bytes data = packCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}, {3, 3}});
    std::size_t written = 0;
    const Bytes out = decode(data, 2, 5, written);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(out, (Bytes{1, 2, 0xEE, 0xEE, 0xEE}));
}

TEST(LzwTest, StopsWhenTheOutputIsFullEvenInsideAString)
{
    // clear, 1, 6 (= "1 1", defined by itself), 6 ("1 1") into room for 4.
    const Bytes data = packCodes({{4, 3}, {1, 3}, {6, 3}, {6, 3}, {5, 4}});
    std::size_t written = 0;
    const Bytes out = decode(data, 2, 4, written);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(out, (Bytes{1, 1, 1, 1}));
}

TEST(LzwTest, CodeBeyondTheTableEndsDecoding)
{
    // After clear and 1 the next free code is 6; 7 cannot be decoded.
    const Bytes data = packCodes({{4, 3}, {1, 3}, {7, 3}, {2, 3}});
    std::size_t written = 0;
    const Bytes out = decode(data, 2, 4, written);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(out[0], 1);
}

TEST(LzwTest, OnlyALiteralMayFollowAClear)
{
    const Bytes data = packCodes({{4, 3}, {6, 3}, {2, 3}});
    std::size_t written = 0;
    decode(data, 2, 4, written);
    EXPECT_EQ(written, 0u);
}

TEST(LzwTest, ClearCodeResetsTheCodeWidth)
{
    // The third code after the clear defines code 7, so the next is 4 bits
    // wide; after a second clear, codes are 3 bits again.
    const Bytes data = packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {2, 3}, {1, 3}, {5, 3}});
    std::size_t written = 0;
    const Bytes out = decode(data, 2, 8, written);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{1, 2, 3, 2, 1}));
}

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

TEST(LzwTest, NoDataNoOutput)
{
    std::size_t written = 1;
    decode({}, 8, 10, written);
    EXPECT_EQ(written, 0u);
}

} // namespace
} // namespace corvalen::test
