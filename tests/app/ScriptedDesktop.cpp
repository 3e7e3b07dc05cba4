#include "ScriptedDesktop.h"

namespace corvalen::app::test {

std::optional<QString> ScriptedDesktop::choosePicture()
{
    calls << QStringLiteral("open");
    if (duringOpen)
        duringOpen();
    return picture;
}

std::optional<SaveTarget> ScriptedDesktop::chooseTarget(const QString& proposedPath)
{
    calls << QStringLiteral("save");
    proposedTarget = proposedPath;
    if (duringSave)
        duringSave();
    if (!target)
        return std::nullopt;
    return SaveTarget{*target, targetFileType};
}

void ScriptedDesktop::showReport(const QString& text)
{
    calls << QStringLiteral("report");
    report = text;
    reports << text;
    if (duringReport)
        duringReport();
}

void ScriptedDesktop::showWarning(const QString& text)
{
    calls << QStringLiteral("warning");
    warning = text;
}

void ScriptedDesktop::showError(const QString& text)
{
    calls << QStringLiteral("error");
    error = text;
    if (duringError)
        duringError();
}

void ScriptedDesktop::beep()
{
    calls << QStringLiteral("beep");
}

std::uint32_t ScriptedDesktop::tickCount()
{
    calls << QStringLiteral("tick");
    return nextTick_ < ticks.size() ? ticks[nextTick_++] : ticks.back();
}

QChar ScriptedDesktop::decimalSeparator()
{
    return separator;
}

void ScriptedDesktop::openUrl(const QUrl& url)
{
    urls << url;
}

} // namespace corvalen::app::test
