#include "fit/TableMeter.h"

#include <bit>
#include <cstring>

#include "engine/Conversion.h"

namespace corvalen {

namespace {

constexpr std::string_view cellStart = "<td";

std::uint64_t eightBytesAt(const char* at)
{
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The top bit of every byte of the word that equals the given one.
std::uint64_t bytesEqual(std::uint64_t word, char wanted)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t differing = word ^ (0x0101010101010101u * static_cast<unsigned char>(wanted));
    return ~(((differing & low7) + low7) | differing | low7);
}

// The "<td" that start in the text and end within it, eight places at a
// time without a branch: a table has one every twenty bytes or so, too often
// for a search to pay.
std::uint64_t cellStartsIn(std::string_view text)
{
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + 8 + cellStart.size() - 1 <= text.size(); at += 8) {
        const char* const from = text.data() + at;
        found += static_cast<std::uint64_t>(std::popcount(bytesEqual(eightBytesAt(from), cellStart[0]) &
                                                          bytesEqual(eightBytesAt(from + 1), cellStart[1]) &
                                                          bytesEqual(eightBytesAt(from + 2), cellStart[2])));
    }
    for (; at + cellStart.size() <= text.size(); ++at)
        found += text.substr(at, cellStart.size()) == cellStart ? 1 : 0;
    return found;
}

} // namespace

void TableMeter::write(std::string_view bytes)
{
    bytes_ += bytes.size();
    // A "<td" the last write began.
    std::size_t at = 0;
    while (matched_ > 0 && at < bytes.size()) {
        if (bytes[at] != cellStart[static_cast<std::size_t>(matched_)]) {
            matched_ = 0; // the byte may begin one itself: it is counted below
            break;
        }
        ++at;
        if (++matched_ == static_cast<int>(cellStart.size())) {
            ++cells_;
            matched_ = 0;
        }
    }
    if (matched_ == 0) {
        cells_ += cellStartsIn(bytes.substr(at));
        if (bytes.ends_with(cellStart.substr(0, 2)))
            matched_ = 2;
        else if (bytes.ends_with(cellStart.substr(0, 1)))
            matched_ = 1;
    }
    if (next_ != nullptr)
        next_->write(bytes);
}

namespace {

class LimitedCounter final : public ByteSink {
public:
    explicit LimitedCounter(std::uint64_t limit) : limit_(limit) {}
    void write(std::string_view bytes) override { count_ += bytes.size(); }
    bool full() const override { return count_ > limit_; }
    std::uint64_t count() const { return count_; }

private:
    std::uint64_t limit_;
    std::uint64_t count_ = 0;
};

} // namespace

std::optional<std::uint64_t> tableBytesWithin(const Raster& picture, const TableOptions& options, std::uint64_t limit)
{
    LimitedCounter counter(limit);
    writeTable(picture, options, counter);
    if (counter.full())
        return std::nullopt;
    return counter.count();
}

} // namespace corvalen
