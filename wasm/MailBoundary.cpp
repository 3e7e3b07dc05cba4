// The WebAssembly module's whole-mail step: JS hands over a template and
// the files its pictures name; the mail comes back as bytes with its
// report, or the error's kind and message, as a plain object.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "convert/LayoutNames.h"
#include "convert/mail/ImageSource.h"
#include "convert/mail/MailConversion.h"
#include "convert/mail/MailFiles.h"
#include "convert/mail/MailReport.h"
#include "wasm/BoundaryValues.h"

namespace corvalen::wasm {

using emscripten::val;

namespace {

// A text as a string (taken as UTF-8) or as its bytes, in any character set.
std::string bytesOfText(const val& text)
{
    if (text.isString())
        return text.as<std::string>();
    const std::vector<std::uint8_t> bytes = bytesOf(text);
    return {bytes.begin(), bytes.end()};
}

// The files JS hands over. Node reads them itself and names here those
// that are there but could not be read, with the message saying why, as
// a folder's files tell it.
class HandedFiles final : public convert::MailFiles {
public:
    HandedFiles(std::map<std::string, std::vector<std::uint8_t>> files, std::map<std::string, std::string> unreadable)
        : files_(std::move(files)), unreadable_(std::move(unreadable))
    {
    }

    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override
    {
        if (const auto found = unreadable_.find(path); found != unreadable_.end())
            throw Error(ErrorKind::cannotOpen, found->second);
        return files_.read(path);
    }

private:
    convert::FilesInMemory files_;
    std::map<std::string, std::string> unreadable_;
};

// files: a Map or an object of name -> Uint8Array, or an array of [name,
// bytes] pairs; a name is a string or the bytes mailSources gave; a value
// that is a string is the message of a file that could not be read.
HandedFiles filesFrom(const val& files)
{
    std::map<std::string, std::vector<std::uint8_t>> readable;
    std::map<std::string, std::string> unreadable;
    if (files.isUndefined() || files.isNull())
        return {readable, unreadable};
    const val entries = val::global("Array").call<bool>("isArray", files) ? files
        : files.instanceof(val::global("Map"))                           ? val::global("Array").call<val>("from", files)
                                                                         : val::global("Object").call<val>("entries", files);
    const auto count = entries["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
        const val entry = entries[i];
        const val content = entry[1];
        if (content.isString())
            unreadable.emplace(bytesOfText(entry[0]), content.as<std::string>());
        else
            readable.emplace(bytesOfText(entry[0]), bytesOf(content));
    }
    return {std::move(readable), std::move(unreadable)};
}

// The fitting's stages told to a JS function.
class StagesCall final : public convert::ConversionListener {
public:
    explicit StagesCall(val call) : call_(std::move(call)) {}
    void stagesFitted(int done, int total) override { call_(done, total); }

private:
    val call_;
};

val pictureObject(const convert::MailPicture& picture, const std::string& line)
{
    val object = val::object();
    object.set("source", picture.source);
    object.set("leftAlone", picture.leftAlone);
    object.set("shownWidth", picture.shown.width);
    object.set("shownHeight", picture.shown.height);
    object.set("fluid", picture.shown.fluid);
    object.set("sameAs", picture.sameAs ? val(static_cast<double>(*picture.sameAs)) : val::null());
    object.set("table", picture.leftAlone.empty() ? reportOf(picture.outcome) : val::null());
    object.set("line", line);
    return object;
}

// What the converter's --mail --report prints, as an object: a line per
// <img> and the mail's total.
val mailReportOf(const convert::MailOutcome& mail)
{
    const std::vector<std::string> lines = convert::mailPictureLines(mail);
    val pictures = val::array();
    for (std::size_t i = 0; i < mail.pictures.size(); ++i)
        pictures.call<void>("push", pictureObject(mail.pictures[i], lines[i]));
    val object = val::object();
    object.set("pictures", pictures);
    object.set("bytes", static_cast<double>(mail.html.size()));
    object.set("maxBytes", static_cast<double>(mail.maxBytes));
    object.set("templateBytes", static_cast<double>(mail.templateBytes));
    object.set("line", convert::mailTotalLine(mail));
    return object;
}

// The local files the template's pictures name, each once, in the order
// they first stand: [Uint8Array, ...], each the name's bytes as the template
// has them (percent escapes decoded), to be handed back with the file.
val mailSources(const val& templateText)
{
    val paths = val::array();
    for (const std::string& path : convert::localPicturePaths(bytesOfText(templateText))) {
        const auto view = emscripten::typed_memory_view(path.size(), reinterpret_cast<const unsigned char*>(path.data()));
        paths.call<void>("push", val(view).call<val>("slice"));
    }
    return paths;
}

// Makes the mail of the template (a string, taken as UTF-8, or bytes in any
// character set) with the files handed over (see filesFrom), options as
// checkMailOptions gave them with darkGuard; progress(done, total), when a
// function, is told of the fitting's stages. {ok: true, html: Uint8Array,
// report} or {ok: false, kind, message}.
val convertMail(const val& templateText, const val& files, const val& options, const val& progress)
{
    try {
        const std::string html = bytesOfText(templateText);
        const HandedFiles handed = filesFrom(files);
        const convert::MailRequest request{
            html, &handed,
            TableOptions::checked(convert::layoutNamed(options["layout"].as<std::string>()).value_or(TableLayout::email),
                                  options["scale"].as<int>())
                .withDarkGuard(options["darkGuard"].as<bool>()),
            static_cast<std::uint64_t>(options["maxBytes"].as<double>()),
            options["maxPixels"].isNumber() && options["maxPixels"].as<double>() > 0
                ? static_cast<std::uint64_t>(options["maxPixels"].as<double>())
                : maxPicturePixels};
        StagesCall told(progress);
        const bool tellsProgress = progress.typeOf().as<std::string>() == "function";
        const convert::MailOutcome mail = convert::convertMail(request, tellsProgress ? &told : nullptr);
        const auto view =
            emscripten::typed_memory_view(mail.html.size(), reinterpret_cast<const unsigned char*>(mail.html.data()));
        val result = val::object();
        result.set("ok", true);
        result.set("html", val(view).call<val>("slice"));
        result.set("report", mailReportOf(mail));
        return result;
    } catch (...) {
        return currentFailure();
    }
}

} // namespace

} // namespace corvalen::wasm

EMSCRIPTEN_BINDINGS(corvalen_mail)
{
    emscripten::function("mailSources", &corvalen::wasm::mailSources);
    emscripten::function("convertMail", &corvalen::wasm::convertMail);
}
