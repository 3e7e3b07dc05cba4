#pragma once

#include <QPointer>

#include "app/Desktop.h"

class QFileDialog;
class QWidget;

namespace corvalen::app {

class PictureOpenDialog;

// The desktop as Qt provides it: the main window's own dialogs, QMessageBox,
// QApplication::beep, a steady clock, QLocale::system and QDesktopServices.
class QtDesktop final : public Desktop {
public:
    QtDesktop(QWidget* owner, PictureOpenDialog* openDialog, QFileDialog* saveDialog);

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
    QPointer<QWidget> owner_;
    QPointer<PictureOpenDialog> openDialog_;
    QPointer<QFileDialog> saveDialog_;
    // The picture last confirmed in the open dialog; empty before the first.
    QString lastPicture_;
};

} // namespace corvalen::app
