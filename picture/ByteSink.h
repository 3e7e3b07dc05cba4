#pragma once

#include <string>
#include <string_view>

namespace corvalen {

// Where finished bytes go: a file, standard output, memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { text_ += bytes; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace corvalen
