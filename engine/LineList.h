#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvalen {

class ByteSink;

// An ordered list of text lines without line-break characters.
class LineList {
public:
    void append(std::string line) { lines_.push_back(std::move(line)); }
    const std::string& at(std::size_t index) const { return lines_.at(index); }
    void replace(std::size_t index, std::string line) { lines_.at(index) = std::move(line); }
    std::size_t count() const { return lines_.size(); }

    // Every line followed by CR LF, the last one included.
    std::string join() const;
    std::size_t joinedSize() const;
    // Streams the joined text, so a saved file never needs a second full copy in memory.
    void writeJoined(ByteSink& sink) const;

    // A line ends at CR LF, a lone CR or a lone LF; trailing characters without
    // a line break form one more line.
    static LineList split(std::string_view text);

    // Hands the lines over (for the stages that rebuild the list line by line).
    std::vector<std::string> release() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

} // namespace corvalen
