#include "fit/TableMeter.h"

#include "engine/Conversion.h"

namespace corvalen {

void TableMeter::write(std::string_view bytes)
{
    static constexpr std::string_view cellStart = "<td";
    bytes_ += bytes.size();
    // A "<td" the last write began.
    std::size_t at = 0;
    while (matched_ > 0 && at < bytes.size()) {
        if (bytes[at] != cellStart[static_cast<std::size_t>(matched_)]) {
            matched_ = 0; // the byte may begin one itself: it is searched below
            break;
        }
        ++at;
        if (++matched_ == static_cast<int>(cellStart.size())) {
            ++cells_;
            matched_ = 0;
        }
    }
    if (matched_ == 0) {
        // A search, not a look at every byte: tables run to hundreds of megabytes.
        for (at = bytes.find(cellStart, at); at != std::string_view::npos; at = bytes.find(cellStart, at + cellStart.size()))
            ++cells_;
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
