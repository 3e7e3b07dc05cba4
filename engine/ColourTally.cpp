#include "engine/ColourTally.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace corvalen {

namespace {

// Least significant half first, one stable counting pass per 12 bits of the
// 24-bit colour: two passes, with counts that stay in the processor's cache.
// sorted is the memory of the other half.
template <class Item, class ColourOf>
void radixSort(std::vector<Item>& items, std::vector<Item>& sorted, ColourOf colourOf)
{
    constexpr unsigned bits = 12;
    constexpr Colour digit = (1u << bits) - 1;
    sorted.resize(items.size());
    std::array<std::size_t, (std::size_t{1} << bits) + 1> start;
    for (unsigned shift = 0; shift < 24; shift += bits) {
        start.fill(0);
        for (const Item& item : items)
            ++start[(colourOf(item) >> shift & digit) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        for (const Item& item : items)
            sorted[start[colourOf(item) >> shift & digit]++] = item;
        items.swap(sorted);
    }
}

// Every third bit gathered back into a channel.
std::uint32_t gatheredBits(std::uint32_t bits)
{
    bits &= 0x09249249u;
    bits = (bits ^ (bits >> 2)) & 0x030C30C3u;
    bits = (bits ^ (bits >> 4)) & 0x0300F00Fu;
    bits = (bits ^ (bits >> 8)) & 0xFF0000FFu;
    bits = (bits ^ (bits >> 16)) & 0x000003FFu;
    return bits;
}

Colour colourAt(std::uint32_t index)
{
    return gatheredBits(index) | gatheredBits(index >> 1) << 8 | gatheredBits(index >> 2) << 16;
}

constexpr std::size_t colourCount = std::size_t{1} << 24;

// Commonest first, lower colours first among equals.
bool moreCommon(const ColourCount& entry, const ColourCount& than)
{
    return entry.count > than.count || (entry.count == than.count && entry.colour < than.colour);
}

// The `most` commonest of the entries offered, in a heap whose top is the
// least common kept: an entry that does not beat it costs one comparison.
class CommonestKept {
public:
    explicit CommonestKept(std::size_t most) : most_(most) {}

    void offer(const ColourCount& entry)
    {
        if (kept_.size() < most_) {
            kept_.push_back(entry);
            std::push_heap(kept_.begin(), kept_.end(), moreCommon);
        } else if (most_ > 0 && moreCommon(entry, kept_.front())) {
            std::pop_heap(kept_.begin(), kept_.end(), moreCommon);
            kept_.back() = entry;
            std::push_heap(kept_.begin(), kept_.end(), moreCommon);
        }
    }

    // False when an entry of this count would not be kept, whatever its
    // colour: most of a photo's counters are turned away without working
    // out their colour.
    bool mightKeep(std::uint32_t count) const
    {
        return kept_.size() < most_ || (most_ > 0 && count >= kept_.front().count);
    }

    std::vector<ColourCount> commonestFirst() &&
    {
        std::sort_heap(kept_.begin(), kept_.end(), moreCommon);
        return std::move(kept_);
    }

private:
    std::size_t most_;
    std::vector<ColourCount> kept_;
};

} // namespace

void ColourTally::startCounters()
{
    counters_.memory = std::make_unique<ZeroedPages>(colourCount * sizeof(std::uint16_t));
    counters_.counts = static_cast<std::uint16_t*>(counters_.memory->data());
    counters_.pageTouched.assign(colourCount >> countersAPageShift, 0);
    for (const Colour colour : std::exchange(colours_, {}))
        count(colour);
}

void ColourTally::startSharedCounting()
{
    if (counters_.empty())
        startCounters();
    shared_ = std::make_unique<SharedParts>();
}

void ColourTally::addShared(std::span<const Colour> colours, std::vector<std::uint32_t>& scratch)
{
    std::array<std::size_t, partCount + 1> start{};
    bool transparent = false;
    for (const Colour colour : colours) {
        if (isTransparent(colour))
            transparent = true;
        else
            ++start[(detail::cubeIndex(colour) >> partShift) + 1];
    }
    for (std::size_t part = 1; part <= partCount; ++part)
        start[part] += start[part - 1];
    scratch.resize(start[partCount]);
    std::array<std::size_t, partCount> next;
    std::copy_n(start.begin(), partCount, next.begin());
    for (const Colour colour : colours)
        if (!isTransparent(colour)) {
            const std::uint32_t index = detail::cubeIndex(colour);
            scratch[next[index >> partShift]++] = index;
        }
    // A part another thread is counting is left for the second round.
    std::array<bool, partCount> counted{};
    for (const bool wait : {false, true})
        for (std::size_t part = 0; part < partCount; ++part) {
            if (counted[part] || start[part] == start[part + 1])
                continue;
            std::unique_lock lock(shared_->parts[part], std::defer_lock);
            if (wait)
                lock.lock();
            else if (!lock.try_lock())
                continue;
            for (std::size_t at = start[part]; at < start[part + 1]; ++at)
                countAt(scratch[at]);
            counted[part] = true;
        }
    if (transparent) {
        const std::lock_guard lock(shared_->common);
        anyTransparent_ = true;
    }
}

void ColourTally::countBeyondFull(std::uint32_t index)
{
    const Colour colour = colourAt(index);
    std::unique_lock<std::mutex> lock;
    if (shared_)
        lock = std::unique_lock(shared_->common);
    const auto beyond = std::find_if(counters_.beyondFull.begin(), counters_.beyondFull.end(),
                                     [&](const ColourCount& entry) { return entry.colour == colour; });
    if (beyond != counters_.beyondFull.end())
        ++beyond->count;
    else
        counters_.beyondFull.push_back({colour, 1});
}

// Visits every colour counted, with its count, in no particular order;
// from the counters, only those of a count mightVisit accepts.
template <class Visit, class MightVisit>
void ColourTally::forEachCounted(Visit&& visit, MightVisit&& mightVisit)
{
    if (counters_.empty()) {
        radixSort(colours_, sorted_, [](Colour colour) { return colour; });
        // Where each run of one colour ends, into the sort's other half, found
        // without a branch a colour: a photo's runs are too short and varied
        // for the processor to guess where they end.
        const std::size_t added = colours_.size();
        std::uint32_t* runEnds = sorted_.data();
        std::size_t runs = 0;
        for (std::size_t next = 1; next < added; ++next) {
            runEnds[runs] = static_cast<std::uint32_t>(next);
            runs += colours_[next] != colours_[next - 1];
        }
        if (added > 0)
            runEnds[runs++] = static_cast<std::uint32_t>(added);
        std::uint32_t first = 0;
        for (std::size_t run = 0; run < runs; first = runEnds[run++])
            visit(ColourCount{colours_[first], runEnds[run] - first});
        return;
    }
    const std::size_t countersAPage = std::size_t{1} << countersAPageShift;
    for (std::size_t page = 0; page < counters_.pageTouched.size(); ++page) {
        if (!counters_.pageTouched[page])
            continue;
        // Four counters read at once: a photo's cube is mostly zeros.
        for (std::size_t four = page * countersAPage; four < (page + 1) * countersAPage; four += 4) {
            std::uint64_t counters;
            std::memcpy(&counters, &counters_.counts[four], sizeof counters);
            if (counters == 0)
                continue;
            for (std::size_t index = four; index < four + 4; ++index) {
                const std::uint16_t counter = counters_.counts[index];
                if (counter == 0 || (counter != fullCounter && !mightVisit(counter)))
                    continue;
                ColourCount entry{colourAt(static_cast<std::uint32_t>(index)), counter};
                if (counter == fullCounter)
                    for (const ColourCount& beyond : counters_.beyondFull)
                        entry.count += beyond.colour == entry.colour ? beyond.count : 0;
                visit(entry);
            }
        }
    }
}

std::vector<ColourCount> ColourTally::commonest(std::size_t most)
{
    CommonestKept kept(most);
    forEachCounted([&](const ColourCount& entry) { kept.offer(entry); },
                   [&](std::uint32_t count) { return kept.mightKeep(count); });
    colours_.clear();
    counters_ = {};
    shared_.reset();
    anyTransparent_ = false;
    return std::move(kept).commonestFirst();
}

std::optional<Colour> tableColour(const std::vector<ColourCount>& commonest, bool anyTransparent)
{
    if (anyTransparent || commonest.empty())
        return std::nullopt;
    return commonest.front().colour;
}

} // namespace corvalen
