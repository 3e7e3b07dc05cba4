#include <gtest/gtest.h>

#include "LineList.h"

namespace corvalen {
namespace {

std::vector<std::string> splitLines(std::string_view text)
{
    const LineList list = LineList::split(text);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.count(); ++i)
        lines.push_back(list.at(i));
    return lines;
}

TEST(LineList, SplitsOnEveryKindOfLineBreak)
{
    const struct {
        std::string_view text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << "text: " << ::testing::PrintToString(std::string(c.text));
}

TEST(LineList, JoinEndsEveryLineWithCrLf)
{
    LineList list;
    EXPECT_EQ(list.join(), "");
    list.append("one");
    list.append("");
    list.append("three");
    EXPECT_EQ(list.join(), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(list.joinedSize(), list.join().size());
    list.replace(1, "two");
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.at(1), "two");
    EXPECT_EQ(LineList::split(list.join()).join(), list.join());
}

} // namespace
} // namespace corvalen
