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

WindowWork::WindowWork(QWidget* window, QPushButton* button, QProgressBar* bar, QPushButton* cancelButton,
                       std::initializer_list<QWidget*> links)
    : window_(window), button_(button), bar_(bar), cancelButton_(cancelButton), links_(links)
{
    longStep_.setSingleShot(true);
    longStep_.setInterval(longStepDelayMs);
    connect(&longStep_, &QTimer::timeout, this, [this] { showLongStep(true); });
    connect(cancelButton_, &QPushButton::clicked, this, &WindowWork::cancelStep);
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

void WindowWork::cancelStep()
{
    if (!stepRunning_ || !cancelOffered_)
        return;
    cancelAsked_ = true;
    // Taken: the step stops at its next stage or rows.
    cancelButton_->setEnabled(false);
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
    // A disabled button would hand the focus on to a link, where the next
    // Space would open the web site: the window holds it meanwhile, and it
    // comes back to the button after. The window itself may not be active
    // yet (a dialog has just closed), so its focus widget is asked, not
    // whether the button has the focus this moment.
    if (busy) {
        buttonHadFocus_ = window_->focusWidget() == button_;
        if (buttonHadFocus_)
            window_->setFocus(Qt::OtherFocusReason);
    }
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
    cancelButton_->setVisible(shown && cancelOffered_);
    cancelButton_->setEnabled(!cancelAsked_);
    showWaitCursor(busy_ || longStepShown_);
}

void WindowWork::stepStarted()
{
    stepRunning_ = true;
    cancelOffered_ = false;
    cancelAsked_ = false;
    longStep_.start();
}

void WindowWork::offerCancel()
{
    cancelOffered_ = stepRunning_;
    if (longStepShown_)
        showLongStep(true);
}

void WindowWork::stepEnded()
{
    stepRunning_ = false;
    cancelOffered_ = false;
    longStep_.stop();
    // The next step starts as a busy indicator, until a conversion tells its rows.
    bar_->setRange(0, 0);
    if (longStepShown_)
        showLongStep(false);
}

void WindowWork::showRowsEncoded(int rows, int height)
{
    showProgress(rows, height);
}

void WindowWork::showStagesFitted(int done, int total)
{
    showProgress(done, total);
}

void WindowWork::showProgress(int done, int total)
{
    // Told from the step's threads; the bar is set on the window's.
    QMetaObject::invokeMethod(
        bar_,
        [this, done, total] {
            if (!stepRunning_)
                return;
            bar_->setRange(0, total);
            bar_->setValue(done);
        },
        Qt::QueuedConnection);
}

} // namespace corvalen::app
