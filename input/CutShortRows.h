#pragma once

#include <optional>

#include "input/RowsDecoded.h"

namespace corvalen {

// Hears a decoder out for a file cut short: how many of its rows came whole.
class CutShortRows final : public RowsDecoded {
public:
    void sized(const Raster&) override {}
    void decoded(int) override {}
    void cutShort(int wholeRows) override { wholeRows_ = wholeRows; }

    // Nothing for a whole file.
    std::optional<int> wholeRows() const { return wholeRows_; }

private:
    std::optional<int> wholeRows_;
};

} // namespace corvalen
