#pragma once

#include <emscripten/val.h>

#include <memory>
#include <string_view>

#include "picture/ByteSink.h"

namespace corvalen::wasm {

// Thrown when the JS side asks the conversion to stop (its consumer failed,
// or the caller cancelled).
struct Stopped {};

// Hands the bytes written to a JS function in pieces of pieceBytes (the
// last one shorter), each a view into the module's memory that the function
// copies before it returns. A conversion's text leaves the module this way,
// never as one string, whatever its size. The function returns false to stop.
class JsSink final : public ByteSink {
public:
    static constexpr std::size_t pieceBytes = 256 * 1024;

    explicit JsSink(emscripten::val write);
    void write(std::string_view bytes) override;
    // Hands on what is held; throws Stopped when the function says so.
    void flush();

private:
    emscripten::val write_;
    std::unique_ptr<char[]> piece_;
    std::size_t used_ = 0;
};

} // namespace corvalen::wasm
