#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Error.h"
#include "convert/mail/MailConversion.h"

namespace corvalen::convert {

// "the mail cannot fit in 102 000 bytes: the template itself takes 95 312
// bytes and its pictures need at least 12 400 more"
Error mailDoesNotFit(std::uint64_t maxBytes, std::uint64_t templateBytes, std::uint64_t picturesAtLeast);

// One line per <img>: "logo.png: shown 300 x 100, 2 345 colours -> 64,
// smallest block 2 x 2, 31.2 dB, 4 512 bytes", "hero.png: shown 600 x 300,
// 48 colours, whole, 9 120 bytes", "https://example.com/a.png: left alone,
// a remote picture (https:)".
std::vector<std::string> mailPictureLines(const MailOutcome& outcome);

// "mail: 98 765 of 102 000 bytes; the template 12 345, 4 pictures 86 420"
std::string mailTotalLine(const MailOutcome& outcome);

} // namespace corvalen::convert
