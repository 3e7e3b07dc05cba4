#pragma once

#include <string>
#include <string_view>

namespace corvalen {

// Where finished bytes go: a file, standard output, memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    // True once the sink wants no more (a byte budget passed): the writers
    // stop at their next band of rows, leaving the text unfinished. A stop
    // without an exception: WebKit's WebAssembly engine, after many thrown and
    // caught exceptions, can fault on its next memory access.
    virtual bool full() const { return false; }
};

class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { text_ += bytes; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace corvalen
