// The option rules every front end shares: what they accept, the defaults
// they fill in, and the first rule broken, named as the front end names
// its options.
#include <gtest/gtest.h>

#include "convert/OptionRules.h"

namespace corvalen::convert {
namespace {

const OptionNames packageNames{"scale", "alt", "background", "maxBytes", "maxPixels"};

struct RefusedCase {
    const char* name;
    OptionTexts texts;
    std::string converterMessage;
    std::string packageMessage;
};

TEST(OptionRules, RefuseTheFirstRuleBrokenInTheFrontEndsWords)
{
    const RefusedCase cases[] = {
        {"unknown layout", {.layout = "fancy"},
         "unknown layout 'fancy'; the layouts are classic, exact, compact and email",
         "unknown layout 'fancy'; the layouts are classic, exact, compact and email"},
        {"scale above 16", {.scale = "17"}, "--scale takes a whole number from 1 to 16, not '17'",
         "scale takes a whole number from 1 to 16, not '17'"},
        {"scale 0", {.scale = "0"}, "--scale takes a whole number from 1 to 16, not '0'",
         "scale takes a whole number from 1 to 16, not '0'"},
        {"scale with a sign", {.scale = "+2"}, "--scale takes a whole number from 1 to 16, not '+2'",
         "scale takes a whole number from 1 to 16, not '+2'"},
        {"classic at a scale", {.layout = "classic", .scale = "2"},
         "--scale needs the exact, compact or email layout: browsers do not draw the classic table exactly",
         "scale needs the exact, compact or email layout: browsers do not draw the classic table exactly"},
        {"blank alt", {.alt = " \t"}, "--alt TEXT needs a text for screen readers to announce",
         "alt needs a text for screen readers to announce"},
        {"alt not UTF-8", {.alt = "caf\xE9"}, "--alt TEXT is not UTF-8 text", "alt is not UTF-8 text"},
        {"background by name", {.background = "red"}, "--background takes a colour as #RRGGBB or #RGB, not 'red'",
         "background takes a colour as #RRGGBB or #RGB, not 'red'"},
        {"budget 0", {.maxBytes = "0"}, "--max-bytes takes a whole number of bytes above 0, not '0'",
         "maxBytes takes a whole number of bytes above 0, not '0'"},
        {"budget past 64 bits", {.maxBytes = "18446744073709551616"},
         "--max-bytes takes a whole number of bytes above 0, not '18446744073709551616'",
         "maxBytes takes a whole number of bytes above 0, not '18446744073709551616'"},
        {"pixels negative", {.maxPixels = "-4"}, "--max-pixels takes a whole number of pixels above 0, not '-4'",
         "maxPixels takes a whole number of pixels above 0, not '-4'"},
        // The converter checks the limits before the table's options.
        {"two rules broken", {.layout = "fancy", .maxBytes = "x"},
         "--max-bytes takes a whole number of bytes above 0, not 'x'",
         "maxBytes takes a whole number of bytes above 0, not 'x'"},
    };
    for (const RefusedCase& c : cases) {
        const auto byConverter = checkOptions(c.texts, converterOptionNames);
        const auto byPackage = checkOptions(c.texts, packageNames);
        ASSERT_TRUE(std::holds_alternative<std::string>(byConverter)) << c.name;
        ASSERT_TRUE(std::holds_alternative<std::string>(byPackage)) << c.name;
        EXPECT_EQ(std::get<std::string>(byConverter), c.converterMessage) << c.name;
        EXPECT_EQ(std::get<std::string>(byPackage), c.packageMessage) << c.name;
    }
}

struct AcceptedCase {
    const char* name;
    OptionTexts texts;
    TableLayout layout;
    int scale;
    std::uint64_t maxBytes;
    std::optional<Colour> background = std::nullopt;
};

TEST(OptionRules, AcceptWhatTheConverterTakesAndFillInItsDefaults)
{
    const AcceptedCase cases[] = {
        {"nothing given: compact, no budget", {}, TableLayout::compact, 1, 0},
        {"email keeps its budget", {.layout = "email"}, TableLayout::email, 1, 80000},
        {"a budget given is kept", {.layout = "email", .maxBytes = "1234"}, TableLayout::email, 1, 1234},
        {"classic at scale 1", {.layout = "classic", .scale = "1"}, TableLayout::classic, 1, 0},
        {"exact at 16", {.layout = "exact", .scale = "16"}, TableLayout::exact, 16, 0},
        {"#RGB without its #", {.background = "f80"}, TableLayout::compact, 1, 0, rgb(255, 136, 0)},
    };
    for (const AcceptedCase& c : cases) {
        const auto checked = checkOptions(c.texts, converterOptionNames);
        ASSERT_TRUE(std::holds_alternative<CheckedOptions>(checked)) << c.name << ": " << std::get<std::string>(checked);
        const CheckedOptions& options = std::get<CheckedOptions>(checked);
        EXPECT_EQ(options.layout, c.layout) << c.name;
        EXPECT_EQ(options.scale, c.scale) << c.name;
        EXPECT_EQ(options.maxBytes, c.maxBytes) << c.name;
        EXPECT_EQ(options.background, c.background) << c.name;
    }
}

} // namespace
} // namespace corvalen::convert
