#include "convert/mail/MailConversion.h"

#include <algorithm>

#include "convert/mail/BudgetSharing.h"
#include "convert/mail/MailReport.h"
#include "convert/mail/PictureCurve.h"
#include "convert/mail/PreparedMail.h"
#include "fit/BudgetSearch.h"
#include "fit/TableMeter.h"

namespace corvalen::convert {

namespace {

// What a picture's tables cost in the mail, all the <img> showing it: each
// <img>'s label differs by the bytes its text takes, on any raster alike,
// so measured on one pixel.
TableCost costOf(const PreparedMail& mail, const MailRaster& raster)
{
    const Raster pixel(1, 1);
    const std::uint64_t first = tableBytes(pixel, mail.tables[raster.images.front()]);
    TableCost cost{raster.images.size(), 0};
    for (const std::size_t image : raster.images)
        cost.labels += static_cast<std::int64_t>(tableBytes(pixel, mail.tables[image])) - static_cast<std::int64_t>(first);
    return cost;
}

double drawnPixels(const MailRaster& raster)
{
    const double scale = raster.shown.scale;
    return static_cast<double>(raster.shown.picture.width()) * raster.shown.picture.height() * scale * scale;
}

std::uint64_t templateBytesOf(const MailRequest& request, const PreparedMail& mail)
{
    std::uint64_t bytes = request.html.size();
    for (std::size_t i = 0; i < mail.images.size(); ++i)
        if (mail.pictures[i].leftAlone.empty())
            // In 64 bits from the left: the tag may be longer than what is put around its table.
            bytes = bytes + mail.placements[i].before.size() + mail.placements[i].after.size() - mail.images[i].length;
    return bytes;
}

// The pictures' ladders, and how the mail's spare bytes are shared among them.
class MailBudget {
public:
    MailBudget(const PreparedMail& mail, std::uint64_t spare, ConversionListener* listener)
        : mail_(mail), spare_(spare), listener_(listener)
    {
        double area = 0;
        for (const MailRaster& raster : mail.rasters)
            area += drawnPixels(raster);
        ladders_.reserve(mail.rasters.size());
        for (const MailRaster& raster : mail.rasters) {
            // A picture's first ladder reaches twice its share by area; the
            // sharing climbs it further where that pays.
            const double share = 2 * static_cast<double>(spare) * drawnPixels(raster) / area;
            ladders_.emplace_back(raster.shown.picture, mail.tables[raster.images.front()], costOf(mail, raster),
                                  drawnPixels(raster), spare, [this] { told(); });
            ladders_.back().startAt(static_cast<std::uint64_t>(share));
        }
    }

    // Each picture's point, at equal slope; nothing when even the smallest
    // tables do not fit.
    std::optional<std::vector<std::size_t>> share()
    {
        for (PictureLadder& ladder : ladders_)
            while (ladder.points().empty() && ladder.climb()) {
            }
        for (;;) {
            std::vector<std::vector<FitPoint>> curves;
            for (const PictureLadder& ladder : ladders_) {
                if (ladder.points().empty())
                    return std::nullopt;
                curves.push_back(ladder.points());
            }
            const auto chosen = shareBudget(curves, spare_);
            if (!chosen)
                return std::nullopt;
            bool climbed = false;
            for (std::size_t i = 0; i < ladders_.size(); ++i)
                if (ladders_[i].wantsMoreAt((*chosen)[i]))
                    climbed = ladders_[i].climb() || climbed;
            if (!climbed)
                return chosen;
        }
    }

    // What the pictures need at least, for the message when they cannot fit.
    std::uint64_t smallest() const
    {
        std::uint64_t total = 0;
        for (std::size_t r = 0; r < ladders_.size(); ++r) {
            const std::vector<FitPoint>& points = ladders_[r].points();
            if (points.empty()) {
                // One rectangle, the smallest table a fitting makes.
                const MailRaster& raster = mail_.rasters[r];
                total += costOf(mail_, raster).of(tableBytes(Raster(1, 1), mail_.tables[raster.images.front()]));
                continue;
            }
            total += std::min_element(points.begin(), points.end(), [](const FitPoint& a, const FitPoint& b) {
                         return a.bytes < b.bytes;
                     })->bytes;
        }
        return total;
    }

    const PictureLadder& ladder(std::size_t raster) const { return ladders_[raster]; }

