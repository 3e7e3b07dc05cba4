#include "convert/ConversionService.h"

#include <chrono>
#include <memory>

#include "engine/Conversion.h"
#include "fit/BudgetSearch.h"
#include "fit/ColourQuantiser.h"
#include "fit/TableMeter.h"
#if CORVALEN_CONCURRENT_DECODE
#include "input/ConcurrentDecode.h"
#endif
#include "input/PictureLoader.h"
#include "input/PictureExtension.h"
#include "input/PictureFormats.h"

namespace corvalen::convert {

namespace {

// What a decoder tells, handed on to the reader and told to the listener.
class TellingRows final : public RowsDecoded {
public:
    TellingRows(RowsDecoded* next, ConversionListener* listener) : next_(next), listener_(listener) {}

    void sized(const Raster& raster) override
    {
        height_ = raster.height();
        if (next_)
            next_->sized(raster);
    }
    void decoded(int rows) override
    {
        if (next_)
            next_->decoded(rows);
        if (listener_)
            listener_->rowsDecoded(rows, height_);
    }
    void cutShort(int wholeRows) override
    {
        wholeRowsOfCut_ = wholeRows;
        if (next_)
            next_->cutShort(wholeRows);
    }
    std::optional<int> wholeRowsOfCut() const { return wholeRowsOfCut_; }

private:
    RowsDecoded* next_;
    ConversionListener* listener_;
    int height_ = 0;
    std::optional<int> wholeRowsOfCut_;
};

// The picture to convert, however it came: a file decoded on a thread of its
// own, bytes decoded here, or a raster decoded already.
class DecodedPicture {
public:
    DecodedPicture(const ConversionRequest& request, ConversionListener* listener)
        : request_(request), listener_(listener)
    {
    }

    // False when the picture is of no kind the system reads.
    bool start()
    {
        if (const auto* finished = std::get_if<FinishedRaster>(&request_.picture)) {
            finished_ = finished->raster;
            return true;
        }
        const DecodeOptions options{request_.background, request_.maxPixels};
        if (const auto* memory = std::get_if<PictureInMemory>(&request_.picture)) {
            const PictureKind kind =
                memory->extension ? pictureKindFor(*memory->extension) : pictureKindOf(memory->bytes);
            if (kind == PictureKind::none)
                return false;
            TellingRows told(nullptr, listener_);
            decodePictureBytes(decoded_, memory->bytes, kind, options, &told);
            wholeRowsOfCut_ = told.wholeRowsOfCut();
            finished_ = &decoded_;
            return true;
        }
        return startFile(std::get<PictureFile>(request_.picture).path, options);
    }

#if CORVALEN_CONCURRENT_DECODE
    const Raster& raster() const { return finished_ ? *finished_ : decode_->raster(); }
    bool stillDecoding() const { return decode_ != nullptr; }
    // The rows as they are decoded; the picture itself once finished.
    RowSource rows() const
    {
        if (!decode_)
            return RowSource(raster());
        return RowSource(raster(), [this](int rows) { return decode_->awaitRows(rows); });
    }
    void awaitWhole()
    {
        if (decode_)
            decode_->awaitRows(raster().height());
    }
    std::optional<int> wholeRowsOfCut() const { return decode_ ? decode_->wholeRowsOfCut() : wholeRowsOfCut_; }

private:
    // The file is decoded on a thread of its own; its size is known on return.
    bool startFile(const std::string& path, const DecodeOptions& options)
    {
        decode_ = std::make_unique<ConcurrentDecode>([this, path, options](Raster& raster, RowsDecoded& reader) {
            TellingRows told(&reader, listener_);
            return loadPicture(raster, path, pictureExtension(path), options, &told);
        });
        return decode_->awaitSize();
    }
#else
    const Raster& raster() const { return *finished_; }
    bool stillDecoding() const { return false; }
    RowSource rows() const { return RowSource(raster()); }
    void awaitWhole() {}
    std::optional<int> wholeRowsOfCut() const { return wholeRowsOfCut_; }

private:
    // Without threads the file is decoded whole first.
    bool startFile(const std::string& path, const DecodeOptions& options)
    {
        TellingRows told(nullptr, listener_);
        if (!loadPicture(decoded_, path, pictureExtension(path), options, &told))
            return false;
        wholeRowsOfCut_ = told.wholeRowsOfCut();
        finished_ = &decoded_;
        return true;
    }
#endif

