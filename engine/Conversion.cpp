#include "Conversion.h"

#include <thread>

#include "CompactTable.h"
#include "EmailTable.h"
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

// The one place where a layout becomes settings of the row pipeline.
TableOptions pipelineOptions(const TableOptions& options)
{
    TableOptions result = options;
    if (options.layout == TableLayout::exact)
        result.exactColumns = true;
    return result;
}

} // namespace

void convert(const Raster& raster, LineList& lines)
{
    LineListBuilder out(lines);
    runStages(raster, TableOptions{}, std::max(1u, std::thread::hardware_concurrency()), out);
}

void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    switch (options.layout) {
    case TableLayout::compact:
        writeCompactTable(raster, options, sink);
        return;
    case TableLayout::email:
        writeEmailTable(raster, options, sink);
        return;
    case TableLayout::classic:
    case TableLayout::exact:
        break;
    }
    JoinedTextWriter out(sink);
    runStages(raster, pipelineOptions(options), 1, out);
}

} // namespace corvalen
