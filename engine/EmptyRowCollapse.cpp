/*
 * Streams lines into a LinePartSink, appending each line to the open one when that ends and this
 * starts with emptyRow, and otherwise ending the open line first.
 */
#include "EmptyRowCollapse.h"

#include "RowMerge.h"

namespace corvalen {

void EmptyRowCollapse::line(std::string&& text)
{
    const std::string_view view = text;
    const bool joins = lineOpen_ && openEndsWithEmptyRow_ && view.starts_with(emptyRow);
    if (lineOpen_ && !joins)
        out_.endLine();
    openEndsWithEmptyRow_ = view.ends_with(emptyRow);
    lineOpen_ = true;
    out_.append(std::move(text));
}

void EmptyRowCollapse::finish()
{
    if (lineOpen_)
        out_.endLine();
    lineOpen_ = false;
}

void collapseEmptyRows(LineList& lines)
{
    // The list is emptied first so that the builder writes the joined lines back into it.
    std::vector<std::string> input = lines.release();
    LineListBuilder out(lines);
    EmptyRowCollapse collapse(out);
    feedLines(std::move(input), collapse);
}

} // namespace corvalen
