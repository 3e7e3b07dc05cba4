#include "Conversion.h"

#include "CompactTable.h"
#include "EmailTable.h"
#include "RowEncoder.h"
#include "TableBody.h"

namespace corvalen {

namespace {

void writeLine(std::string_view text, ByteSink& sink)
{
    sink.write(text);
    sink.write(lineBreak);
}

// The one place where a layout becomes settings of the row pipeline.
TableOptions pipelineOptions(const TableOptions& options)
{
    TableOptions result = options;
    if (options.layout == TableLayout::exact)
        result.exactColumns = true;
    return result;
}

// The compact and email layouts look at the whole picture before their first line.
void awaitWholeRaster(const Raster& raster, const TableOptions& options)
{
    if (options.awaitRows && raster.height() > 0)
        options.awaitRows(raster.height());
}

} // namespace

void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    switch (options.layout) {
    case TableLayout::compact:
        awaitWholeRaster(raster, options);
        writeCompactTable(raster, options, sink);
        return;
    case TableLayout::email:
        awaitWholeRaster(raster, options);
        writeEmailTable(raster, options, sink);
        return;
    case TableLayout::classic:
    case TableLayout::exact:
        break;
    }
    const TableOptions rows = pipelineOptions(options);
    writeLine(tableHeadLine(raster.width(), raster.height(), rows.exactColumns), sink);
    if (rows.exactColumns) {
        writeColumnGroup(raster.width(), sink);
        sink.write(lineBreak);
    }
    writeTableBody(raster, rows, sink);
    writeLine(tableFootLine(), sink);
}

} // namespace corvalen
