#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/CommandWindow.h"
#include "app/ConversionCommand.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace corvalen::app {

class Desktop;

// The window's side of the conversion command, apart from the controls'
// making: it runs one command at a time and shows its states (the busy
// state: the button's caption and state, the hourglass over the window and
// its links; a step running: after a while, the busy bar, with the rows a
// conversion tells or the stages a fitting has done, and the cancel button
// where the step can be cancelled). The view (TForm1) makes the controls
// and hands them over; they outlive this object.
class WindowWork final : public QObject, public CommandWindow {
    Q_OBJECT
public:
    WindowWork(QWidget* window, QPushButton* button, QProgressBar* bar, QPushButton* cancelButton,
               std::initializer_list<QWidget*> links);
    // Waits for a step still running.
    ~WindowWork() override;

    // Starts a conversion command with the open dialog; the command goes on
    // from the event loop until commandEnded(). Nothing while one runs.
    void startCommand(Desktop& desktop, const PictureLoad& load);
    // The command's state; idle when none runs.
    CommandState commandState() const;
    bool isBusy() const { return busy_; }
    // Keys, the close box, the links and the button wait while a command runs,
    // its boxes and dialogs included, and while a step runs.
    bool inputWaits() const { return command_ || busy_ || stepRunning_; }
    // Cancels the step running where it offers to (offerCancel); nothing
    // otherwise.
    void cancelStep();

    void setBusy(bool busy) override;
    void stepStarted() override;
    void stepEnded() override;
    void offerCancel() override;
    bool cancelAsked() const override { return cancelAsked_.load(); }
    void showRowsEncoded(int rows, int height) override;
    void showStagesFitted(int done, int total) override;

signals:
    // A command saved this file, as chosen in the save dialog.
    void fileSaved(const QString& path);
    void commandEnded();

private:
    void commandOver();
    void showWaitCursor(bool wait);
    void showLongStep(bool shown);
    void showProgress(int done, int total);

    QWidget* window_;
    QPushButton* button_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    std::vector<QWidget*> links_;
    QTimer longStep_;
    bool busy_ = false;
    bool stepRunning_ = false;
    bool longStepShown_ = false;
    bool cancelOffered_ = false;
    // Set on the window's thread, read by the step's.
    std::atomic<bool> cancelAsked_ = false;
    bool buttonHadFocus_ = false;
    // Last, so that it ends first: its step may still tell this object its rows.
    std::unique_ptr<ConversionCommand> command_;
};

} // namespace corvalen::app
