#include "convert/mail/TemplateImages.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace corvalen::convert {

namespace {

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

std::vector<std::pair<std::string, std::string>> attributesOf(const GumboElement& element)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        attributes.emplace_back(attribute->name, attribute->value);
    }
    return attributes;
}

// An <img> written in the template itself (not one the parser made up, nor
// an SVG <image>).
bool isWrittenImage(const GumboElement& element)
{
    return element.tag == GUMBO_TAG_IMG && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
           element.original_tag.length > 0;
}

} // namespace

std::optional<std::string> TemplateImage::attribute(std::string_view name) const
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return std::nullopt;
}

std::vector<TemplateImage> templateImages(std::string_view html)
{
    const std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
    std::vector<TemplateImage> images;
    // Depth first, in document order, without recursion: a template nests as
    // deep as it likes.
    std::vector<const GumboNode*> pending{output->root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue; // <template> contents are GUMBO_NODE_TEMPLATE: never drawn
        const GumboElement& element = node->v.element;
        if (isWrittenImage(element))
            images.push_back({static_cast<std::size_t>(element.original_tag.data - html.data()),
                              element.original_tag.length, attributesOf(element)});
        for (unsigned i = element.children.length; i-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(element.children.data[i]));
    }
    // Foster parenting (an <img> misplaced in a table) can put an element
    // before one written earlier: the replacements go in source order.
    std::sort(images.begin(), images.end(),
              [](const TemplateImage& a, const TemplateImage& b) { return a.start < b.start; });
    return images;
}

} // namespace corvalen::convert
