// corvalen-convert --mail end to end: the mail written whole or not at all,
// never over what it is made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "RunProgram.h"
#include "tests/support/BitmapWriter.h"

namespace corvalen {
namespace {

using test::ProgramResult;
using test::ScratchFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One local picture with a width and alt text, which the tests expect turned into a table, and one
// remote https picture, which they expect left as it is.
const std::string mailTemplate = "<html><body>\n<img src=\"pictures/cat.bmp\" width=\"18\" alt=\"A cat\">\n"
                                 "<img src=\"https://example.com/dog.png\">\n</body></html>\n";

class MailCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The img src is relative, so the picture sits under pictures/ in the folder the program
        // runs in.
        std::filesystem::create_directory(folder / "pictures");
        test::writeBitmapFile(folder / "pictures/cat.bmp", test::patternedRaster(37, 21, 1));
        test::writeFile(folder / "news.html", mailTemplate);
    }

    ProgramResult run(const std::vector<std::string>& arguments) const
    {
        // The program runs with the scratch folder as its working directory, so relative paths
        // such as news.html resolve inside it.
        return test::runProgram(CORVALEN_CONVERT, arguments, folder.path());
    }

    ScratchFolder folder;
};

TEST_F(MailCommand, WritesTheMailBesideTheTemplateAndTellsWhatItLeftAlone)
{
    // With no -o the mail goes to news.mail.html beside the template, as the test reads it back.
    const ProgramResult result = run({"--mail", "news.html"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "corvalen-convert: news.html: https://example.com/dog.png: left alone, a remote "
                          "picture (https:)\n");
    const std::string mail = test::readFile(folder / "news.mail.html");
    EXPECT_EQ(mail.substr(0, 13), "<html><body>\n");
    EXPECT_THAT(mail, HasSubstr("aria-label=\"A cat\""));
    // Width 18 comes from the img; the height follows from the 37 x 21 picture: 21 × 18 / 37 =
    // 10.2, shown as 10.
    EXPECT_THAT(mail, HasSubstr(" width=18 height=10 "));
    EXPECT_THAT(mail, HasSubstr("\n<img src=\"https://example.com/dog.png\">\n</body></html>\n"));
    // The template is read back unchanged after the mail is written.
    EXPECT_EQ(test::readFile(folder / "news.html"), mailTemplate);
}

TEST_F(MailCommand, StandardOutputAndTheReport)
{
    // "-o -" sends the mail to standard output; the 50000 budget comes back in the report grouped
    // as "50 000".
    const ProgramResult result = run({"--mail", "news.html", "-o", "-", "--report", "--max-bytes", "50000"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 13), "<html><body>\n");
    EXPECT_THAT(result.out, HasSubstr("<table"));
    EXPECT_THAT(result.err, HasSubstr("news.html: pictures/cat.bmp: shown 18 x 10, "));
    EXPECT_THAT(result.err, HasSubstr("news.html: mail: " ));
    EXPECT_THAT(result.err, HasSubstr(" of 50 000 bytes; the template "));
    // Only the template and its picture folder remain: no mail file was made and the capture files
    // were removed.
    EXPECT_THAT(folder.names(), ElementsAre("news.html", "pictures"));
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    const char* message;
};

// Each parameter runs the fixture's SetUp, so every refusal starts from the same template and
// picture.
class MailRefusal : public MailCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MailRefusal, WritesNothing)
{
    const ProgramResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_THAT(result.err, HasSubstr(GetParam().message));
    // Nothing new appears beside the template after a refusal.
    EXPECT_THAT(folder.names(), ElementsAre("news.html", "pictures"));
    EXPECT_EQ(test::readFile(folder / "news.html"), mailTemplate);
    // The picture folder still holds only the picture, untouched by any output.
    EXPECT_EQ(test::namesIn(folder / "pictures"), std::vector<std::string>{"cat.bmp"});
}

// Refusals that come after the template is read end with status 1, usage errors with status 2;
// each parameter's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Mail, MailRefusal, ::testing::Values(
    Refusal{"OutputIsTheTemplate", {"--mail", "news.html", "-o", "./news.html"}, 1,
            "corvalen-convert: news.html: the output ./news.html is the mail's template itself; nothing written\n"},
    Refusal{"OutputIsAPicture", {"--mail", "news.html", "-o", "pictures/cat.bmp"}, 1,
            "the output pictures/cat.bmp is the picture pictures/cat.bmp that the template shows; nothing written"},
    Refusal{"BudgetTooSmall", {"--mail", "news.html", "--max-bytes", "150"}, 1,
            "news.html: the mail cannot fit in 150 bytes: the template itself takes 69 bytes and its pictures "
            "need at least "},
    Refusal{"MissingTemplate", {"--mail", "gone.html"}, 1, "gone.html: Cannot open file gone.html"},
    Refusal{"PictureBesideMail", {"--mail", "news.html", "pictures/cat.bmp"}, 2,
            "--mail takes no PICTURE: the pictures are those its template shows"},
    Refusal{"AltBesideMail", {"--mail", "news.html", "--alt", "x"}, 2,
            "--alt TEXT does not go with a mail: each picture's table takes its <img>'s alt"},
    Refusal{"NeitherPictureNorMail", {"--report"}, 2, "PICTURE is required"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen
