#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "convert/mail/MailConversion.h"
#include "convert/mail/Placement.h"
#include "convert/mail/ShownRaster.h"
#include "convert/mail/TemplateImages.h"

namespace corvalen::convert {

// One picture of the mail at one size: converted once, however many <img>
// show it.
struct MailRaster {
    ShownRaster shown;
    std::vector<std::size_t> images; // the <img> that show it, first one first
    std::optional<int> wholeRowsOfCut; // of a file cut short
    int pictureHeight = 0;
};

// A template read, its pictures decoded at the size shown, before any
// budget: what each <img> becomes.
struct PreparedMail {
    std::vector<TemplateImage> images;
    std::vector<MailPicture> pictures;   // one per <img>; the report's skeleton
    std::vector<Placement> placements;   // one per <img>
    std::vector<TableOptions> tables;    // one per <img>: the layout, its scale and alt
    std::vector<MailRaster> rasters;
};

// Finds the template's <img> elements, reads and decodes the pictures it
// can, and says why it leaves each other one alone.
PreparedMail prepareMail(const MailRequest& request);

} // namespace corvalen::convert
