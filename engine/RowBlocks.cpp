#include "RowBlocks.h"

#include <cstring>

namespace corvalen {

namespace {

bool sameRow(std::span<const Colour> a, std::span<const Colour> b)
{
    return std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

} // namespace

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
