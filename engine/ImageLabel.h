#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvalen {

// What screen readers are told about a fragment. With a text, the table
// goes in a block announced as one image labelled with it; the block's
// children are then never read out cell by cell.
inline constexpr std::string_view imageBlockEnd = "</div>";

// Whether the bytes are well-formed UTF-8 (no overlong forms or surrogates).
bool isUtf8(std::string_view text);

// The opening tag of the image block, the text written as the value of a
// double-quoted attribute in pure ASCII (pages and mail of any character set
// read it alike): &, <, >, " and ' as references, every other character
// outside ASCII as its numeric reference, control characters as spaces, and
// bytes that are not UTF-8 as U+FFFD. In pieces a line may break between
// (before a word, and within a word only when it is longer than a line), so
// that a layout with a line limit keeps it.
std::vector<std::string> imageBlockStart(std::string_view alt);

} // namespace corvalen
