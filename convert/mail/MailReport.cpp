/*
 * Turns a mail's outcome into report text: one line per <img>, a total line, and the error raised
 * when the mail cannot fit. pictureLine handles three cases: a picture left alone, one sharing an
 * earlier <img>'s table, and one with its own conversion. For that last case, fitted describes the
 * colours, the block size or scale, and the closeness.
 */
#include "convert/mail/MailReport.h"

#include "common/Messages.h"
#include "convert/ReportText.h"

namespace corvalen::convert {

namespace {

using messages::groupedNumber;

std::string size(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string fitted(const MailPicture& picture)
{
    const ConversionOutcome& outcome = picture.outcome;
    // With no budget outcome, the table was drawn from the picture unchanged.
    if (!outcome.budget)
        return counted(outcome.colours, "colour") + ", whole";
    const BudgetOutcome& budget = *outcome.budget;
    const std::string text = colourChange(budget);
    // Block sizes are multiplied by the outcome's scale: a 2 x 2 block at scale 3 reads "6 x 6".
    if (budget.inBlocks)
        return text + ", smallest block " +
               size(static_cast<long long>(budget.smallestBlockWidth) * outcome.scale,
                    static_cast<long long>(budget.smallestBlockHeight) * outcome.scale) +
               ", " + messages::decibels(budget.closeness);
    return text + ", " + messages::scalePercent(budget.scaleEighths) + " %, " + messages::decibels(budget.closeness);
}

std::string pictureLine(const MailPicture& picture, const std::vector<MailPicture>& pictures)
{
    std::string line = picture.source + ": ";
    if (!picture.leftAlone.empty())
        return line + "left alone, " + picture.leftAlone;
    line += "shown " + size(picture.shown.width, picture.shown.height);
    // sameAs indexes the same outcome's pictures, so the line names that earlier <img>'s source.
    if (picture.sameAs)
        line += ", the table of " + pictures[*picture.sameAs].source + " above";
    else
        line += ", " + fitted(picture);
    // A picture that shares a table still reports its own outcome's bytes.
    line += ", " + groupedNumber(picture.outcome.bytes) + " bytes";
    // For a fluid picture, the width shown is the one its table was drawn at.
    if (picture.shown.fluid)
        line += ", its fluid width drawn at " + std::to_string(picture.shown.width);
    if (const std::string cut = cutNote(picture.outcome); !cut.empty())
        line += "; " + cut;
    return line;
}

} // namespace

Error mailDoesNotFit(std::uint64_t maxBytes, std::uint64_t templateBytes, std::uint64_t picturesAtLeast)
{
    return Error(ErrorKind::tooLarge, "the mail cannot fit in " + groupedNumber(maxBytes) +
                                          " bytes: the template itself takes " + groupedNumber(templateBytes) +
                                          " bytes and its pictures need at least " + groupedNumber(picturesAtLeast) +
                                          " more");
}

std::vector<std::string> mailPictureLines(const MailOutcome& outcome)
{
    std::vector<std::string> lines;
    for (const MailPicture& picture : outcome.pictures)
        lines.push_back(pictureLine(picture, outcome.pictures));
    return lines;
}

std::string mailTotalLine(const MailOutcome& outcome)
{
    std::uint64_t pictures = 0;
    std::size_t count = 0;
    for (const MailPicture& picture : outcome.pictures)
        if (picture.leftAlone.empty()) {
            pictures += picture.outcome.bytes;
            ++count;
        }
    // The singular "picture" is used only when the count is 1, so none reads "0 pictures 0".
    return "mail: " + groupedNumber(outcome.html.size()) + " of " + groupedNumber(outcome.maxBytes) +
           " bytes; the template " + groupedNumber(outcome.templateBytes) + ", " + std::to_string(count) +
           (count == 1 ? " picture " : " pictures ") + groupedNumber(pictures);
}

} // namespace corvalen::convert
