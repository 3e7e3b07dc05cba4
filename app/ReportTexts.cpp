#include "app/ReportTexts.h"

#include <QList>

#include <cstdio>

#include "app/FormTexts.h"

namespace corvalen::app {

QString formatSeconds(std::uint32_t milliseconds, QChar decimalSeparator)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.15g", milliseconds / 1000.0);
    QString text = QString::fromLatin1(digits);
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString conversionReport(std::uint32_t milliseconds, QChar decimalSeparator)
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QString::fromUtf8(texts::conversionFinished) + lineBreak + QString::fromUtf8(texts::conversionTime) +
           formatSeconds(milliseconds, decimalSeparator) + QString::fromUtf8(texts::seconds) + lineBreak +
           QString::fromUtf8(texts::enterFileName);
}

QString errorReportText(const QString& message)
{
    if (message.isEmpty())
        return message;
    const QList<uint> codePoints = message.right(2).toUcs4();
    if (codePoints.last() <= '.')
        return message;
    return message + QLatin1Char('.');
}

} // namespace corvalen::app
