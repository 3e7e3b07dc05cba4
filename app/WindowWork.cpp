#include "app/WindowWork.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWidget>

#include "app/FormTexts.h"
#include "app/OffThreadWork.h"

namespace corvalen::app {

WindowWork::WindowWork(QWidget* window, QPushButton* button, QProgressBar* bar, std::initializer_list<QWidget*> links)
    : window_(window), button_(button), bar_(bar), links_(links)
{
}

void WindowWork::setBusy(bool busy)
{
    // Disabling the button hands its focus on to a link; it comes back after.
    if (busy)
        buttonHadFocus_ = button_->hasFocus();
    busy_ = busy;
    button_->setEnabled(!busy);
    if (!busy && buttonHadFocus_)
        button_->setFocus();
    button_->setText(QString::fromUtf8(busy ? texts::pleaseWait : texts::chooseFile));
    showWaitCursor(busy_ || longStepShown_);
}

// The hourglass covers the window, its links included; the boxes and dialogs
// it owns are windows of their own and keep their cursors.
void WindowWork::showWaitCursor(bool wait)
{
    if (wait)
        window_->setCursor(Qt::WaitCursor);
    else
        window_->unsetCursor();
    for (QWidget* link : links_)
        link->setCursor(wait ? Qt::WaitCursor : Qt::PointingHandCursor);
}

void WindowWork::showLongStep(bool shown)
{
    longStepShown_ = shown;
    // A step starts as a busy indicator, until a conversion tells its rows.
    if (!shown)
        bar_->setRange(0, 0);
    bar_->setVisible(shown);
    showWaitCursor(busy_ || longStepShown_);
}

void WindowWork::pumpMessages()
{
    QApplication::processEvents();
}

void WindowWork::runLongStep(const std::function<void()>& work)
{
    const QScopedValueRollback running(stepRunning_, true);
    runOffThread(work, [this](bool shown) { showLongStep(shown); });
    bar_->setRange(0, 0);
}

void WindowWork::showRowsEncoded(int rows, int height)
{
    // Told from the conversion's threads; the bar is set on the window's.
    QMetaObject::invokeMethod(
        bar_,
        [this, rows, height] {
            if (!stepRunning_)
                return;
            bar_->setRange(0, height);
            bar_->setValue(rows);
        },
        Qt::QueuedConnection);
}

} // namespace corvalen::app
