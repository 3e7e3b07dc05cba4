#include "RowMerge.h"

#include "ReplStr.h"

namespace corvalen {

void RowMerge::line(std::string&& text)
{
    const bool blockFull = maxBlock_ != 0 && run_ == maxBlock_;
    if (run_ > 0 && !blockFull && text == first_) {
        ++run_;
        return;
    }
    flushBlock();
    first_ = std::move(text);
    run_ = 1;
}

void RowMerge::finish()
{
    flushBlock();
    next_.finish();
}

void RowMerge::flushBlock()
{
    if (run_ == 0)
        return;
    if (run_ == 1) {
        next_.line(std::move(first_));
    } else {
        const std::string prefix = "<td rowspan=\"" + std::to_string(run_) + "\" ";
        next_.line(ReplStr(first_, "<td ", prefix));
        for (std::size_t i = 1; i < run_; ++i)
            next_.line(emptyRow);
    }
    first_.clear();
    run_ = 0;
}

void mergeRows(LineList& lines)
{
    std::vector<std::string> input = lines.release();
    LineListAppender out(lines);
    RowMerge merge(out);
    feedLines(std::move(input), merge);
}

} // namespace corvalen
