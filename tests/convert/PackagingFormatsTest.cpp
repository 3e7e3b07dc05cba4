// The package's descriptions name every kind of picture the format table
// lists: a kind added to the table and left out of them fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "input/PictureFormats.h"

namespace corvalen {
namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string fileText(const std::string& name)
{
    std::ifstream file(std::string(CORVALEN_PACKAGING_DIR) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The kind's name as a description may use it, one or many: "icons" is
// found as "icon".
std::string singular(std::string_view name)
{
    std::string word(name);
    if (word.ends_with('s'))
        word.pop_back();
    return lowerCase(word);
}

TEST(PackagingFormats, EveryDescriptionNamesEveryKindTheProgramsRead)
{
    for (const char* file : {"CMakeLists.txt", "corvalen.metainfo.xml", "corvalen.desktop"}) {
        const std::string text = lowerCase(fileText(file));
        ASSERT_FALSE(text.empty()) << file;
        for (const PictureFormat& format : pictureFormats())
            EXPECT_NE(text.find(singular(format.name)), std::string::npos) << file << " leaves out " << format.name;
    }
}

} // namespace
} // namespace corvalen
