// The whole-mail step: a template's pictures replaced by their tables at the
// size shown, every other byte kept, one budget shared.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "convert/mail/MailConversion.h"
#include "convert/mail/MailReport.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

using convert::MailOutcome;
using test::Bytes;

std::string base64(const Bytes& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t held = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < held ? bytes[i + k] : 0);
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= held ? digits[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// A 40 x 20 picture of a few flat blocks: cheap, and whole within any budget here.
Raster blocks()
{
    Raster raster(40, 20, rgb(250, 250, 250));
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            raster.setPixel(x, y, rgb(200, 30, 30));
    return raster;
}

const std::map<std::string, Bytes>& pictures()
{
    static const std::map<std::string, Bytes> files{
        {"logo.png", test::pngOfRaster(blocks())},
        {"img/photo.png", test::pngOfRaster(test::photoLikePicture(90, 60, 7))},
        {"notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    return files;
}

MailOutcome mailOf(const std::string& html, std::uint64_t maxBytes = convert::mailDefaultMaxBytes)
{
    const convert::FilesInMemory files(pictures());
    convert::MailRequest request{html, &files};
    request.maxBytes = maxBytes;
    return convert::convertMail(request);
}

struct LeftAloneCase {
    const char* name;
    const char* tag;
    const char* reason;
};

class LeftAlone : public ::testing::TestWithParam<LeftAloneCase> {};

TEST_P(LeftAlone, StaysByteForByteAndSaysWhy)
{
    const std::string html = std::string("<p>before</p>\n") + GetParam().tag + "\n<p>after</p>\n";
    const MailOutcome mail = mailOf(html);
    EXPECT_EQ(mail.html, html);
    ASSERT_EQ(mail.pictures.size(), 1u);
    EXPECT_EQ(mail.pictures[0].leftAlone, GetParam().reason);
    EXPECT_EQ(convert::mailPictureLines(mail)[0], mail.pictures[0].source + ": left alone, " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Mail, LeftAlone, ::testing::Values(
    LeftAloneCase{"Remote", "<img src=\"https://example.com/a.png\" width=\"40\">", "a remote picture (https:)"},
    LeftAloneCase{"ProtocolRelative", "<img src=\"//cdn.example.com/a.png\">", "a remote picture (//)"},
    LeftAloneCase{"Attachment", "<img src=\"cid:logo@mail\">", "an attachment (cid:)"},
    LeftAloneCase{"MissingFile", "<img src=\"gone.png\" alt=\"x\">", "no such file"},
    LeftAloneCase{"NotAPicture", "<img src=\"notes.txt\">", "not a picture the programs read"},
    LeftAloneCase{"TrackingPixel", "<img src=\"logo.png\" width=\"1\" height=\"1\">", "a tracking pixel (shown 1 x 1)"},
    LeftAloneCase{"RemoteTrackingPixel", "<img src=\"https://t.example.com/o.gif\" width=1 height=1 alt=\"\">",
                  "a tracking pixel (shown 1 x 1)"},
    LeftAloneCase{"Hidden", "<img src=\"logo.png\" style=\"display: none\">", "hidden (display:none)"},
    LeftAloneCase{"NoSource", "<img alt=\"nothing\">", "no source"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    const char* tag; // of logo.png, 40 x 20
    int width;
    int height;
    int scale;
    bool fluid;
};

class ShownAt : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ShownAt, TheSizeTheTemplateShowsIt)
{
    const MailOutcome mail = mailOf(GetParam().tag);
    ASSERT_EQ(mail.pictures.size(), 1u);
    const convert::MailPicture& picture = mail.pictures[0];
    ASSERT_EQ(picture.leftAlone, "");
    EXPECT_EQ(picture.shown.width, GetParam().width);
    EXPECT_EQ(picture.shown.height, GetParam().height);
    EXPECT_EQ(picture.shown.fluid, GetParam().fluid);
    EXPECT_EQ(picture.outcome.width * picture.outcome.scale, GetParam().width);
    EXPECT_EQ(picture.outcome.height * picture.outcome.scale, GetParam().height);
    EXPECT_EQ(picture.outcome.scale, GetParam().scale);
    // The email table states its drawn size.
    const std::string size = " width=" + std::to_string(GetParam().width) + " height=" + std::to_string(GetParam().height);
    EXPECT_NE(mail.html.find(size), std::string::npos) << mail.html.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Mail, ShownAt, ::testing::Values(
    SizeCase{"OwnSize", "<img src=\"logo.png\">", 40, 20, 1, false},
    SizeCase{"TwiceAsLargeShownAtHalf", "<img src=\"logo.png\" width=\"20\" height=\"10\">", 20, 10, 1, false},
    SizeCase{"OnlyWidth", "<img src=\"logo.png\" width=\"30\">", 30, 15, 1, false},
    SizeCase{"OnlyHeight", "<img src=\"logo.png\" height=\"10px\">", 20, 10, 1, false},
    SizeCase{"OnlyStyleWidth", "<img src=\"logo.png\" style=\"width: 24px\">", 24, 12, 1, false},
    SizeCase{"MaxWidthCaps", "<img src=\"logo.png\" style=\"max-width:16px\">", 16, 8, 1, false},
    SizeCase{"FluidAtItsFixedWidth", "<img src=\"logo.png\" width=\"36\" style=\"width:100%;max-width:36px\">", 36,
             18, 1, true},
    SizeCase{"WholeEnlargementByScale", "<img src=\"logo.png\" width=\"80\">", 80, 40, 2, false},
    SizeCase{"OtherEnlargementResampled", "<img src=\"logo.png\" width=\"50\">", 50, 25, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mail, EveryByteOutsideTheReplacedPicturesIsKept)
{
    const std::string head = "<!DOCTYPE html>\r\n<html><head><style>td { padding: 0 }</style>\n"
                             "<!--[if mso]><img src=\"logo.png\"><![endif]-->\n</head><body>\n";
    const std::string tag = "<img src=\"logo.png\" alt=\"\">";
    const std::string tail = "\n<!-- end --></body></html>\n";
    const MailOutcome mail = mailOf(head + tag + tail);
    ASSERT_EQ(mail.pictures.size(), 1u) << "the <img> in the conditional comment is no element";
    ASSERT_GE(mail.html.size(), head.size() + tail.size());
    EXPECT_EQ(mail.html.substr(0, head.size()), head);
    EXPECT_EQ(mail.html.substr(mail.html.size() - tail.size()), tail);
    EXPECT_EQ(mail.html.substr(head.size(), 6), "<table");
}

TEST(Mail, ATemplateInWindows1251KeepsItsBytes)
{
    // "Привет" in windows-1251, which is not UTF-8.
    const std::string word = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const std::string head = "<html><head><meta charset=\"windows-1251\"></head><body><p>" + word + "</p>";
    const std::string tail = "<p>" + word + "!</p></body></html>";
    const MailOutcome mail = mailOf(head + "<img src=\"logo.png\">" + tail);
    EXPECT_EQ(mail.html.substr(0, head.size()), head);
    EXPECT_EQ(mail.html.substr(mail.html.size() - tail.size()), tail);
}

TEST(Mail, ALinkAroundThePictureStaysAroundItsTable)
{
    const MailOutcome mail = mailOf("<a href=\"https://example.com/\"><img src=\"logo.png\"></a>");
    const std::string open = "<a href=\"https://example.com/\"><table";
    EXPECT_EQ(mail.html.substr(0, open.size()), open);
    EXPECT_EQ(mail.html.substr(mail.html.size() - 12), "</table></a>");
}

TEST(Mail, AltLabelsTheTableAndAnEmptyAltKeepsItSilent)
{
    const MailOutcome labelled = mailOf("<img src=\"logo.png\" alt=\"Our logo\">");
    EXPECT_NE(labelled.html.find("aria-label=\"Our logo\""), std::string::npos) << labelled.html;
    const MailOutcome silent = mailOf("<img src=\"logo.png\" alt=\"\">");
    EXPECT_EQ(silent.html.find("aria-label"), std::string::npos);
    EXPECT_NE(silent.html.find("role=\"presentation\""), std::string::npos);
}

TEST(Mail, PlacementCarriesOverToAWrapperTable)
{
    const MailOutcome right = mailOf("<img src=\"logo.png\" align=\"right\">");
    EXPECT_EQ(right.html.find("<table role=\"presentation\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\" "
                              "align=\"right\"><tr><td>"),
              0u)
        << right.html;
    const MailOutcome centred = mailOf("<img src=\"logo.png\" style=\"display:block; margin: 0 auto\">");
    EXPECT_NE(centred.html.find(" style=\"margin:0 auto\"><tr><td>"), std::string::npos) << centred.html;
    const MailOutcome plain = mailOf("<img src=\"logo.png\" style=\"display:block\">");
    EXPECT_EQ(plain.html.find("<tr><td><table"), std::string::npos);
}

TEST(Mail, ADataUriPictureIsConverted)
{
    const std::string tag = "<img src=\"data:image/png;base64," + base64(pictures().at("logo.png")) + "\" width=\"20\">";
    const MailOutcome mail = mailOf("<p>" + tag + "</p>");
    ASSERT_EQ(mail.pictures[0].leftAlone, "");
    EXPECT_EQ(mail.pictures[0].shown.width, 20);
    EXPECT_EQ(mail.pictures[0].source, "data:image/png (" + std::to_string(tag.size() - 23) + " characters)");
    EXPECT_EQ(mail.html.find("data:"), std::string::npos);
}

TEST(Mail, TheSamePictureAtTheSameSizeIsConvertedOnce)
{
    const MailOutcome mail =
        mailOf("<img src=\"img/photo.png\" width=\"45\"><img src=\"img/photo.png\" width=\"45\">"
               "<img src=\"img/photo.png\" width=\"30\">");
    ASSERT_EQ(mail.pictures.size(), 3u);
    EXPECT_FALSE(mail.pictures[0].sameAs);
    EXPECT_EQ(mail.pictures[1].sameAs, std::optional<std::size_t>(0));
    EXPECT_FALSE(mail.pictures[2].sameAs) << "another size is another table";
    EXPECT_EQ(mail.pictures[1].outcome.bytes, mail.pictures[0].outcome.bytes);
}

TEST(Mail, OneBudgetHoldsTheWholeMail)
{
    const std::string html = "<p>Hello</p><img src=\"img/photo.png\"><img src=\"logo.png\"><img "
                             "src=\"img/photo.png\" width=\"45\">";
    for (const std::uint64_t maxBytes : {9000u, 30000u}) {
        const MailOutcome mail = mailOf(html, maxBytes);
        EXPECT_LE(mail.html.size(), maxBytes);
        EXPECT_GT(mail.html.size(), maxBytes * 9 / 10) << "the budget is used, not wasted";
        EXPECT_FALSE(mail.pictures[1].outcome.budget) << "the flat logo fits whole and is written whole";
        std::uint64_t pictureBytes = 0;
        for (const auto& picture : mail.pictures)
            pictureBytes += picture.outcome.bytes;
        EXPECT_EQ(mail.templateBytes + pictureBytes, mail.html.size());
    }
}

TEST(Mail, ABudgetTooSmallSaysWhatTheTemplateAndPicturesNeed)
{
    const std::string html = std::string(500, ' ') + "<img src=\"img/photo.png\">";
    try {
        mailOf(html, 520);
        FAIL() << "a mail over its budget was made";
    } catch (const convert::BudgetNotMet& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("the mail cannot fit in 520 bytes: the template itself takes 500 bytes and its "
                                "pictures need at least ",
                                0),
                  0u)
            << message;
    }
}

} // namespace
} // namespace corvalen
