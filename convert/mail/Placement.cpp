#include "convert/mail/Placement.h"

#include <cctype>
#include <string_view>

namespace corvalen::convert {

namespace {

bool placesTheBox(std::string_view property)
{
    return property == "float" || property == "margin" || property.rfind("margin-", 0) == 0;
}

std::string loweredAlign(const TemplateImage& image)
{
    std::string align = image.attribute("align").value_or("");
    for (char& c : align)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return align == "left" || align == "right" || align == "center" ? align : std::string();
}

// A value as it may stand in a double-quoted attribute.
std::string quotable(std::string_view value)
{
    std::string text;
    for (const char c : value)
        text += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return text;
}

} // namespace

Placement placementOf(const TemplateImage& image, const StyleDeclarations& style)
{
    std::string declarations;
    for (const auto& [property, value] : style)
        if (placesTheBox(property))
            declarations += (declarations.empty() ? "" : ";") + property + ":" + value;
    const std::string align = loweredAlign(image);
    if (declarations.empty() && align.empty())
        return {};
    std::string before = "<table role=\"presentation\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\"";
    if (!align.empty())
        before += " align=\"" + align + "\"";
    if (!declarations.empty())
        before += " style=\"" + quotable(declarations) + "\"";
    before += "><tr><td>";
    return {before, "</td></tr></table>"};
}

} // namespace corvalen::convert
