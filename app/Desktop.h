#pragma once

#include <QChar>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace corvalen::app {

// Where the user chose to save, and under which of the save dialog's file
// types (its index among the dialog's filters).
struct SaveTarget {
    QString path;
    int fileType = 0;
};

// Everything the program asks of the desktop and its user: the two file
// dialogs, the message boxes, the beep, the millisecond counter, the locale's
// decimal separator and the hand-over of links. Tests answer it themselves.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The picture-open dialog; nothing when the user cancels.
    virtual std::optional<QString> choosePicture() = 0;
    // The save dialog proposing the given path; nothing when the user cancels.
    virtual std::optional<SaveTarget> chooseTarget(const QString& proposedPath) = 0;
    // An information box owned by the main window, captioned with its caption.
    virtual void showReport(const QString& text) = 0;
    // A warning box, owned and captioned as the information box.
    virtual void showWarning(const QString& text) = 0;
    // The error report: a modal stop box captioned with the application title,
    // showing the text as given.
    virtual void showError(const QString& text) = 0;
    virtual void beep() = 0;
    // A monotonic millisecond counter; differences are taken modulo 2^32.
    virtual std::uint32_t tickCount() = 0;
    // The first character of the user's decimal separator, read at each call.
    virtual QChar decimalSeparator() = 0;
    virtual void openUrl(const QUrl& url) = 0;
};

} // namespace corvalen::app
