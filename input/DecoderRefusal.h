#pragma once

#include "common/Error.h"

namespace corvalen {

// How a decoder may refuse bytes: not valid, cut short, over a limit or out
// of memory, and always with a text. A file error or an empty text from a
// decoder is a fault of ours.
inline bool isDecoderRefusal(const Error& error)
{
    const ErrorKind kind = error.kind();
    const bool decoderKind = kind == ErrorKind::notValid || kind == ErrorKind::readError ||
                             kind == ErrorKind::outOfResources || kind == ErrorKind::outOfMemory;
    return decoderKind && *error.what() != '\0';
}

} // namespace corvalen
