#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/ZeroedPages.h"
#include "picture/PixelAllocator.h"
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

// Colours gathered for a tally on any thread (a band of a picture on a
// thread of its own), so that the one thread that adds them to the tally
// only counts: their places in the tally are worked out here.
class ColourBatch {
public:
    class Filling;

private:
    friend class ColourTally;
    // Grown without being filled first: a filling writes every place it keeps.
    std::vector<std::uint32_t, PixelAllocator<std::uint32_t>> indices_;
    bool anyTransparent_ = false;
};

// Fills a batch anew with up to `room` colours through a place held in
// registers: a band of a photo adds a colour a pixel, and a push onto the
// batch would read its end from memory and write it back each time. The
// colours past the room are counted, not kept: the filling is then done
// again with room for them all.
class ColourBatch::Filling {
public:
    Filling(ColourBatch& batch, std::size_t room) : batch_(batch)
    {
        batch.indices_.resize(room);
        batch.anyTransparent_ = false;
        next_ = batch.indices_.data();
        end_ = next_ + room;
    }
    ~Filling()
    {
        batch_.indices_.resize(static_cast<std::size_t>(next_ - batch_.indices_.data()));
        batch_.anyTransparent_ = anyTransparent_;
    }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

    void add(Colour colour)
    {
        if (isTransparent(colour))
            anyTransparent_ = true;
        else if (next_ != end_)
            *next_++ = detail::cubeIndex(colour);
        else
            ++missed_;
    }
    // The room the colours added so far need.
    std::size_t roomNeeded() const { return static_cast<std::size_t>(next_ - batch_.indices_.data()) + missed_; }

private:
    ColourBatch& batch_;
    std::uint32_t* next_;
    std::uint32_t* end_;
    std::size_t missed_ = 0;
    bool anyTransparent_ = false;
};

// How often each colour occurs, for any number of colours in linear time.
// Up to a million the colours are collected as they come and counted once,
// grouped by their high bits. Past that (a photo has nearly a colour a
// pixel) each 24-bit colour gets a 16-bit counter (32 MiB, zeroed by the system as
// colours reach its pages), so that memory stays bounded whatever the
// picture. The counters lie in the order of a walk through the colour
// cube that keeps near colours near (their bits interleaved), so that the
// colours of a photo, which change little from pixel to pixel, meet in the
// processor's cache. A transparent colour is not counted, only noted.
// One thread adds: counters that two cores write in turn pass between
// their caches at every write, which costs more than counting on one.
class ColourTally {
public:
    ColourTally() = default;
    // A tally that may take more colours than a list holds (a picture of
    // more pixels) counts from the first, rather than list them first.
    explicit ColourTally(std::size_t mostColours)
    {
        if (mostColours > listedAtMost)
            startCounters();
    }

    void add(Colour colour)
    {
        if (isTransparent(colour)) {
            anyTransparent_ = true;
        } else if (counters_.empty()) {
            listed_.push_back(colour);
            if (listed_.size() == listedAtMost)
                startCounters();
        } else {
            countAt(detail::cubeIndex(colour));
        }
    }
    void add(const ColourBatch& batch);
    // Many colours at once (a tile's blocks), listed through a pointer held
    // in a register rather than one push at a time.
    void add(std::span<const Colour> colours);

    // Lists of up to this many colours are grouped; past it, colours are counted.
    static constexpr std::size_t listedAtMost = std::size_t{1} << 20;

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

    void startCounters();
    // Inline: a photo counts a colour a pixel.
    void countAt(std::uint32_t index) { countAt(index, counters_.counts, counters_.pageTouched.data()); }
    // countAt with the counters' addresses given: a loop holds them, since a
    // byte written through a pointer might, for all the compiler knows,
    // change the fields they are read from.
    void countAt(std::uint32_t index, std::uint16_t* counts, unsigned char* pageTouched)
    {
        std::uint16_t& counter = counts[index];
        pageTouched[index >> countersAPageShift] = 1;
        if (counter != fullCounter)
            ++counter;
        else
            countBeyondFull(index); // only a colour of more than 65 535 blocks
    }
    void countBeyondFull(std::uint32_t index);
    template <class Visit, class FewestWorthVisiting>
    void forEachCounted(Visit&& visit, FewestWorthVisiting&& fewestWorthVisiting);

    // Every colour added, until the counters are in use, and the same grouped
    // by their high bits. Grown without being filled first: every place is
    // written before it is read.
    std::vector<Colour, PixelAllocator<Colour>> listed_;
    std::vector<Colour, PixelAllocator<Colour>> grouped_;
    ColourCounters counters_;
    bool anyTransparent_ = false;
};

// The colour a table of the tallied cells takes, so that its cells of that
// colour need no attribute: the commonest (the first of commonest()). None
// when a cell is transparent (it must show the page, not the table) or there
// is no colour.
std::optional<Colour> tableColour(const std::vector<ColourCount>& commonest, bool anyTransparent);

} // namespace corvalen
