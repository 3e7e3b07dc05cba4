#include "engine/ColourNotation.h"

namespace corvalen {

std::string colourNotation(Colour colour)
{
    std::string text(colourNotationLength, '0');
    writeColourNotation(colour, text.data());
    return text;
}

} // namespace corvalen
