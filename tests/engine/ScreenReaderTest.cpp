// What screen readers are told: with an alt text the fragment is one image
// labelled with it, written in ASCII whatever the text; without one the
// exact, compact and email tables say they are layout only and the classic
// table carries no role at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EmailTable.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

constexpr TableLayout allLayouts[] = {TableLayout::classic, TableLayout::exact, TableLayout::compact, TableLayout::email};

std::string tableText(const Raster& picture, TableLayout layout, const std::string& alt = {})
{
    return test::tableText(picture, TableOptions::checked(layout, 1, alt));
}

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Label {
    const char* name;
    std::string alt;
    std::string written; // the aria-label's value as written
};

// Each character HTML gives a meaning in an attribute, letters outside ASCII
// of two, three and four bytes, and what is not text.
const Label labels[] = {
    {"less than", "a<b", "a&lt;b"},
    {"greater than", "a>b", "a&gt;b"},
    {"ampersand", "Tom & Jerry", "Tom &amp; Jerry"},
    {"an entity's name stays text", "&amp;", "&amp;amp;"},
    {"quotation mark", "say \"hi\"", "say &quot;hi&quot;"},
    {"apostrophe", "it's", "it&#39;s"},
    {"Latin letter", "caf\xC3\xA9", "caf&#233;"},
    {"Cyrillic", "\xD0\x9A\xD0\xBE\xD1\x82", "&#1050;&#1086;&#1090;"},
    {"CJK", "\xE7\x8C\xAB", "&#29483;"},
    {"outside the basic plane", "\xF0\x9F\x90\x88", "&#128008;"},
    {"line break and tab", "two\nlines\tand", "two lines and"},
    {"not UTF-8", "a\xFF" "b\xC3", "a&#65533;b&#65533;"},
    {"overlong form", "\xC0\xAF", "&#65533;&#65533;"},
    {"surrogate", "\xED\xA0\x80", "&#65533;&#65533;&#65533;"},
};

TEST(ScreenReaders, AltTextIsEscapedIntoAscii)
{
    const Raster picture = test::iconPicture();
    for (const TableLayout layout : allLayouts)
        for (const Label& label : labels) {
            const std::string text = tableText(picture, layout, label.alt);
            EXPECT_EQ(test::linesOf(text).front(), "<div role=\"img\" aria-label=\"" + label.written + "\">") << label.name;
            EXPECT_TRUE(isAscii(text)) << label.name;
        }
}

// The image block goes round the table the layout writes without a text, on lines of its own.
TEST(ScreenReaders, AltTextWrapsTheTableUnchanged)
{
    const Raster picture = test::screenshotPicture(120, 80);
    for (const TableLayout layout : allLayouts) {
        const std::string text = tableText(picture, layout, "A screenshot");
        EXPECT_EQ(text, "<div role=\"img\" aria-label=\"A screenshot\">\r\n" + tableText(picture, layout) + "</div>\r\n");
    }
}

// A label longer than a mail line breaks between words, or inside a word
// longer than a line; a browser reads the break as a space.
TEST(ScreenReaders, EmailKeepsALongLabelInShortLines)
{
    std::string alt;
    for (int i = 0; i < 150; ++i)
        alt += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 400; ++i)
        alt += "\xE7\x8C\xAB"; // 400 CJK letters without a space: 3 200 bytes written
    alt += " & \"end\"";
    const std::string text = tableText(test::iconPicture(), TableLayout::email, alt);
    std::string label;
    for (const std::string& line : test::linesOf(text)) {
        EXPECT_LE(line.size(), emailMaxLineLength);
        if (label.empty() || !label.ends_with("\">"))
            label += line;
    }
    std::string expected = "<div role=\"img\" aria-label=\"";
    for (int i = 0; i < 150; ++i)
        expected += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 400; ++i)
        expected += "&#29483;";
    EXPECT_EQ(label, expected + " &amp; &quot;end&quot;\">");
}

TEST(ScreenReaders, TablesWithoutAltTextAreLayoutExceptTheClassicOne)
{
    for (const Raster& picture : {test::screenshotPicture(120, 80), test::longRunsPicture(4200, 3)})
        for (const TableLayout layout : allLayouts) {
            const std::string text = tableText(picture, layout);
            std::size_t tables = 0;
            for (std::size_t at = text.find("<table"); at != std::string::npos; at = text.find("<table", at + 1), ++tables) {
                const std::string tag = text.substr(at, text.find('>', at) - at);
                const bool presentation = tag.starts_with("<table role=presentation ") ||
                                          tag.starts_with("<table role=\"presentation\" ");
                EXPECT_EQ(presentation, layout != TableLayout::classic) << tag;
            }
            EXPECT_GT(tables, 0u);
            EXPECT_EQ(text.find("role=\"img\""), std::string::npos);
        }
    // The classic table, byte for byte as the row encoder has always written it.
    const Raster picture = test::screenshotPicture(120, 80);
    EXPECT_EQ(tableText(picture, TableLayout::classic), test::tableText(picture));
}

} // namespace
} // namespace corvalen
