#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace corvalen {

// The grid lines along one axis of a table laid over a part of a picture:
// marked pixel positions start a grid column (or row). Answers how many grid
// columns a span of pixels covers and how wide each grid column is.
// A bit a position and a running count every 64 of them: under a fifth of
// a byte a pixel column, so that a picture a billion pixels wide and one
// high costs little beside its raster.
class GridLines {
public:
    // Positions first to end - 1; first is always a line.
    GridLines(int first, int end);

    void mark(int position)
    {
        const auto at = static_cast<std::uint64_t>(position - first_);
        marked_[at >> 6] |= std::uint64_t{1} << (at & 63);
    }
    template <bool shared>
    class GatheredMarks;
    // Marks from one thread while others mark the same lines.
    using SharedMarks = GatheredMarks<true>;
    // Marks from the one thread that marks these lines: the word being
    // gathered stays in registers, not read back from memory at every mark.
    using LocalMarks = GatheredMarks<false>;
    // Call once every line is marked, before the questions below.
    void seal();

    // Grid columns that start within from..to - 1. A span of one (most
    // blocks of a photo) needs no count.
    int linesWithin(int from, int to) const
    {
        return to - from == 1 ? static_cast<int>(marked_[wordOf(from)] >> bitOf(from) & 1) : before(to) - before(from);
    }
    int count() const { return before(end_); }
    // Whether every position is a line (every pixel column of a photo): a
    // span's lines are then its length.
    bool everyPosition() const { return count() == end_ - first_; }
    // The width of every grid column, left to right, drawn scale pixels to a
    // picture's pixel (64 bits: the widest picture at the largest scale
    // passes 2^31).
    std::vector<long long> sizes(int scale = 1) const;

private:
    std::size_t wordOf(int position) const { return static_cast<std::size_t>(position - first_) >> 6; }
    unsigned bitOf(int position) const { return static_cast<unsigned>(position - first_) & 63; }

    // Lines before the position.
    int before(int position) const
    {
        const std::size_t word = wordOf(position);
        const unsigned bit = bitOf(position);
        return counted_[word] + (bit == 0 ? 0 : bitsSet(marked_[word] & ((std::uint64_t{1} << bit) - 1)));
    }

    // std::popcount without the processor's instruction (not assumed) is a
    // library call; this is a handful of instructions, or that one.
    static int bitsSet(std::uint64_t bits)
    {
        bits -= bits >> 1 & 0x5555555555555555ull;
        bits = (bits & 0x3333333333333333ull) + (bits >> 2 & 0x3333333333333333ull);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<int>(bits * 0x0101010101010101ull >> 56);
    }

    int first_;
    int end_;
    std::vector<std::uint64_t> marked_;
    std::vector<int> counted_; // lines before each word of marked_
};

// Marks near one another (a row's blocks, left to right) gathered in a word
// that reaches the lines a word at a time, when the marks move on to another
// word and at the end. Shared, the word is added atomically, after one read
// where its marks are all there already (every column of a photo, after its
// first rows).
template <bool shared>
class GridLines::GatheredMarks {
public:
    explicit GatheredMarks(GridLines& lines) : lines_(lines), first_(lines.first_) {}
    ~GatheredMarks() { flush(); }
    GatheredMarks(const GatheredMarks&) = delete;
    GatheredMarks& operator=(const GatheredMarks&) = delete;

    void mark(int position)
    {
        const auto at = static_cast<std::uint64_t>(position - first_);
        if (at >> 6 != word_) {
            flush();
            word_ = at >> 6;
        }
        bits_ |= std::uint64_t{1} << (at & 63);
    }

private:
    void flush()
    {
        if (bits_ == 0)
            return;
        std::uint64_t* word = &lines_.marked_[word_];
        if constexpr (shared) {
            // The compiler's atomics: WebAssembly's standard library has no std::atomic_ref.
            if ((__atomic_load_n(word, __ATOMIC_RELAXED) & bits_) != bits_)
                __atomic_fetch_or(word, bits_, __ATOMIC_RELAXED);
        } else {
            *word |= bits_;
        }
        bits_ = 0;
    }

    GridLines& lines_;
    int first_; // a copy: an int written between marks might be the lines' own, for all the compiler knows
    std::size_t word_ = 0;
    std::uint64_t bits_ = 0;
};

} // namespace corvalen
