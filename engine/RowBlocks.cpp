#include "RowBlocks.h"

#include <cstring>

namespace corvalen {

bool RowBlocks::sameRow(std::span<const Colour> a, std::span<const Colour> b) const
{
    if (!classicColours_)
        return std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
    for (std::size_t x = 0; x < a.size(); ++x)
        if (((a[x] ^ b[x]) & opaqueBits) != 0)
            return false;
    return true;
}

std::optional<RowBlock> RowBlocks::next()
{
    if (nextRow_ >= raster_.height())
        return std::nullopt;
    RowBlock block{nextRow_, 1};
    const std::span<const Colour> first = raster_.row(nextRow_);
    int y = nextRow_ + 1;
    while (y < raster_.height() && (maxRows_ == 0 || block.rows < maxRows_) && sameRow(raster_.row(y), first)) {
        ++block.rows;
        ++y;
    }
    nextRow_ = y;
    return block;
}

} // namespace corvalen
