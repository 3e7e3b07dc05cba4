#pragma once

#include <string>
#include <string_view>

namespace corvalen::test {

// A case's words as a name GoogleTest takes for a parameter: letters and
// digits, anything else an underscore.
inline std::string caseName(std::string_view words)
{
    std::string name(words);
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    return name;
}

} // namespace corvalen::test
