#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/CompactSurvey.h"
#include "picture/Colour.h"

// How the compact layout's cells and rows say their colours and heights:
// classes of a style block scoped to the table where they pay, the table's
// own colour, the commonest row height as a rule.
namespace corvalen::compact {

// A rule takes some 30 bytes and a class saves at most 8 on a cell: a colour
// of fewer cells never has one.
constexpr std::uint32_t fewestCellsThatPay = 4;

// Names of one or two characters: longer ones save little, and a small set
// of classes keeps the lookup of every cell's class in the cache.
constexpr std::size_t mostClasses = 26 * 37;

// The colours that may get a class: the commonest, the table's own among
// them, and some over, since a colour of five cells or fewer may not pay.
constexpr std::size_t coloursConsidered = 4 * mostClasses + 1;

// The colours that have a class, in a small open-addressed table: every cell
// asks, and in a photo nearly every answer is no, which a bit a hash value
// (8 KiB) gives without a search whose length the processor cannot guess.
class ColourClasses {
public:
    ColourClasses() : slots_(slotCount, noClass) {}

    std::size_t size() const { return names_.size(); }
    void add(Colour colour, std::string name)
    {
        std::size_t slot = firstSlot(colour);
        while (slots_[slot] != noClass)
            slot = (slot + 1) % slotCount;
        slots_[slot] = static_cast<std::uint32_t>(names_.size());
        colours_.push_back(colour);
        names_.push_back(std::move(name));
        const std::uint32_t bit = presenceBit(colour);
        present_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    void clear() { *this = ColourClasses(); }
    // The colour's class name, or none.
    const std::string* find(Colour colour) const
    {
        const std::uint32_t bit = presenceBit(colour);
        if ((present_[bit >> 6] >> (bit & 63) & 1) == 0)
            return nullptr;
        for (std::size_t slot = firstSlot(colour); slots_[slot] != noClass; slot = (slot + 1) % slotCount)
            if (colours_[slots_[slot]] == colour)
                return &names_[slots_[slot]];
        return nullptr;
    }

private:
    static constexpr std::size_t slotCount = 2048; // over twice mostClasses: short probes
    static constexpr std::uint32_t noClass = 0xFFFFFFFFu;
    static std::size_t firstSlot(Colour colour) { return (colour * 2654435761u) >> 21; }
    static std::uint32_t presenceBit(Colour colour) { return (colour * 0x85EBCA6Bu) >> 16; }

    std::vector<std::uint32_t> slots_; // index into colours_ and names_
    std::vector<Colour> colours_;
    std::vector<std::string> names_;
    std::array<std::uint64_t, 1024> present_{}; // a bit a presenceBit value
};

// How every cell and row says its colour and height.
struct Styling {
    std::string tableClass;
    // The table's colour, which shows through every cell that names none;
    // none when the picture has transparent cells, so they show the page.
    std::optional<Colour> ground;
    ColourClasses classOf;
    std::string rules;
    long long rowHeight = 0; // of rows that say none; 0 when every row says its own
};

// The styling that makes the table smallest, its class named after the
// picture and its rules.
Styling chooseStyling(const Survey& survey, int scale);

} // namespace corvalen::compact
