/*
 * Recognises a picture kind from its first bytes by testing fixed prefixes in turn, bitmap first
 * and PNG last. The PNG test is left to hasPngSignature.
 */
#include "input/PictureSignature.h"

#include <algorithm>
#include <initializer_list>

#include "input/PngImage.h"

namespace corvalen {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> start)
{
    // Bytes shorter than the prefix never match, so short or empty input gives none.
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

} // namespace

PictureKind pictureKindOf(std::span<const std::uint8_t> bytes)
{
    if (startsWith(bytes, {'B', 'M'}))
        return PictureKind::bitmap;
    if (startsWith(bytes, {0x00, 0x00, 0x01, 0x00}))
        return PictureKind::icon;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF}))
        return PictureKind::jpeg;
    if (startsWith(bytes, {'G', 'I', 'F'}))
        return PictureKind::gif;
    if (hasPngSignature(bytes))
        return PictureKind::png;
    return PictureKind::none;
}

} // namespace corvalen
