#include "fit/TableMeter.h"

#include "engine/Conversion.h"

namespace corvalen {

void TableMeter::write(std::string_view bytes)
{
    static constexpr std::string_view cellStart = "<td";
    bytes_ += bytes.size();
    for (const char c : bytes) {
        if (c == cellStart[static_cast<std::size_t>(matched_)])
            ++matched_;
        else
            matched_ = c == cellStart[0] ? 1 : 0;
        if (matched_ == static_cast<int>(cellStart.size())) {
            ++cells_;
            matched_ = 0;
        }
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
