#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace corvalen {

// How often each colour occurs, in time linear in the colours counted: an
// open-addressing table that grows with the colours seen (a photo has
// hundreds of thousands, a logo a handful), and the list of colours seen.
class ColourCounts {
public:
    ColourCounts() : slots_(16) {}

    void add(Colour colour)
    {
        Slot& slot = find(colour);
        if (slot.count++ == 0) {
            slot.colour = colour;
            seen_.push_back(colour);
            if (seen_.size() * 2 > slots_.size())
                grow();
        }
    }
    std::uint32_t count(Colour colour) const { return const_cast<ColourCounts*>(this)->find(colour).count; }
    // Every colour counted, in the order first seen.
    const std::vector<Colour>& colours() const { return seen_; }
    // The colour counted most often, the lowest of those; 0 when none.
    Colour commonest() const
    {
        Slot best;
        for (const Slot& slot : slots_)
            if (slot.count > best.count || (slot.count == best.count && slot.count != 0 && slot.colour < best.colour))
                best = slot;
        return best.colour;
    }

private:
    struct Slot {
        Colour colour = 0;
        std::uint32_t count = 0; // 0: empty
    };

    Slot& find(Colour colour)
    {
        // The high bits of a multiplicative hash spread neighbouring colours.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>((colour * 0x9E3779B97F4A7C15ull) >> shift_);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.count == 0 || slot.colour == colour)
                return slot;
        }
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        --shift_;
        for (const Slot& slot : old)
            if (slot.count != 0)
                find(slot.colour) = slot;
    }

    std::vector<Slot> slots_;
    int shift_ = 64 - 4; // 64 less log2 of the slots
    std::vector<Colour> seen_;
};

} // namespace corvalen
