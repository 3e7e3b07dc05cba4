#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

namespace corvalen::app {

// Seconds in the general floating-point form (%.15g: at most 15 significant
// digits, no trailing zeros, no separator without a fraction) with the full
// stop replaced by the locale's decimal separator.
QString formatSeconds(std::uint32_t milliseconds, QChar decimalSeparator);

// The text of the box that reports a finished conversion, lines ending in CR LF.
QString conversionReport(std::uint32_t milliseconds, QChar decimalSeparator);

// An error message as the error report shows it: a full stop is appended
// unless the message is empty or already ends in a character that sorts at or
// below the full stop (".", ")", ",", " " and the like).
QString errorReportText(const QString& message);

} // namespace corvalen::app
