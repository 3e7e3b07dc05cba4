#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "common/Error.h"
#include "convert/ConversionOutcome.h"
#include "convert/ConversionRequest.h"
#include "convert/HtmlTarget.h"
#include "fit/BudgetSearch.h"

namespace corvalen::convert {

// Told how far a conversion is; called from its threads, in order for each kind.
class ConversionListener {
public:
    virtual ~ConversionListener() = default;
    // The first `rows` of the picture's `height` rows are decoded.
    virtual void rowsDecoded(int rows, int height) { (void)rows, (void)height; }
    // The first `rows` of the written picture's `height` rows are in the table.
    virtual void rowsEncoded(int rows, int height) { (void)rows, (void)height; }
    // Fitting a budget has done `done` of its `total` stages (see FitProgress.h);
    // an exception thrown here stops the fitting and the conversion, nothing written.
    virtual void stagesFitted(int done, int total) { (void)done, (void)total; }
};

// A listener that hands the rows encoded to a function, for callers that
// need nothing else told.
class RowsEncodedCall final : public ConversionListener {
public:
    explicit RowsEncodedCall(std::function<void(int rows, int height)> call) : call_(std::move(call)) {}
    void rowsEncoded(int rows, int height) override { call_(rows, height); }

private:
    std::function<void(int rows, int height)> call_;
};

// No fitting the budget tries is small enough: the system's message, as its own type.
class BudgetNotMet : public Error {
public:
    explicit BudgetNotMet(const Error& error) : Error(error) {}
};

// Converts one picture: decodes it (a file while its table is written, where
// the target allows it), fits it into the byte budget when there is one,
// writes its table to the target and counts what a report tells. Nothing when
// the picture is of no kind the system reads (nothing is written then).
// Throws Error with the system's message, BudgetNotMet when no fitting
// meets the budget (the target is then never written).
std::optional<ConversionOutcome> convertPicture(const ConversionRequest& request, HtmlTarget& target,
                                                ConversionListener* listener = nullptr);

// What fitting did to a picture, as a report tells it: the colours before
// and after (counted as the layout draws transparency) and the fit's figures.
BudgetOutcome budgetOutcome(const Raster& original, const BudgetFit& fit, TableLayout layout, std::uint64_t maxBytes);

} // namespace corvalen::convert
