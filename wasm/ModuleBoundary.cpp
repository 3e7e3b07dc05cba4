// The WebAssembly module's boundary: JS hands over a picture (a file's bytes
// or RGBA pixels) and options it has checked; the HTML goes out to a JS
// function in pieces, and the report, or the error's kind and message, comes
// back as a plain object. No C++ exception crosses into JS: embind would hand
// it over as an opaque WebAssembly.Exception.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/Error.h"
#include "convert/ConversionService.h"
#include "convert/FormatNames.h"
#include "convert/HtmlName.h"
#include "convert/LayoutNames.h"
#include "convert/OptionRules.h"
#include "convert/mail/MailOptions.h"
#include "input/PictureExtension.h"
#include "input/PictureFormats.h"
#include "input/Compositing.h"
#include "input/PixelLimit.h"
#include "wasm/BoundaryValues.h"
#include "wasm/JsSink.h"

namespace corvalen::wasm {

using emscripten::val;

namespace {

// The options as checkOptions below gave them, and the picture's name.
struct Request {
    convert::ConversionRequest conversion;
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
    // 0: the built-in limit.
    if (const auto maxPixels = static_cast<std::uint64_t>(options["maxPixels"].as<double>()); maxPixels != 0)
        request.conversion.maxPixels = maxPixels;
    if (const val name = options["name"]; name.isString())
        request.name = name.as<std::string>();
    return request;
}

// RGBA pixels, four bytes each, top row first, treated as a PNG's: alpha 0
// transparent, others onto white, or all onto the background when given.
Raster rasterFromRgba(const val& picture, const DecodeOptions& options)
{
    // Whole numbers that JS checked; 64-bit integers would need BigInt.
    const auto width = static_cast<std::uint64_t>(picture["width"].as<double>());
    const auto height = static_cast<std::uint64_t>(picture["height"].as<double>());
    Raster raster = allocateRaster(width, height, 0, options.maxPixels);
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
        pixels = rasterFromRgba(input, DecodeOptions{request.conversion.background, request.conversion.maxPixels});
        return convert::FinishedRaster{&pixels};
    }
    convert::PictureInMemory bytes{bytesOf(input), std::nullopt};
    if (request.name)
        bytes.extension = pictureExtension(*request.name);
    return bytes;
}

// Converts one picture; write(bytes) takes each piece of the HTML (a view
// into the module's memory, to be copied before it returns) and returns
// false to stop the conversion; progress(rows, height), when a function, is
// told of the rows written.
val convertPicture(const val& input, const val& options, const val& write, const val& progress)
{
    try {
        Request request = requestFrom(options);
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
    } catch (...) {
        return currentFailure();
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

// Rules that check a front end's option texts: one picture's or a mail's.
using Rules = std::variant<convert::CheckedOptions, std::string> (*)(convert::OptionTexts, const convert::OptionNames&);

// The options' texts (strings, or undefined where not given) checked by the
// rules every front end shares, their messages naming the options as names
// says: {ok: true, options} with the defaults filled in, or {ok: false,
// message}.
val optionsCheckedBy(Rules rules, const val& texts, const val& names)
{
    const convert::OptionTexts given{textOf(texts, "layout"), textOf(texts, "scale"), textOf(texts, "alt"),
                                     textOf(texts, "background"), textOf(texts, "maxBytes"), textOf(texts, "maxPixels")};
    const convert::OptionNames named{names["scale"].as<std::string>(), names["alt"].as<std::string>(),
                                     names["background"].as<std::string>(), names["maxBytes"].as<std::string>(),
                                     names["maxPixels"].as<std::string>()};
    const auto checked = rules(given, named);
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

val checkOptions(const val& texts, const val& names)
{
    return optionsCheckedBy(
        [](convert::OptionTexts given, const convert::OptionNames& named) { return convert::checkOptions(given, named); },
        texts, names);
}

// The same for a whole mail: its own defaults (the email layout, the
// mail's budget), and no alt.
val checkMailOptions(const val& texts, const val& names)
{
    return optionsCheckedBy(convert::checkMailOptions, texts, names);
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
    emscripten::function("checkMailOptions", &corvalen::wasm::checkMailOptions);
    emscripten::function("htmlNameFor", &corvalen::wasm::htmlNameFor);
}
