// The mail step replaces each <img> of a template with its table by cutting
// the tag's bytes out of the template as read, never re-serialising the
// document. That rests on Gumbo's contract pinned here: an element's
// original_tag points into the caller's buffer at the tag's exact bytes, and
// its start position is a byte offset, even where the text before it is not
// UTF-8 (a template saved as windows-1251).
#include <gtest/gtest.h>
#include <gumbo.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The template's bytes and Gumbo's tree over them; pinned in place, since the
// tree points into the bytes.
class ParsedTemplate {
public:
    explicit ParsedTemplate(std::string bytes)
        : bytes_(std::move(bytes)),
          output_(gumbo_parse_with_options(&kGumboDefaultOptions, bytes_.data(), bytes_.size()))
    {
    }
    ~ParsedTemplate() { gumbo_destroy_output(&kGumboDefaultOptions, output_); }
    ParsedTemplate(const ParsedTemplate&) = delete;
    ParsedTemplate& operator=(const ParsedTemplate&) = delete;

    const std::string& bytes() const { return bytes_; }
    const GumboNode* root() const { return output_->root; }

private:
    std::string bytes_;
    GumboOutput* output_;
};

void collectImages(const GumboNode* node, std::vector<const GumboElement*>& images)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboElement& element = node->v.element;
    if (element.tag == GUMBO_TAG_IMG)
        images.push_back(&element);
    for (unsigned int i = 0; i < element.children.length; ++i)
        collectImages(static_cast<const GumboNode*>(element.children.data[i]), images);
}

// Where each <img> sits in the parsed bytes, as the mail step would cut it.
struct TagBytes {
    std::size_t offset;
    std::string_view text;
    bool operator==(const TagBytes&) const = default;
};

std::vector<TagBytes> imageTags(const ParsedTemplate& parsed)
{
    std::vector<const GumboElement*> images;
    collectImages(parsed.root(), images);
    std::vector<TagBytes> tags;
    for (const GumboElement* image : images) {
        const char* begin = image->original_tag.data;
        const std::size_t offset = static_cast<std::size_t>(begin - parsed.bytes().data());
        // The tag must lie inside the caller's buffer, and its start position
        // must name the same byte.
        EXPECT_LE(offset + image->original_tag.length, parsed.bytes().size());
        EXPECT_EQ(image->start_pos.offset, offset);
        tags.push_back({offset, {begin, image->original_tag.length}});
    }
    return tags;
}

std::ostream& operator<<(std::ostream& out, const TagBytes& tag)
{
    return out << "{" << tag.offset << ", \"" << tag.text << "\"}";
}

TEST(GumboPositions, ImageTagsAreTheTemplatesOwnBytesAtTheirByteOffsets)
{
    struct Case {
        const char* name;
        std::string html;
        std::vector<TagBytes> expected;
    };
    const Case cases[] = {
        {"ascii", "<p>Hello</p><img src=\"a.png\" data-corvalen>", {{12, "<img src=\"a.png\" data-corvalen>"}}},
        // "Привет" in windows-1251: every byte 0xC0-0xFF, none valid UTF-8.
        {"windows-1251 text",
         "<p>\xCF\xF0\xE8\xE2\xE5\xF2</p><img src=\"a.png\" data-corvalen>",
         {{13, "<img src=\"a.png\" data-corvalen>"}}},
        // A lead byte of a four-byte sequence right before '<' must not
        // swallow the tag's first byte.
        {"lead byte before the tag", "<p>\xF2<img src=a.png></p>", {{4, "<img src=a.png>"}}},
        {"windows-1251 in the tag",
         "<img alt=\"\xC0\xFF\" src=\"a.png\">",
         {{0, "<img alt=\"\xC0\xFF\" src=\"a.png\">"}}},
        {"letter case and self-closing kept",
         "\xE0<IMG SRC=a.png/>\xE0<img\tsrc='b.png' />",
         {{1, "<IMG SRC=a.png/>"}, {18, "<img\tsrc='b.png' />"}}},
        {"inside a table and a full document",
         "<!DOCTYPE html><html><body>\xC7<table><tr><td><img src=a.png></td></tr></table></body></html>",
         {{43, "<img src=a.png>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedTemplate parsed(c.html);
        EXPECT_EQ(imageTags(parsed), c.expected);
    }
}

} // namespace
