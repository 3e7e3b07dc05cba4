#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConversionOutcome.h"
#include "convert/ConversionService.h"
#include "convert/mail/MailFiles.h"
#include "convert/mail/ShownSize.h"
#include "engine/TableOptions.h"
#include "input/PixelLimit.h"

namespace corvalen::convert {

// A whole mail's budget when none is given: under the 102 KB past which
// Gmail clips a message.
inline constexpr std::uint64_t mailDefaultMaxBytes = 102000;

// A mail to make from a template: every picture it shows replaced by its
// table, drawn at the size shown, all within one budget.
struct MailRequest {
    std::string_view html;           // the template's bytes, in any character set
    const MailFiles* files = nullptr; // where its local pictures are read from
    // The tables' layout and whether they keep their colours in dark mode;
    // each picture's alt becomes its own table's label.
    TableOptions table{TableLayout::email};
    // The most bytes the mail may take, the template's own included.
    std::uint64_t maxBytes = mailDefaultMaxBytes;
    // The largest picture to read, at most the built-in limit: a larger one
    // is left alone, the decoder's message its reason.
    std::uint64_t maxPixels = maxPicturePixels;
};

// What became of one <img> of the template.
struct MailPicture {
    std::string source; // as the template names it (a data: URI shortened)
    // Why it was left as it was; empty for a picture replaced by its table.
    std::string leftAlone;
    ShownSize shown;
    // For a picture replaced: its conversion, the figures of its first table.
    ConversionOutcome outcome;
    // The picture stood earlier in the template at this size: its table is
    // that one's, converted once (the index of that <img>).
    std::optional<std::size_t> sameAs;
};

struct MailOutcome {
    std::string html;
    std::vector<MailPicture> pictures; // one per <img>, in template order
    std::uint64_t templateBytes = 0;   // the mail's bytes that are not the pictures' tables
    std::uint64_t maxBytes = 0;
};

// Makes the mail. Throws BudgetNotMet, saying what the template takes and
// what its pictures need at least, when even their smallest tables do not
// fit (nothing is made then); Error for a template or picture that cannot
// be read at all. Fitting is told to the listener as stages.
MailOutcome convertMail(const MailRequest& request, ConversionListener* listener = nullptr);

} // namespace corvalen::convert
