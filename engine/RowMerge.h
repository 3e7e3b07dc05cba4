#pragma once

#include <cstddef>
#include <string>

#include "LineSinks.h"

namespace corvalen {

inline constexpr const char* emptyRow = "<tr></tr>";

// Row merging as a stage: every block of identical consecutive lines becomes
// its first line, with rowspan on every cell opening, followed by empty rows.
// Compares each pair of neighbouring lines once and holds one line at a time.
class RowMerge final : public LineConsumer {
public:
    explicit RowMerge(LineConsumer& next, std::size_t maxBlock = 0) : next_(next), maxBlock_(maxBlock) {}

    void line(std::string&& text) override;
    void finish() override;

private:
    void flushBlock();

    LineConsumer& next_;
    std::size_t maxBlock_; // 0: unlimited
    std::string first_;
    std::size_t run_ = 0;
};

// Merges a whole list in place.
void mergeRows(LineList& lines);

} // namespace corvalen
