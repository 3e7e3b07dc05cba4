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

void writeRowPipelineTable(const RowSource& source, const TableOptions& options, ByteSink& sink,
                           const RowsEncoded& rowsEncoded)
{
    const Raster& raster = source.raster();
    const bool exactColumns = drawsExactColumns(options.layout());
    const long long scale = options.scale();
    writeLine(tableHeadLine(raster.width() * scale, raster.height() * scale, exactColumns,
                            options.layout() != TableLayout::classic, options.darkGuard()),
              sink);
    if (exactColumns) {
        writeColumnGroup(raster.width(), options.scale(), sink);
        sink.write(lineBreak);
    }
    writeTableBody(source, options, sink, rowsEncoded);
    writeLine(tableFootLine(), sink);
}

// The email layout looks at the whole picture before its first line.
void awaitWholeRaster(const RowSource& source)
{
    if (!source.finished() && source.raster().height() > 0)
        source.awaitRows(source.raster().height());
}

void writeLayout(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    switch (options.layout()) {
    case TableLayout::compact:
        return writeCompactTable(source, options, sink, rowsEncoded);
    case TableLayout::email:
        awaitWholeRaster(source);
        return writeEmailTable(source.raster(), options, sink, rowsEncoded);
    case TableLayout::classic:
    case TableLayout::exact:
        return writeRowPipelineTable(source, options, sink, rowsEncoded);
    }
}

} // namespace

void writeTable(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    if (options.alt().empty())
        return writeLayout(source, options, sink, rowsEncoded);
    {
        HtmlStream start(sink, options.layout() == TableLayout::email ? emailMaxLineLength : noLineLimit);
        for (const std::string& piece : imageBlockStart(options.alt()))
            start.piece(piece);
        start.endLine();
        start.flush();
    }
    writeLayout(source, options, sink, rowsEncoded);
    writeLine(imageBlockEnd, sink);
}

} // namespace corvalen
