#include <gtest/gtest.h>

#include <string>

#include "convert/HtmlName.h"

namespace corvalen::convert {
namespace {

TEST(HtmlName, ReplacesTheExtensionAfterTheLastSlash)
{
    const std::pair<std::string, std::string> cases[] = {
        {"cat.gif", "cat.html"},
        {"/pics/My.Cat.JPEG", "/pics/My.Cat.html"},
        {"readme", "readme.html"},
        {"some.dir/cat", "some.dir/cat.html"},
        {"trailing.", "trailing.html"},
        {".hidden", ".html"},
    };
    for (const auto& [picture, html] : cases)
        EXPECT_EQ(htmlPathFor(picture), html) << picture;
}

} // namespace
} // namespace corvalen::convert
