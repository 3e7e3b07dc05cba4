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
#include <variant>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "convert/FormatNames.h"
#include "convert/HtmlName.h"
#include "convert/LayoutNames.h"
#include "convert/OptionRules.h"
#include "convert/ReportText.h"
#include "input/PictureExtension.h"
#include "input/PictureFormats.h"
#include "input/Compositing.h"
#include "input/PixelLimit.h"
#include "wasm/JsSink.h"

namespace corvalen::wasm {

using emscripten::val;

namespace {

// The options as checkOptions below gave them, and the picture's name.
struct Request {
    convert::ConversionRequest conversion;
    std::uint64_t maxPixels = 0; // 0: the built-in limit
    // The picture file's name, whose extension tells its kind as the
    // converter's does; without one, the picture's first bytes tell it.
    std::optional<std::string> name;
};

Request requestFrom(const val& options)
{
    Request request;
    request.conversion.table =
        TableOptions::checked(convert::layoutNamed(options["layout"].as<std::string>()).value_or(TableLayout::classic),
                              options["scale"].as<int>(), options["alt"].as<std::string>())
            .withDarkGuard(options["darkGuard"].as<bool>());
    if (const val background = options["background"]; background.isNumber())
        request.conversion.background = background.as<Colour>();
    request.conversion.maxBytes = static_cast<std::uint64_t>(options["maxBytes"].as<double>());
    request.conversion.report = true;
    request.maxPixels = static_cast<std::uint64_t>(options["maxPixels"].as<double>());
    if (const val name = options["name"]; name.isString())
        request.name = name.as<std::string>();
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

// The picture as the service takes it: RGBA pixels made into the raster
// given, or a file's bytes of the kind they or the name tell.
convert::PictureInput pictureFrom(const val& input, const Request& request, Raster& pixels)
{
    if (!input["data"].isUndefined()) {
        pixels = rasterFromRgba(input, DecodeOptions{request.conversion.background});
        return convert::FinishedRaster{&pixels};
    }
    convert::PictureInMemory bytes{bytesOf(input), std::nullopt};
    if (request.name)
        bytes.extension = pictureExtension(*request.name);
    return bytes;
}

val budgetObject(const convert::BudgetOutcome& budget)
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

// What --report prints, as an object, with the converter's line and notes.
val reportOf(const convert::ConversionOutcome& outcome)
{
    val object = val::object();
    object.set("layout", std::string(convert::nameOf(outcome.layout)));
    object.set("width", outcome.width);
    object.set("height", outcome.height);
    object.set("drawnWidth", static_cast<double>(outcome.width) * outcome.scale);
    object.set("drawnHeight", static_cast<double>(outcome.height) * outcome.scale);
    object.set("colours", static_cast<double>(outcome.colours));
    object.set("cells", static_cast<double>(outcome.cells));
    object.set("bytes", static_cast<double>(outcome.bytes));
    object.set("budget", outcome.budget ? budgetObject(*outcome.budget) : val::null());
    object.set("line", convert::reportLine(outcome));
    object.set("note", convert::budgetNote(outcome));
    object.set("cutNote", convert::cutNote(outcome));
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
        setPixelLimit(request.maxPixels == 0 ? maxPicturePixels : request.maxPixels);
        Raster pixels;
        request.conversion.picture = pictureFrom(input, request, pixels);
        JsSink sink(write);
        convert::SinkTarget target(sink);
        // The rows written told to the JS function.
        convert::RowsEncodedCall told([&progress](int rows, int height) { progress(rows, height); });
        const bool tellsProgress = progress.typeOf().as<std::string>() == "function";
        const std::optional<convert::ConversionOutcome> outcome =
            convert::convertPicture(request.conversion, target, tellsProgress ? &told : nullptr);
        if (!outcome)
            throw Error(convert::notAPicture);
        sink.flush();
        val result = val::object();
        result.set("ok", true);
        result.set("report", reportOf(*outcome));
        return result;
    } catch (const Stopped&) {
        return failure("stopped", "stopped");
    } catch (const convert::BudgetNotMet& error) {
        return failure("cannotFit", error.what());
    } catch (const Error& error) {
        return failure(kindName(error.kind()), error.what());
    } catch (const std::bad_alloc&) {
        return failure("outOfMemory", std::string(messages::outOfMemory.text));
    } catch (const std::exception& error) {
        return failure("internal", error.what());
    }
}

// The kinds of picture the programs read, in the order they list them:
// [{name, extensions: [".bmp", ...]}, ...].
val formats()
{
    val list = val::array();
    for (const PictureFormat& format : pictureFormats()) {
        val extensions = val::array();
        for (const std::string_view extension : format.extensions)
            extensions.call<void>("push", std::string(extension));
        val entry = val::object();
        entry.set("name", std::string(format.name));
        entry.set("extensions", extensions);
        list.call<void>("push", entry);
    }
    return list;
}

// A text as a string, or as its bytes (a text that may not be UTF-8).
std::optional<std::string> textOf(const val& texts, const char* name)
{
    const val text = texts[name];
    if (text.isUndefined())
        return std::nullopt;
    if (text.isString())
        return text.as<std::string>();
    const std::vector<std::uint8_t> bytes = bytesOf(text);
    return std::string(bytes.begin(), bytes.end());
}

// The options' texts (strings, or undefined where not given) checked by the
// rules every front end shares, their messages naming the options as names
// says: {ok: true, options} with the defaults filled in, or {ok: false,
// message}.
val checkOptions(const val& texts, const val& names)
{
    const convert::OptionTexts given{textOf(texts, "layout"), textOf(texts, "scale"), textOf(texts, "alt"),
                                     textOf(texts, "background"), textOf(texts, "maxBytes"), textOf(texts, "maxPixels")};
    const convert::OptionNames named{names["scale"].as<std::string>(), names["alt"].as<std::string>(),
                                     names["background"].as<std::string>(), names["maxBytes"].as<std::string>(),
                                     names["maxPixels"].as<std::string>()};
    const auto checked = convert::checkOptions(given, named);
    val result = val::object();
    result.set("ok", std::holds_alternative<convert::CheckedOptions>(checked));
    if (const auto* problem = std::get_if<std::string>(&checked)) {
        result.set("message", *problem);
        return result;
    }
    const auto& options = std::get<convert::CheckedOptions>(checked);
    val object = val::object();
    object.set("layout", std::string(convert::nameOf(options.layout)));
    object.set("scale", options.scale);
    object.set("alt", options.alt);
    object.set("background", options.background ? val(*options.background) : val::null());
    // Whole numbers that JS holds exactly up to 2^53; larger ones are limits no picture reaches.
    object.set("maxBytes", static_cast<double>(options.maxBytes));
    object.set("maxPixels", static_cast<double>(options.maxPixels));
    result.set("options", object);
    return result;
}

// The name the converter writes a picture's HTML under: its extension
// replaced by ".html".
std::string htmlNameFor(const std::string& picturePath) { return convert::htmlPathFor(picturePath); }

} // namespace

} // namespace corvalen::wasm

EMSCRIPTEN_BINDINGS(corvalen)
{
    emscripten::function("convertPicture", &corvalen::wasm::convertPicture);
    emscripten::function("formats", &corvalen::wasm::formats);
    emscripten::function("checkOptions", &corvalen::wasm::checkOptions);
    emscripten::function("htmlNameFor", &corvalen::wasm::htmlNameFor);
}
