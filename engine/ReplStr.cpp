#include "ReplStr.h"

namespace corvalen {

std::string ReplStr(std::string_view s, std::string_view oldText, std::string_view newText)
{
    if (oldText.empty())
        return std::string(s);
    std::string result;
    result.reserve(s.size());
    std::size_t restStart = 0;
    for (;;) {
        const std::size_t hit = s.find(oldText, restStart);
        if (hit == std::string_view::npos)
            break;
        result.append(s, restStart, hit - restStart);
        result += newText;
        restStart = hit + oldText.size();
    }
    result.append(s, restStart);
    return result;
}

} // namespace corvalen
