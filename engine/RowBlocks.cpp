#include "engine/RowBlocks.h"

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

RowBlocks::RowBlocks(const Raster& raster, std::size_t maxRows, bool classicColours,
                     std::function<int(int rows)> awaitRows)
    : raster_(raster), maxRows_(maxRows), classicColours_(classicColours), awaitRows_(std::move(awaitRows)),
      readyRows_(awaitRows_ ? 0 : raster.height())
{
}

// Asks only past the rows last known to be ready; the answer tells how far
// the filling has got, so most rows are read without asking.
bool RowBlocks::ready(int row)
{
    if (row >= raster_.height())
        return false;
    if (row >= readyRows_)
        readyRows_ = awaitRows_(row + 1);
    return true;
}

std::optional<RowBlock> RowBlocks::next()
{
    if (!ready(nextRow_))
        return std::nullopt;
    RowBlock block{nextRow_, 1};
    const std::span<const Colour> first = raster_.row(nextRow_);
    int y = nextRow_ + 1;
    while (ready(y) && (maxRows_ == 0 || block.rows < maxRows_) && sameRow(raster_.row(y), first)) {
        ++block.rows;
        ++y;
    }
    nextRow_ = y;
    return block;
}

} // namespace corvalen
