/*
 * Parses a style attribute into name and value pairs and reads CSS and HTML lengths from values.
 * parseInlineStyle splits the text at semicolons outside quotes and brackets and hands each piece
 * to addDeclaration, which lowercases the name, trims the value and strips a trailing !important.
 * propertyValue searches the pairs from the end, so a repeated property yields its last value.
 * cssLength and htmlLength both read a non-negative leading number through leadingNumber, which
 * uses from_chars or, where the library lacks it for double, a scanner that hands its text to
 * strtod. The two differ only in how they judge what follows the number.
 */
#include "convert/mail/InlineStyle.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace corvalen::convert {

namespace {

std::string_view trimmed(std::string_view text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching isspace as negative values.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view withoutImportant(std::string_view value)
{
    // Only the last '!' is looked at: "0 auto ! Important" gives "0 auto", and a '!' followed by
    // any other word leaves the value as it was.
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos && lowered(trimmed(value.substr(bang + 1))) == "important")
        return trimmed(value.substr(0, bang));
    return value;
}

void addDeclaration(std::string_view text, StyleDeclarations& style)
{
    // The name ends at the first colon, so "background: url(a:b)" keeps "url(a:b)" as its value; a
    // piece with no colon, such as a blank one between ";;", adds nothing.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string name = lowered(trimmed(text.substr(0, colon)));
    // An empty name, as in ": 0", is dropped.
    if (!name.empty())
        style.emplace_back(name, std::string(withoutImportant(trimmed(text.substr(colon + 1)))));
}

#if defined(__cpp_lib_to_chars)
std::from_chars_result decimalNumber(const char* first, const char* last, double& number)
{
    return std::from_chars(first, last, number);
}
#else
// std::from_chars for a standard library that has none for double (the
// WebAssembly module's): the same text read (a '-', digits with a fraction
// and an exponent, or inf, infinity, nan), converted by strtod, which rounds
// as from_chars does in the "C" locale the module runs in.
std::from_chars_result decimalNumber(const char* first, const char* last, double& number)
{
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    const auto digit = [&](std::size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    const auto word = [&](std::size_t at, std::string_view name) { return lowered(text.substr(at, name.size())) == name; };
    // A leading '-' is taken but a '+' is not, so "+5" fails here as it does for from_chars.
    const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    std::size_t end = start;
    // "infinity" is tried before "inf" so that the longer word is consumed whole.
    if (word(start, "infinity")) {
        end += 8;
    } else if (word(start, "inf")) {
        end += 3;
    } else if (word(start, "nan")) {
        end += 3;
        // For "nan(x_1)", end is 3 and close walks from 4 over "x_1" to 7, where it finds ')', so
        // end becomes 8. Without a '(' right after "nan" and a matching ')', only the three
        // letters are read.
        std::size_t close = end + 1;
        while (close < text.size() && (std::isalnum(static_cast<unsigned char>(text[close])) || text[close] == '_'))
            ++close;
        if (end < text.size() && text[end] == '(' && close < text.size() && text[close] == ')')
            end = close + 1;
    } else {
        while (digit(end))
            ++end;
        const bool whole = end > start;
        // A point needs a digit on at least one side: "5." reads 5, ".5" reads 0.5, and "." alone
        // fails.
        if (end < text.size() && text[end] == '.' && (whole || digit(end + 1)))
            for (++end; digit(end);)
                ++end;
        if (end == start)
            return {first, std::errc::invalid_argument};
        // An exponent is taken only when a digit follows the optional sign: "2e+" reads 2, and the
        // rest "e+" then fails as a unit in cssLength.
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E') && digit(exponent))
            for (end = exponent; digit(end);)
                ++end;
    }
    // strtod sets errno only on a range error, so errno is cleared first. On ERANGE the number is
    // left untouched.
    errno = 0;
    // The copy hands strtod a terminated string cut at the scanned end, so it reads exactly what
    // the scanner accepted.
    const double read = std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
    if (errno == ERANGE)
        return {first + end, std::errc::result_out_of_range};
    number = read;
    return {first + end, std::errc()};
}
#endif

// The leading number of the text and what follows it.
std::optional<std::pair<double, std::string_view>> leadingNumber(std::string_view text)
{
    double number = 0;
    const auto [end, error] = decimalNumber(text.data(), text.data() + text.size(), number);
    // Negative numbers are refused, so "-5px" gives nothing for either length.
    if (error != std::errc() || number < 0)
        return std::nullopt;
    // The rest starts right after the number: "600px" gives 600 and "px".
    return std::pair{number, text.substr(static_cast<std::size_t>(end - text.data()))};
}

} // namespace

StyleDeclarations parseInlineStyle(std::string_view style)
{
    StyleDeclarations declarations;
    std::size_t start = 0;
    int brackets = 0;
    char quote = 0;
    // The index runs one past the end with a pretend ';', so the last declaration is flushed even
    // without a closing semicolon. That final ';' ends it even while a bracket is still open.
    for (std::size_t i = 0; i <= style.size(); ++i) {
        const char c = i < style.size() ? style[i] : ';';
        // Inside quotes every character is text until the same quote closes it, so "content:'a;b'"
        // stays one declaration.
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++brackets;
        } else if (c == ')' && brackets > 0) {
            --brackets;
        } else if (c == ';' && (brackets == 0 || i == style.size())) {
            addDeclaration(style.substr(start, i - start), declarations);
            start = i + 1;
        }
    }
    return declarations;
}

std::optional<std::string> propertyValue(const StyleDeclarations& style, std::string_view name)
{
    // The search runs backwards, so the last written value wins.
    for (auto it = style.rbegin(); it != style.rend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

std::optional<Length> cssLength(std::string_view value)
{
    const auto number = leadingNumber(trimmed(value));
    if (!number)
        return std::nullopt;
    const std::string unit = lowered(number->second);
    // Units are compared in lower case, so "600PX" passes. A bare number counts only when it is
    // zero: "0" is 0 px, "600" gives nothing, and "100 %" fails on its space.
    if (unit == "px" || (unit.empty() && number->first == 0))
        return Length{number->first, false};
    if (unit == "%")
        return Length{number->first, true};
    return std::nullopt;
}

std::optional<Length> htmlLength(std::string_view value)
{
    const auto number = leadingNumber(trimmed(value));
    if (!number)
        return std::nullopt;
    // Only a '%' right after the number matters: "600abc" is 600 pixels, "50%" a percentage, and
    // "50 %" 50 pixels.
    return Length{number->first, !number->second.empty() && number->second.front() == '%'};
}

} // namespace corvalen::convert
