/*
 * Collects bytes in one fixed piece and passes each full piece, and the rest on flush, to the JS
 * function; a false return from it throws Stopped.
 */
#include "wasm/JsSink.h"

#include <algorithm>

namespace corvalen::wasm {

JsSink::JsSink(emscripten::val write) : write_(std::move(write)), piece_(new char[pieceBytes]) {}

void JsSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        // Writing 600 KiB in one call flushes two full pieces and holds 88 KiB.
        const std::size_t taken = std::min(bytes.size(), pieceBytes - used_);
        std::copy_n(bytes.data(), taken, piece_.get() + used_);
        used_ += taken;
        bytes.remove_prefix(taken);
        if (used_ == pieceBytes)
            flush();
    }
}

void JsSink::flush()
{
    if (used_ == 0)
        return;
    const auto view = emscripten::typed_memory_view(used_, reinterpret_cast<const unsigned char*>(piece_.get()));
    // The count is emptied before the call, so a Stopped throw leaves nothing held.
    used_ = 0;
    if (!write_(emscripten::val(view)).as<bool>())
        throw Stopped{};
}

} // namespace corvalen::wasm
