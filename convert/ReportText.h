#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/ConversionOutcome.h"

namespace corvalen::convert {

// Said after the colours a budget left when they outnumber the picture's:
// "4 colours -> 16 (new ones blended where pixels merge)".
inline constexpr std::string_view newColoursBlended = "new ones blended where pixels merge";

// "1 colour", "4 318 colours": the noun in the form English gives the number.
std::string counted(std::uint64_t number, const char* noun);

// "4 318 colours -> 48", and why when the colours grew (newColoursBlended).
std::string colourChange(const BudgetOutcome& budget);

// The --report line of one written picture: "classic, 320 x 200, 48 colours,
// 1 204 cells, 79 412 bytes", at a scale "email, 320 x 200 drawn 1280 x 800,
// ...", and with a budget "; within 80 000 bytes: 4 318 colours -> 48, 100 %,
// 31.2 dB", or fitted at the size drawn "; within 80 000 bytes: 4 318 colours
// -> 48, drawn 480 x 360, smallest block 2 x 3, 35.3 dB". A count of one
// takes the singular: "1 colour".
std::string reportLine(const ConversionOutcome& outcome);

// What the budget changed, told without --report: "4 318 colours -> 48,
// 100 %, 79 412 bytes" or at the size drawn "4 318 colours -> 48, drawn
// 480 x 360, smallest block 2 x 3, 35.3 dB, 79 412 bytes"; empty when the
// budget changed nothing.
std::string budgetNote(const ConversionOutcome& outcome);

// "cut short: 95 of 200 rows came whole, the missing pixels are drawn white"
std::string pictureCutShort(int wholeRows, int height);

// Of a file cut short, how much of the picture it held; empty for a whole file.
std::string cutNote(const ConversionOutcome& outcome);

} // namespace corvalen::convert
