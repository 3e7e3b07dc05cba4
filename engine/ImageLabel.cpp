#include "engine/ImageLabel.h"

#include <cstdint>
#include <optional>

namespace corvalen {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes one UTF-8 character at text[at], moving at past it. A byte that
// does not start a well-formed character (overlong forms and surrogates
// included) is skipped alone and gives nothing.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(at++);
    if (first < 0x80)
        return first;
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2, value = first & 0x1Fu, smallest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, value = first & 0x0Fu, smallest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, value = first & 0x07u, smallest = 0x10000;
    }
    const std::size_t rest = at;
    if (length == 0 || rest + length - 1 > text.size())
        return std::nullopt;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if ((byte(rest + i) & 0xC0) != 0x80)
            return std::nullopt;
        value = value << 6 | (byte(rest + i) & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    at = rest + length - 1;
    return value;
}

void appendCharacter(std::string& text, char32_t c)
{
    switch (c) {
    case '&': text += "&amp;"; return;
    case '<': text += "&lt;"; return;
    case '>': text += "&gt;"; return;
    case '"': text += "&quot;"; return;
    case '\'': text += "&#39;"; return;
    default: break;
    }
    // C0 and C1 controls and DEL: a tab or line break in a label reads as a space.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        text += ' ';
    } else if (c < 0x80) {
        text += static_cast<char>(c);
    } else {
        text += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ';';
    }
}

// Longest piece of a word: far below any line limit, with room for the tag around it.
constexpr std::size_t longestPiece = 120;

} // namespace

bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
        if (!nextCharacter(text, at))
            return false;
    return true;
}

std::vector<std::string> imageBlockStart(std::string_view alt)
{
    std::vector<std::string> pieces{"<div role=\"img\" aria-label=\""};
    bool afterSpace = false;
    for (std::size_t at = 0; at < alt.size();) {
        const char32_t c = nextCharacter(alt, at).value_or(replacementCharacter);
        // A new piece at each space, so that a line break comes before a word.
        if ((c == ' ' && !afterSpace) || pieces.back().size() >= longestPiece)
            pieces.emplace_back();
        afterSpace = c == ' ';
        appendCharacter(pieces.back(), c);
    }
    pieces.back() += "\">";
    return pieces;
}

} // namespace corvalen
