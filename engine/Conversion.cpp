#include "Conversion.h"

#include "RowEncoder.h"
#include "TableBody.h"

namespace corvalen {

namespace {

void writeLine(std::string_view text, ByteSink& sink)
{
    sink.write(text);
    sink.write(lineBreak);
}

} // namespace

void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    writeLine(tableHeadLine(raster.width(), raster.height()), sink);
    if (options.exactColumns) {
        writeColumnGroup(raster.width(), sink);
        sink.write(lineBreak);
    }
    writeTableBody(raster, options, sink);
    writeLine(tableFootLine(), sink);
}

} // namespace corvalen
