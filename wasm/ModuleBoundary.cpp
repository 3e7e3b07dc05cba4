// The WebAssembly module's boundary: JS hands over a picture (a file's bytes
// or RGBA pixels) and options it has checked; the HTML goes out to a JS
// function in pieces, and the report, or the error's kind and message, comes
// back as a plain object. No C++ exception crosses into JS: embind would hand
// it over as an opaque WebAssembly.Exception.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/ConverterMessages.h"
#include "cli/LayoutNames.h"
#include "cli/PictureReport.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "engine/Conversion.h"
#include "fit/BudgetSearch.h"
#include "fit/ColourQuantiser.h"
#include "fit/TableMeter.h"
#include "input/Compositing.h"
#include "input/PictureLoader.h"
#include "input/PictureSignature.h"
#include "input/RowsDecoded.h"
#include "input/PixelLimit.h"
#include "wasm/JsSink.h"

namespace corvalen::wasm {

using emscripten::val;

namespace {

// The options as the package's JS checked them (see npm/lib/options.cjs).
struct Request {
    TableOptions table;
    DecodeOptions decode;
    std::string layoutName;
    std::uint64_t maxBytes = 0;  // 0: no budget
    std::uint64_t maxPixels = 0; // 0: the built-in limit
    bool sniff = true;           // the kind told by the picture's first bytes
    std::string extension;       // else by this, as the converter tells it by the file name's
};

Request requestFrom(const val& options)
{
    Request request;
    request.layoutName = options["layout"].as<std::string>();
    request.table = TableOptions::checked(cli::layoutNamed(request.layoutName).value_or(TableLayout::classic),
                                          options["scale"].as<int>(), options["alt"].as<std::string>());
    if (const val background = options["background"]; background.isNumber())
        request.decode.background = background.as<Colour>();
    request.maxBytes = static_cast<std::uint64_t>(options["maxBytes"].as<double>());
    request.maxPixels = static_cast<std::uint64_t>(options["maxPixels"].as<double>());
    request.sniff = options["sniff"].as<bool>();
    request.extension = options["extension"].as<std::string>();
    return request;
}

// The bytes of a JS Uint8Array copied into the module's memory in one go.
std::vector<std::uint8_t> bytesOf(const val& array)
{
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

// RGBA pixels, four bytes each, top row first, treated as a PNG's: alpha 0
// transparent, others onto white, or all onto the background when given.
Raster rasterFromRgba(const val& picture, const DecodeOptions& options)
{
    // Whole numbers that JS checked; 64-bit integers would need BigInt.
    const auto width = static_cast<std::uint64_t>(picture["width"].as<double>());
    const auto height = static_cast<std::uint64_t>(picture["height"].as<double>());
    Raster raster = allocateRaster(width, height);
    const std::vector<std::uint8_t> rgba = bytesOf(picture["data"]);
    for (int y = 0; y < raster.height(); ++y) {
        const std::uint8_t* pixel = rgba.data() + static_cast<std::size_t>(y) * raster.width() * 4;
        for (Colour& colour : raster.row(y)) {
            colour = compositeRgba(pixel, options);
            pixel += 4;
        }
    }
    // Composited pixels carry their own flag; the raster is told once.
    raster.noteTransparency();
    return raster;
}

// What a decoder tells besides the pixels: a picture cut short.
class CutShort final : public RowsDecoded {
public:
    void sized(const Raster&) override {}
    void decoded(int) override {}
    void cutShort(int wholeRows) override { wholeRows_ = wholeRows; }
    std::optional<int> wholeRows() const { return wholeRows_; }

private:
    std::optional<int> wholeRows_;
};

Raster decodedPicture(const val& input, const Request& request, CutShort& cut)
{
    lowerPixelLimit(request.maxPixels == 0 ? maxPicturePixels : request.maxPixels);
    if (!input["data"].isUndefined())
        return rasterFromRgba(input, request.decode);
    const std::vector<std::uint8_t> bytes = bytesOf(input);
    const PictureKind kind = request.sniff ? pictureKindOf(bytes) : pictureKindFor(request.extension);
    if (kind == PictureKind::none)
        throw Error(cli::notAPicture);
    Raster raster;
    decodePictureBytes(raster, bytes, kind, request.decode, &cut);
    return raster;
}

// The budget's outcome as the converter reports it; "cannotFit" when none fits.
struct CannotFit : Error {
    explicit CannotFit(const Error& error) : Error(error) {}
};

std::optional<BudgetFit> fitted(const Raster& picture, const Request& request)
{
    if (request.maxBytes == 0)
        return std::nullopt;
    try {
        return fitToBudget(picture, request.table, request.maxBytes);
    } catch (const Error& error) {
        if (error.kind() == ErrorKind::tooLarge)
            throw CannotFit(error);
        throw;
    }
}

val budgetObject(const cli::BudgetOutcome& budget)
{
    val object = val::object();
    object.set("maxBytes", static_cast<double>(budget.maxBytes));
    object.set("originalColours", static_cast<double>(budget.originalColours));
    object.set("colours", static_cast<double>(budget.colours));
    object.set("scalePercent", budget.scaleEighths * 12.5);
    object.set("psnr", budget.closeness);
    object.set("changed", budget.changed);
    return object;
}

// What --report prints, as an object, with the converter's line and note.
val reportOf(const Request& request, const Raster& original, const std::optional<BudgetFit>& fit,
             const TableMeter& meter, const CutShort& cut)
{
    const Raster& written = fit ? fit->picture : original;
    // The classic table draws transparent pixels in the colour they keep.
    const TransparentPixels transparent = request.table.layout() == TableLayout::classic
                                              ? TransparentPixels::drawnAsClassic
                                              : TransparentPixels::showThePage;
    std::optional<cli::BudgetOutcome> budget;
    if (fit) {
        const std::uint64_t originalColours = countColours(original, transparent);
        budget = cli::BudgetOutcome{request.maxBytes,
                                    originalColours,
                                    fit->changed() ? countColours(fit->picture, transparent) : originalColours,
                                    fit->scaleEighths,
                                    fit->closeness,
                                    fit->changed()};
    }
    const cli::PictureReport report{request.layoutName,
                                    written.width(),
                                    written.height(),
                                    request.table.scale(),
                                    budget ? budget->colours : countColours(written, transparent),
                                    meter.cells(),
                                    meter.bytes()};
    val object = val::object();
    object.set("layout", report.layout);
    object.set("width", report.width);
    object.set("height", report.height);
    object.set("drawnWidth", static_cast<double>(report.width) * report.scale);
    object.set("drawnHeight", static_cast<double>(report.height) * report.scale);
    object.set("colours", static_cast<double>(report.colours));
    object.set("cells", static_cast<double>(report.cells));
    object.set("bytes", static_cast<double>(report.bytes));
    object.set("budget", budget ? budgetObject(*budget) : val::null());
    object.set("line", cli::reportLine(report, budget));
    object.set("note",
               budget && budget->changed
                   ? messages::budgetFitted(budget->originalColours, budget->colours, budget->scaleEighths, fit->bytes)
                   : std::string());
    object.set("cutNote", cut.wholeRows() ? cli::pictureCutShort(*cut.wholeRows(), original.height()) : std::string());
    return object;
}

const char* kindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::outOfMemory:
        return "outOfMemory";
    case ErrorKind::outOfResources:
        return "outOfResources";
    case ErrorKind::tooLarge:
        return "tooLarge";
    case ErrorKind::notValid:
        return "notValid";
    case ErrorKind::readError:
        return "readError";
    case ErrorKind::writeError:
        return "writeError";
    case ErrorKind::cannotOpen:
        return "cannotOpen";
    case ErrorKind::cannotCreate:
        return "cannotCreate";
    case ErrorKind::notAPicture:
        return "notAPicture";
    }
    return "notValid";
}

val failure(const char* kind, const std::string& message)
{
    val object = val::object();
    object.set("ok", false);
    object.set("kind", std::string(kind));
    object.set("message", message);
    return object;
}

// Converts one picture; write(bytes) takes each piece of the HTML (a view
// into the module's memory, to be copied before it returns) and returns
// false to stop the conversion; progress(rows, height), when a function, is
// told of the rows written.
val convertPicture(const val& input, const val& options, const val& write, const val& progress)
{
    try {
        Request request = requestFrom(options);
        CutShort cut;
        const Raster picture = decodedPicture(input, request, cut);
        const std::optional<BudgetFit> fit = fitted(picture, request);
        const Raster& written = fit ? fit->picture : picture;
        RowsEncoded rowsEncoded;
        if (progress.typeOf().as<std::string>() == "function")
            rowsEncoded = [&](int rows) { progress(rows, written.height()); };
        JsSink sink(write);
        TableMeter meter(&sink);
        writeTable(written, request.table, meter, rowsEncoded);
        sink.flush();
        val result = val::object();
        result.set("ok", true);
        result.set("report", reportOf(request, picture, fit, meter, cut));
        return result;
    } catch (const Stopped&) {
        return failure("stopped", "stopped");
    } catch (const CannotFit& error) {
        return failure("cannotFit", error.what());
    } catch (const Error& error) {
        return failure(kindName(error.kind()), error.what());
    } catch (const std::bad_alloc&) {
        return failure("outOfMemory", std::string(messages::outOfMemory.text));
    } catch (const std::exception& error) {
        return failure("internal", error.what());
    }
}

} // namespace

} // namespace corvalen::wasm

EMSCRIPTEN_BINDINGS(corvalen)
{
    emscripten::function("convertPicture", &corvalen::wasm::convertPicture);
}
