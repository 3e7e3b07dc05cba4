#include "engine/TableBody.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "engine/HeldCores.h"
#include "engine/OrderedBatches.h"
#include "engine/RowBlocks.h"
#include "engine/RowEncoder.h"

namespace corvalen {

namespace {

constexpr std::string_view emptyRow = "<tr></tr>";

// Pixels of block rows a batch encodes: with the most slots in flight the
// text held stays within a few tens of megabytes. A wider row is streamed.
constexpr std::size_t batchPixels = 1 << 16;
constexpr std::size_t maxBlocksPerBatch = 1 << 14;
constexpr std::size_t maxSlots = 12;

// The first rows of some blocks, each encoded with its line break.
struct RowBatch {
    std::vector<RowBlock> blocks;
    std::vector<std::size_t> textEnds; // where each block's line ends in text
    std::unique_ptr<char[]> text;
    std::size_t capacity = 0;
    std::vector<Colour> classicRow; // a row without its transparency flags
};

class TableBody {
public:
    TableBody(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
        : raster_(source.raster()), exactColumns_(drawsExactColumns(options.layout())), rowsEncoded_(rowsEncoded),
          sink_(sink), classicColours_(options.layout() == TableLayout::classic && raster_.mayHoldTransparency()),
          blocks_(raster_, exactColumns_ ? static_cast<std::size_t>(htmlMaxRowspan) : 0, classicColours_,
                  source.rowWaiter())
    {
    }

    void write()
    {
        const std::size_t width = static_cast<std::size_t>(raster_.width());
        if (width == 0) {
            // Rows without cells are all empty rows, and they all gather on one line.
            if (raster_.height() > 0) {
                writeEmptyRows(static_cast<std::size_t>(raster_.height()));
                told(raster_.height());
            }
        } else if (width > batchPixels) {
            writeStreamed();
        } else {
            writeBatched(width);
        }
    }

private:
    void writeEmptyRows(std::size_t count)
    {
        writeRepeated(emptyRow, count, sink_);
        sink_.write(lineBreak);
    }

    // The classic layout draws a transparent pixel as the colour it keeps;
    // only a picture that may hold one pays for a copy of each row.
    std::span<const Colour> rowAsDrawn(int y, std::vector<Colour>& classicRow) const
    {
        const std::span<const Colour> row = raster_.row(y);
        if (!classicColours_)
            return row;
        classicRow.resize(row.size());
        std::transform(row.begin(), row.end(), classicRow.begin(), [](Colour colour) { return colour & opaqueBits; });
        return classicRow;
    }

    void told(int rows) const
    {
        if (rowsEncoded_)
            rowsEncoded_(rows);
    }

    void endBlock(const RowBlock& block)
    {
        if (block.rows > 1)
            writeEmptyRows(block.rows - 1);
        told(block.firstRow + static_cast<int>(block.rows));
    }

    // Rows too wide for a batch, one at a time straight into the sink.
    void writeStreamed()
    {
        std::vector<Colour> classicRow;
        while (const std::optional<RowBlock> block = sink_.full() ? std::nullopt : blocks_.next()) {
            streamRowLine(rowAsDrawn(block->firstRow, classicRow), block->rows, exactColumns_, sink_);
            sink_.write(lineBreak);
            endBlock(*block);
        }
    }

    void writeBatched(std::size_t width)
    {
        const std::size_t blocksPerBatch = std::clamp<std::size_t>(batchPixels / width, 1, maxBlocksPerBatch);
        const std::size_t pixels = width * static_cast<std::size_t>(raster_.height());
        // Only cores that no other conversion holds take a helper.
        const HeldCores held(pixels <= batchPixels ? 0 : HeldCores::engineHelpers());
        const unsigned helpers = held.count();
        OrderedBatches<RowBatch> batches(
            std::min<std::size_t>(2 * (helpers + 1) + 1, maxSlots),
            [&](RowBatch& batch) { return plan(batch, blocksPerBatch); },
            [&](RowBatch& batch) { encode(batch, width); }, [&](RowBatch& batch) { writeBatch(batch); });
        batches.run(helpers);
    }

    bool plan(RowBatch& batch, std::size_t blocksPerBatch)
    {
        batch.blocks.clear();
        if (sinkFull_)
            return false;
        while (batch.blocks.size() < blocksPerBatch) {
            const std::optional<RowBlock> block = blocks_.next();
            if (!block)
                break;
            batch.blocks.push_back(*block);
        }
        return !batch.blocks.empty();
    }

    void encode(RowBatch& batch, std::size_t width) const
    {
        const std::size_t needed = batch.blocks.size() * (maxRowLineLength(width) + lineBreak.size());
        if (batch.capacity < needed) {
            batch.text.reset(new char[needed]); // left uninitialised: every byte used is written first
            batch.capacity = needed;
        }
        batch.textEnds.clear();
        char* out = batch.text.get();
        for (const RowBlock& block : batch.blocks) {
            out = writeRowLine(rowAsDrawn(block.firstRow, batch.classicRow), block.rows, exactColumns_, out);
            out = std::copy(lineBreak.begin(), lineBreak.end(), out);
            batch.textEnds.push_back(static_cast<std::size_t>(out - batch.text.get()));
        }
    }

    // Lines of single rows go out together; a merged block's empty rows follow its first line.
    void writeBatch(const RowBatch& batch)
    {
        std::size_t written = 0;
        for (std::size_t i = 0; i < batch.blocks.size(); ++i) {
            const RowBlock& block = batch.blocks[i];
            const bool last = i + 1 == batch.blocks.size();
            if (block.rows > 1 || last) {
                sink_.write({batch.text.get() + written, batch.textEnds[i] - written});
                written = batch.textEnds[i];
                endBlock(block);
                sinkFull_ = sink_.full();
            } else if (rowsEncoded_) {
                told(block.firstRow + 1);
            }
        }
    }

    const Raster& raster_;
    bool exactColumns_;
    const RowsEncoded& rowsEncoded_;
    ByteSink& sink_;
    bool classicColours_;
    RowBlocks blocks_;
    // Whether the sink wants no more, asked by the thread that writes to it
    // and read by the batches' plan on any thread.
    std::atomic<bool> sinkFull_ = false;
};

} // namespace

void writeTableBody(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    TableBody(source, options, sink, rowsEncoded).write();
}

} // namespace corvalen
