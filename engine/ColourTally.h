#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/ZeroedPages.h"
#include "picture/Raster.h"

namespace corvalen {

namespace detail {

// A channel's bits spread to every third bit.
constexpr std::array<std::uint32_t, 256> makeSpreadBits()
{
    std::array<std::uint32_t, 256> spread{};
    for (std::uint32_t value = 0; value < 256; ++value)
        for (unsigned bit = 0; bit < 8; ++bit)
            spread[value] |= (value >> bit & 1u) << (3 * bit);
    return spread;
}

inline constexpr std::array<std::uint32_t, 256> spreadBits = makeSpreadBits();

// The colour's place in the walk through the colour cube: the bits of red,
// green and blue interleaved.
inline std::uint32_t cubeIndex(Colour colour)
{
    return spreadBits[colour & 0xFFu] | spreadBits[colour >> 8 & 0xFFu] << 1 | spreadBits[colour >> 16 & 0xFFu] << 2;
}

} // namespace detail

struct ColourCount {
    Colour colour = 0;
    std::uint32_t count = 0;
};

// How often each colour occurs, for any number of colours in linear time.
// Up to a million the colours are collected as they come and counted once,
// after a radix sort. Past that (a photo has nearly a colour a pixel) each
// 24-bit colour gets a 16-bit counter (32 MiB, zeroed by the system as
// colours reach its pages), so that memory stays bounded whatever the
// picture. The counters lie in the order of a walk through the colour
// cube that keeps near colours near (their bits interleaved), so that the
// colours of a photo, which change little from pixel to pixel, meet in the
// processor's cache. A transparent colour is not counted, only noted.
class ColourTally {
public:
    void add(Colour colour)
    {
        if (isTransparent(colour)) {
            anyTransparent_ = true;
        } else if (counters_.empty()) {
            colours_.push_back(colour);
            if (colours_.size() == listedAtMost)
                startCounters();
        } else {
            count(colour);
        }
    }

    // Lists of up to this many colours are sorted; past it, colours are counted.
    static constexpr std::size_t listedAtMost = std::size_t{1} << 20;

    // Counting from several threads at once (addShared), for a picture with
    // more blocks than a list holds: the counters start at once, cut into
    // parts that are each counted under a lock of their own.
    void startSharedCounting();
    // Counts the colours from any thread while others count theirs: they are
    // sorted by part first (into scratch, kept by the caller from one list to
    // the next), then each part is counted under its lock, free parts first.
    void addShared(std::span<const Colour> colours, std::vector<std::uint32_t>& scratch);

    // The `most` commonest colours with how often each was added, commonest
    // first, lower colours first among equals: the table's colour and the
    // candidates for classes, without a list of every colour (a photo has
    // millions). Empties the tally, the note of transparency included, for
    // the next count, which reuses its memory.
    std::vector<ColourCount> commonest(std::size_t most);
    bool anyTransparent() const { return anyTransparent_; }

private:
    static constexpr std::uint16_t fullCounter = 0xFFFF;
    static constexpr unsigned countersAPageShift = 11; // 4 KiB of counters

    struct ColourCounters {
        std::unique_ptr<ZeroedPages> memory;
        std::uint16_t* counts = nullptr;
        std::vector<unsigned char> pageTouched;
        std::vector<ColourCount> beyondFull; // what full counters did not hold, by colour
        bool empty() const { return !memory; }
    };

    static constexpr unsigned partShift = 20; // 16 parts of the counters, for addShared
    static constexpr std::size_t partCount = std::size_t{1} << (24 - partShift);
    // The locks of the counters' parts, and of what all parts share.
    struct SharedParts {
        std::array<std::mutex, partCount> parts;
        std::mutex common; // the list beyond full counters, the note of transparency
    };

    void startCounters();
    // Inline: a photo counts a colour a pixel.
    void count(Colour colour) { countAt(detail::cubeIndex(colour)); }
    void countAt(std::uint32_t index)
    {
        std::uint16_t& counter = counters_.counts[index];
        counters_.pageTouched[index >> countersAPageShift] = 1;
        if (counter != fullCounter)
            ++counter;
        else
            countBeyondFull(index); // only a colour of more than 65 535 blocks
    }
    void countBeyondFull(std::uint32_t index);
    template <class Visit, class MightVisit>
    void forEachCounted(Visit&& visit, MightVisit&& mightVisit);

    std::vector<Colour> colours_; // every colour added, until the counters are in use
    std::vector<Colour> sorted_;  // the radix sort's other half
    ColourCounters counters_;
    std::unique_ptr<SharedParts> shared_; // while counted from several threads
    bool anyTransparent_ = false;
};

// The colour a table of the tallied cells takes, so that its cells of that
// colour need no attribute: the commonest (the first of commonest()). None
// when a cell is transparent (it must show the page, not the table) or there
// is no colour.
std::optional<Colour> tableColour(const std::vector<ColourCount>& commonest, bool anyTransparent);

} // namespace corvalen
