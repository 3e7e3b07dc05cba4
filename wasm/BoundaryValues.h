#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConversionOutcome.h"

namespace corvalen::wasm {

// The bytes of a JS Uint8Array copied into the module's memory in one go.
std::vector<std::uint8_t> bytesOf(const emscripten::val& array);

// What --report prints about one conversion, as an object, with the
// converter's line and notes.
emscripten::val reportOf(const convert::ConversionOutcome& outcome);

// {ok: false, kind, message}: what JS turns into its CorvalenError.
emscripten::val failure(const char* kind, const std::string& message);

// The exception being handled, as a failure: the error's kind and message,
// "cannotFit" for a budget no fitting meets, "outOfMemory" for a failed
// allocation. To be called inside a catch block only.
emscripten::val currentFailure();

} // namespace corvalen::wasm
