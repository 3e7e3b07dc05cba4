#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvalen::convert {

// One <img> element of a template, where its start tag stands in the
// template's bytes and what its attributes say (entities decoded, names in
// lower case, in the order written).
struct TemplateImage {
    std::size_t start = 0;  // the '<' of its tag
    std::size_t length = 0; // up to and including its '>'
    std::vector<std::pair<std::string, std::string>> attributes;

    // The first value of the attribute, if the tag has it.
    std::optional<std::string> attribute(std::string_view name) const;
};

// The <img> elements of an HTML template, in the order they stand, found by
// an HTML parser as browsers find them: those in comments (Outlook's
// conditional ones included), scripts, <template> contents and foreign
// content (SVG's <image>) are none. The template is read as bytes: offsets
// count bytes of any character set.
std::vector<TemplateImage> templateImages(std::string_view html);

} // namespace corvalen::convert
