#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

#include "app/Desktop.h"

namespace corvalen::app::test {

// A desktop whose user answers from a script and whose every call is logged.
class ScriptedDesktop final : public Desktop {
public:
    // Answers: the picture chosen (nothing = cancelled), the save target, the
    // counter's readings in turn, the locale's separator.
    std::optional<QString> picture;
    std::optional<QString> target;
    int targetFileType = 0; // the save dialog's file type chosen with it
    std::vector<std::uint32_t> ticks{0, 0};
    QChar separator = QLatin1Char(',');
    // Run inside the open dialog, inside the report box (while the command
    // is busy), inside the error report and as the save dialog answers.
    std::function<void()> duringOpen;
    std::function<void()> duringReport;
    std::function<void()> duringError;
    std::function<void()> duringSave;

    // What happened, in order: "open", "tick", "beep", "report", "warning",
    // "save", "error".
    QStringList calls;
    QString report;
    QStringList reports; // every report's text, in order
    QString warning;
    QString proposedTarget;
    QString error;
    QList<QUrl> urls;

    std::optional<QString> choosePicture() override;
    std::optional<SaveTarget> chooseTarget(const QString& proposedPath) override;
    void showReport(const QString& text) override;
    void showWarning(const QString& text) override;
    void showError(const QString& text) override;
    void beep() override;
    std::uint32_t tickCount() override;
    QChar decimalSeparator() override;
    void openUrl(const QUrl& url) override;

private:
    std::size_t nextTick_ = 0;
};

} // namespace corvalen::app::test
