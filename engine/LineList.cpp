#include "LineList.h"

#include "ByteSink.h"

namespace corvalen {

namespace {
constexpr std::string_view lineBreak = "\r\n";
}

std::size_t LineList::joinedSize() const
{
    std::size_t size = 0;
    for (const std::string& line : lines_)
        size += line.size() + lineBreak.size();
    return size;
}

std::string LineList::join() const
{
    std::string text;
    text.reserve(joinedSize());
    for (const std::string& line : lines_) {
        text += line;
        text += lineBreak;
    }
    return text;
}

void LineList::writeJoined(ByteSink& sink) const
{
    for (const std::string& line : lines_) {
        sink.write(line);
        sink.write(lineBreak);
    }
}

LineList LineList::split(std::string_view text)
{
    LineList list;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            ++pos;
            continue;
        }
        list.append(std::string(text.substr(start, pos - start)));
        pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        start = pos;
    }
    if (start < text.size())
        list.append(std::string(text.substr(start)));
    return list;
}

} // namespace corvalen
