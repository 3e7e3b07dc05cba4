#pragma once

#include "LineSinks.h"

namespace corvalen {

// Collapse as a stage: joins a line onto the one before it whenever that one
// ends with an empty row and this one starts with one, which is the fixed
// point that repeated pairwise joining reaches, in one pass. Remembers only
// whether the open line ends with an empty row.
class EmptyRowCollapse final : public LineConsumer {
public:
    explicit EmptyRowCollapse(LinePartSink& out) : out_(out) {}

    void line(std::string&& text) override;
    void finish() override;

private:
    LinePartSink& out_;
    bool lineOpen_ = false;
    bool openEndsWithEmptyRow_ = false;
};

// Collapses a whole list in place.
void collapseEmptyRows(LineList& lines);

} // namespace corvalen
