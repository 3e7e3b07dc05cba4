// How the mail step reads a template's <img>: its style, its sizes and its source.
#include <gtest/gtest.h>

#include <variant>

#include "convert/mail/ImageSource.h"
#include "convert/mail/InlineStyle.h"
#include "convert/mail/TemplateImages.h"

namespace corvalen {
namespace {

using namespace convert;

TEST(InlineStyle, DeclarationsAsCssReadsThem)
{
    const StyleDeclarations style =
        parseInlineStyle(" Width : 100% ; background:url(\"a;b.png\") ;max-width:600px !important;;bad;WIDTH:20px");
    ASSERT_EQ(style.size(), 4u);
    EXPECT_EQ(style[1], (std::pair<std::string, std::string>{"background", "url(\"a;b.png\")"}));
    EXPECT_EQ(style[2].second, "600px");
    EXPECT_EQ(propertyValue(style, "width"), "20px") << "the last one written wins";
}

TEST(InlineStyle, LengthsInPixelsAndPercent)
{
    EXPECT_EQ(cssLength("600px")->value, 600);
    EXPECT_TRUE(cssLength("100%")->percent);
    EXPECT_EQ(cssLength("0")->value, 0);
    EXPECT_FALSE(cssLength("auto"));
    EXPECT_FALSE(cssLength("10em"));
    EXPECT_FALSE(cssLength("600")) << "CSS needs a unit";
    EXPECT_EQ(htmlLength("600")->value, 600);
    EXPECT_EQ(htmlLength(" 600px")->value, 600) << "a browser reads the leading number";
    EXPECT_TRUE(htmlLength("50%")->percent);
    EXPECT_FALSE(htmlLength("wide"));
}

TEST(TemplateImages, ElementsAsBrowsersFindThem)
{
    const std::string html = "<p><IMG SRC='a.png' Alt=\"A &amp; B\"></p><!-- <img src=b.png> -->"
                             "<script>'<img src=c.png>'</script><svg><image href=\"d.png\"/></svg>"
                             "<template><img src=e.png></template><img src=f.png/>";
    const std::vector<TemplateImage> images = templateImages(html);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(html.substr(images[0].start, images[0].length), "<IMG SRC='a.png' Alt=\"A &amp; B\">");
    EXPECT_EQ(images[0].attribute("alt"), "A & B");
    EXPECT_EQ(html.substr(images[1].start, images[1].length), "<img src=f.png/>");
    EXPECT_EQ(images[1].attribute("src"), "f.png/") << "an unquoted value takes the slash";
}

struct SourceCase {
    const char* src;
    const char* local; // the path read, or empty
    const char* reason; // why it is not read, or empty
};

class Sources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(Sources, NamedAsTheTemplateMeansThem)
{
    const ImageSource source = imageSource(GetParam().src);
    if (*GetParam().local) {
        ASSERT_TRUE(std::holds_alternative<LocalSource>(source));
        EXPECT_EQ(std::get<LocalSource>(source).path, GetParam().local);
    } else if (*GetParam().reason) {
        ASSERT_TRUE(std::holds_alternative<OtherSource>(source));
        EXPECT_EQ(std::get<OtherSource>(source).reason, GetParam().reason);
    } else {
        EXPECT_TRUE(std::holds_alternative<DataSource>(source));
    }
}

INSTANTIATE_TEST_SUITE_P(Mail, Sources, ::testing::Values(
    SourceCase{"images/logo.png", "images/logo.png", ""},
    SourceCase{" my%20logo.png?v=2#top ", "my logo.png", ""},
    SourceCase{"file:///home/me/logo.png", "/home/me/logo.png", ""},
    SourceCase{"file://localhost/tmp/a%2Bb.png", "/tmp/a+b.png", ""},
    SourceCase{"file://server/share/a.png", "", "a file on another machine (file://server)"},
    SourceCase{"C:\\pictures\\logo.png", "C:\\pictures\\logo.png", ""},
    SourceCase{"HTTPS://example.com/a.png", "", "a remote picture (https:)"},
    SourceCase{"/images/a.png", "", "a path from a web site's root"},
    SourceCase{"javascript:alert(1)", "", "a source of another kind (javascript:)"},
    SourceCase{"data:image/png;base64,iVBO Rw0K", "", ""},
    SourceCase{"data:image/png;base64,***", "", "a data: URI whose base64 is not valid"},
    SourceCase{"", "", "no source"}));

TEST(ImageSource, DataUrisDecodeTheirPayload)
{
    EXPECT_EQ(std::get<DataSource>(imageSource("data:image/gif;base64,R0lG\nODlh")).bytes,
              (std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_EQ(std::get<DataSource>(imageSource("data:,BM%00")).bytes, (std::vector<std::uint8_t>{'B', 'M', 0}));
}

TEST(ImageSource, EachLocalPictureOnceInTemplateOrder)
{
    EXPECT_EQ(localPicturePaths("<img src=b.png><img src=a.png><img src=b.png><img src=https://x/c.png>"),
              (std::vector<std::string>{"b.png", "a.png"}));
}

} // namespace
} // namespace corvalen
