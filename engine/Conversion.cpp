#include "engine/Conversion.h"

#include "engine/CompactTable.h"
#include "engine/EmailTable.h"
#include "engine/HtmlStream.h"
#include "engine/ImageLabel.h"
#include "engine/RowEncoder.h"
#include "engine/TableBody.h"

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

void writeRowPipelineTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    const TableOptions rows = pipelineOptions(options);
    const long long scale = options.scale;
    writeLine(tableHeadLine(raster.width() * scale, raster.height() * scale, rows.exactColumns,
                            options.layout != TableLayout::classic),
              sink);
    if (rows.exactColumns) {
        writeColumnGroup(raster.width(), options.scale, sink);
        sink.write(lineBreak);
    }
    writeTableBody(raster, rows, sink);
    writeLine(tableFootLine(), sink);
}

// The compact and email layouts look at the whole picture before their first line.
void awaitWholeRaster(const Raster& raster, const TableOptions& options)
{
    if (options.awaitRows && raster.height() > 0)
        options.awaitRows(raster.height());
}

void writeLayout(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    switch (options.layout) {
    case TableLayout::compact:
        awaitWholeRaster(raster, options);
        return writeCompactTable(raster, options, sink);
    case TableLayout::email:
        awaitWholeRaster(raster, options);
        return writeEmailTable(raster, options, sink);
    case TableLayout::classic:
    case TableLayout::exact:
        return writeRowPipelineTable(raster, options, sink);
    }
}

} // namespace

void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    if (options.alt.empty())
        return writeLayout(raster, options, sink);
    {
        HtmlStream start(sink, options.layout == TableLayout::email ? emailMaxLineLength : noLineLimit);
        for (const std::string& piece : imageBlockStart(options.alt))
            start.piece(piece);
        start.endLine();
        start.flush();
    }
    writeLayout(raster, options, sink);
    writeLine(imageBlockEnd, sink);
}

} // namespace corvalen