    // Fits the picture again with `left` more bytes than its chosen point
    // took; keeps that where it comes closer, and takes what it used from left.
    void spend(std::size_t r, std::size_t point, Rung& rung, std::uint64_t& left)
    {
        const MailRaster& raster = mail_.rasters[r];
        const FitPoint& at = ladders_[r].points()[point];
        if (at.squaredError == 0)
            return;
        const TableCost cost = costOf(mail_, raster);
        const std::uint64_t budget = cost.tableWithin(at.bytes + left);
        if (budget <= rung.budget)
            return;
        try {
            const BudgetFit fit = fitToBudget(raster.shown.picture, mail_.tables[raster.images.front()], budget);
            const std::uint64_t bytes = cost.of(fit.bytes);
            if (bytes <= at.bytes + left && squaredErrorOf(fit.closeness, drawnPixels(raster)) < at.squaredError) {
                left = at.bytes + left - bytes;
                rung = {budget, fit.bytes};
            }
        } catch (const Error& error) {
            if (error.kind() != ErrorKind::tooLarge)
                throw;
        }
        told();
    }

private:
    void told()
    {
        if (!listener_)
            return;
        ++fittings_;
        listener_->stagesFitted(fittings_, fittings_ + 1);
    }

    const PreparedMail& mail_;
    std::uint64_t spare_;
    ConversionListener* listener_;
    std::vector<PictureLadder> ladders_;
    int fittings_ = 0;
};

// The table's text without its last line end.
std::string tableText(const Raster& picture, const TableOptions& table, ConversionOutcome& outcome)
{
    StringSink sink;
    SinkTarget target(sink);
    ConversionRequest request{FinishedRaster{&picture}, table};
    request.report = true;
    outcome = *convertPicture(request, target);
    std::string text = sink.text();
    if (text.size() >= tableLineEnd && text.compare(text.size() - tableLineEnd, tableLineEnd, "\r\n") == 0)
        text.resize(text.size() - tableLineEnd);
    outcome.bytes = text.size();
    return text;
}

// Writes a picture's tables, fitted at its rung, into the places of its <img>.
void writeRaster(const MailRaster& raster, const Rung& rung, PreparedMail& mail, std::vector<std::string>& fragments)
{
    const TableOptions& first = mail.tables[raster.images.front()];
    const BudgetFit fit = fitOrKeep(raster.shown.picture, first, rung.budget);
    for (const std::size_t image : raster.images) {
        MailPicture& picture = mail.pictures[image];
        const std::string table = tableText(fit.drawn(raster.shown.picture), mail.tables[image], picture.outcome);
        if (fit.changed())
            picture.outcome.budget = budgetOutcome(raster.shown.picture, fit, first.layout(), rung.budget);
        picture.outcome.wholeRowsOfCut = raster.wholeRowsOfCut;
        picture.outcome.pictureHeight = raster.pictureHeight;
        fragments[image] = mail.placements[image].before + table + mail.placements[image].after;
    }
}

std::string splicedMail(std::string_view html, const PreparedMail& mail, const std::vector<std::string>& fragments)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < mail.images.size(); ++i) {
        if (!mail.pictures[i].leftAlone.empty())
            continue;
        out.append(html.substr(from, mail.images[i].start - from));
        out += fragments[i];
        from = mail.images[i].start + mail.images[i].length;
    }
    out.append(html.substr(from));
    return out;
}

} // namespace

MailOutcome convertMail(const MailRequest& request, ConversionListener* listener)
{
    PreparedMail mail = prepareMail(request);
    MailOutcome outcome;
    outcome.maxBytes = request.maxBytes;
    outcome.templateBytes = templateBytesOf(request, mail);
    const std::uint64_t spare = request.maxBytes > outcome.templateBytes ? request.maxBytes - outcome.templateBytes : 0;

    MailBudget budget(mail, spare, listener);
    const auto chosen = budget.share();
    if (!chosen || outcome.templateBytes > request.maxBytes)
        throw BudgetNotMet(mailDoesNotFit(request.maxBytes, outcome.templateBytes, budget.smallest()));

    std::vector<Rung> rungs;
    std::uint64_t used = 0;
    for (std::size_t r = 0; r < mail.rasters.size(); ++r) {
        rungs.push_back(budget.ladder(r).rung((*chosen)[r]));
        used += budget.ladder(r).points()[(*chosen)[r]].bytes;
    }
    // The rungs are far apart: what they leave over goes to the pictures in
    // turn, each fitted once more with its rung and the rest.
    std::uint64_t left = spare - used;
    for (std::size_t r = 0; r < mail.rasters.size() && left > 0; ++r)
        budget.spend(r, (*chosen)[r], rungs[r], left);

    std::vector<std::string> fragments(mail.images.size());
    for (std::size_t r = 0; r < mail.rasters.size(); ++r)
        writeRaster(mail.rasters[r], rungs[r], mail, fragments);
    outcome.html = splicedMail(request.html, mail, fragments);
    outcome.pictures = std::move(mail.pictures);
    return outcome;
}

} // namespace corvalen::convert