    const ConversionRequest& request_;
    ConversionListener* listener_;
    const Raster* finished_ = nullptr;
    Raster decoded_;
    std::optional<int> wholeRowsOfCut_;
#if CORVALEN_CONCURRENT_DECODE
    std::unique_ptr<ConcurrentDecode> decode_; // last: its thread reads the members above
#endif
};

// The classic table draws transparent pixels in the colour they keep; the
// other layouts show the page through them.
TransparentPixels transparentIn(TableLayout layout)
{
    return layout == TableLayout::classic ? TransparentPixels::drawnAsClassic : TransparentPixels::showThePage;
}

BudgetFit fitted(const Raster& picture, const ConversionRequest& request, ConversionListener* listener)
{
    FitProgress progress;
    if (listener)
        progress = [listener](int done, int total) { listener->stagesFitted(done, total); };
    try {
        return fitOrKeep(picture, request.table, request.maxBytes, progress);
    } catch (const Error& error) {
        if (error.kind() == ErrorKind::tooLarge)
            throw BudgetNotMet(error);
        throw;
    }
}

} // namespace

BudgetOutcome budgetOutcome(const Raster& original, const BudgetFit& fit, TableLayout layout, std::uint64_t maxBytes)
{
    const TransparentPixels transparent = transparentIn(layout);
    const std::uint64_t originalColours = countColours(original, transparent);
    const std::uint64_t colours = fit.changed() ? countColours(fit.picture, transparent) : originalColours;
    return {maxBytes,         originalColours,        colours,
            fit.scaleEighths, fit.closeness,          fit.changed(),
            fit.inBlocks,     fit.smallestBlock.width, fit.smallestBlock.height,
            fit.bytes};
}

std::optional<ConversionOutcome> convertPicture(const ConversionRequest& request, HtmlTarget& target,
                                                ConversionListener* listener)
{
    const auto start = std::chrono::steady_clock::now();
    DecodedPicture picture(request, listener);
    if (!picture.start())
        return std::nullopt;
    const Raster& original = picture.raster();
    // A budget needs the whole picture first.
    const bool whileDecoding = picture.stillDecoding() && request.maxBytes == 0 && target.takesTextWhileDecoding();
    if (!whileDecoding)
        picture.awaitWhole();

    std::optional<BudgetFit> fit;
    if (request.maxBytes > 0)
        fit = fitted(original, request, listener);
    const Raster& written = fit ? fit->drawn(original) : original;
    const RowSource source = whileDecoding ? picture.rows() : RowSource(written);
    RowsEncoded rowsEncoded;
    if (listener)
        rowsEncoded = [listener, height = written.height()](int rows) { listener->rowsEncoded(rows, height); };

    // Counting cells looks at every byte: only for the report.
    TableMeter meter;
    target.write([&](ByteSink& sink) {
        if (request.report)
            meter = TableMeter(&sink);
        writeTable(source, request.table, request.report ? static_cast<ByteSink&>(meter) : sink, rowsEncoded);
        // A table without rows to read has not waited for the decoder's end.
        picture.awaitWhole();
    });

    ConversionOutcome outcome;
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    outcome.layout = request.table.layout();
    outcome.scale = request.table.scale();
    outcome.width = written.width();
    outcome.height = written.height();
    if (fit && (fit->changed() || request.report))
        outcome.budget = budgetOutcome(original, *fit, request.table.layout(), request.maxBytes);
    if (request.report) {
        outcome.colours =
            outcome.budget ? outcome.budget->colours : countColours(written, transparentIn(request.table.layout()));
        outcome.cells = meter.cells();
        outcome.bytes = meter.bytes();
    }
    outcome.wholeRowsOfCut = picture.wholeRowsOfCut();
    outcome.pictureHeight = original.height();
    return outcome;
}

} // namespace corvalen::convert
