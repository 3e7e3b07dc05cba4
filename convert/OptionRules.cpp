#include "convert/OptionRules.h"

#include <charconv>

#include "convert/ColourName.h"
#include "convert/ConversionRequest.h"
#include "convert/LayoutNames.h"
#include "engine/ImageLabel.h"

namespace corvalen::convert {

namespace {

using Problem = std::optional<std::string>;

// A whole number from 1 to the largest scale, as positiveWholeNumber reads it.
std::optional<int> scaleNamed(const std::string& text)
{
    const std::optional<std::uint64_t> number = positiveWholeNumber(text);
    if (!number || *number > static_cast<std::uint64_t>(maxTableScale))
        return std::nullopt;
    return static_cast<int>(*number);
}

Problem readLimit(const std::optional<std::string>& text, const std::string& option, const char* unit,
                  std::uint64_t& value)
{
    if (!text)
        return std::nullopt;
    const std::optional<std::uint64_t> number = positiveWholeNumber(*text);
    if (!number)
        return notAPositiveWholeNumber(option, unit, *text);
    value = *number;
    return std::nullopt;
}

Problem readBackground(const std::optional<std::string>& text, const std::string& option,
                       std::optional<Colour>& background)
{
    if (!text)
        return std::nullopt;
    background = colourNamed(*text);
    return background ? std::nullopt : Problem(notAColour(option, *text));
}

Problem readTable(const OptionTexts& texts, const OptionNames& names, CheckedOptions& checked)
{
    if (texts.layout) {
        const std::optional<TableLayout> layout = layoutNamed(*texts.layout);
        if (!layout)
            return unknownLayout(*texts.layout);
        checked.layout = *layout;
    }
    if (texts.scale) {
        const std::optional<int> scale = scaleNamed(*texts.scale);
        if (!scale)
            return notAScale(names.scale, *texts.scale);
        checked.scale = *scale;
    }
    if (checked.scale > 1 && checked.layout == TableLayout::classic)
        return classicScale(names.scale);
    if (texts.alt) {
        if (texts.alt->find_first_not_of(" \t\r\n") == std::string::npos)
            return emptyAlt(names.alt);
        if (!isUtf8(*texts.alt))
            return altNotUtf8(names.alt);
        checked.alt = *texts.alt;
    }
    return std::nullopt;
}

} // namespace

std::variant<CheckedOptions, std::string> checkOptions(const OptionTexts& texts, const OptionNames& names)
{
    CheckedOptions checked;
    for (Problem problem : {readLimit(texts.maxBytes, names.maxBytes, "bytes", checked.maxBytes),
                            readLimit(texts.maxPixels, names.maxPixels, "pixels", checked.maxPixels),
                            readBackground(texts.background, names.background, checked.background),
                            readTable(texts, names, checked)})
        if (problem)
            return *problem;
    if (checked.maxBytes == 0)
        checked.maxBytes = defaultMaxBytes(checked.layout);
    return checked;
}

std::uint64_t defaultMaxBytes(TableLayout layout)
{
    return layout == TableLayout::email ? emailDefaultMaxBytes : 0;
}

std::optional<std::uint64_t> positiveWholeNumber(const std::string& text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

std::string unknownLayout(const std::string& name)
{
    return "unknown layout '" + name + "'; the layouts are classic, exact, compact and email";
}

std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given)
{
    return option + " takes a whole number of " + unit + " above 0, not '" + given + "'";
}

std::string notAColour(const std::string& option, const std::string& given)
{
    return option + " takes a colour as #RRGGBB or #RGB, not '" + given + "'";
}

std::string notAScale(const std::string& option, const std::string& given)
{
    return option + " takes a whole number from 1 to " + std::to_string(maxTableScale) + ", not '" + given + "'";
}

std::string classicScale(const std::string& option)
{
    return option + " needs the exact, compact or email layout: browsers do not draw the classic table exactly";
}

std::string emptyAlt(const std::string& option)
{
    return option + " needs a text for screen readers to announce";
}

std::string altNotUtf8(const std::string& option)
{
    return option + " is not UTF-8 text";
}

} // namespace corvalen::convert
