#include "app/WindowWork.h"

#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "app/FormTexts.h"

namespace corvalen::app {

namespace {

// A step shorter than this shows nothing, so quick conversions do not flicker.
constexpr int longStepDelayMs = 250;

} // namespace

WindowWork::WindowWork(QWidget* window, QPushButton* button, QProgressBar* bar, std::initializer_list<QWidget*> links)
    : window_(window), button_(button), bar_(bar), links_(links)
{
    longStep_.setSingleShot(true);
    longStep_.setInterval(longStepDelayMs);
    connect(&longStep_, &QTimer::timeout, this, [this] { showLongStep(true); });
}

WindowWork::~WindowWork() = default;

void WindowWork::startCommand(Desktop& desktop, const PictureLoad& load)
{
    if (inputWaits())
        return;
    command_ = std::make_unique<ConversionCommand>(desktop, *this, load);
    connect(command_.get(), &ConversionCommand::ended, this, &WindowWork::commandOver);
    command_->start();
}

CommandState WindowWork::commandState() const
{
    return command_ ? command_->state() : CommandState::idle;
}

// Told by the command itself: it goes once its signal has returned.
void WindowWork::commandOver()
{
    ConversionCommand* ended = command_.release();
    ended->deleteLater();
    if (ended->savedFile())
        emit fileSaved(*ended->savedFile());
    emit commandEnded();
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
    bar_->setVisible(shown);
    showWaitCursor(busy_ || longStepShown_);
}

void WindowWork::stepStarted()
{
    stepRunning_ = true;
    longStep_.start();
}

void WindowWork::stepEnded()
{
    stepRunning_ = false;
    longStep_.stop();
    // The next step starts as a busy indicator, until a conversion tells its rows.
    bar_->setRange(0, 0);
    if (longStepShown_)
        showLongStep(false);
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
