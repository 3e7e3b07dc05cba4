#include "Conversion.h"

#include <thread>

#include "EmptyRowCollapse.h"
#include "RowEncoder.h"
#include "RowMerge.h"

namespace corvalen {

namespace {

void runStages(const Raster& raster, const TableOptions& options, unsigned threads, LinePartSink& out)
{
    EmptyRowCollapse collapse(out);
    RowMerge merge(collapse, options.exactColumns ? htmlMaxRowspan : 0);
    encodeRows(raster, options, threads, merge);
    merge.finish();
}

} // namespace

void convert(const Raster& raster, LineList& lines)
{
    LineListBuilder out(lines);
    runStages(raster, TableOptions{}, std::max(1u, std::thread::hardware_concurrency()), out);
}

void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    JoinedTextWriter out(sink);
    runStages(raster, options, 1, out);
}

} // namespace corvalen
