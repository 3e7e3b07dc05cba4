#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "app/CommandWindow.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace corvalen::app {

// The window's side of the conversion command, apart from the controls'
// making: the busy state (the button's caption and state, the hourglass over
// the window and its links), the long steps run off the window's thread with
// the busy bar, and the rows a conversion tells. The view (TForm1) makes the
// controls and hands them over; they outlive this object.
class WindowWork final : public CommandWindow {
public:
    WindowWork(QWidget* window, QPushButton* button, QProgressBar* bar, std::initializer_list<QWidget*> links);

    bool isBusy() const { return busy_; }
    // A long step runs: the window's input waits for it.
    bool stepRunning() const { return stepRunning_; }

    void setBusy(bool busy) override;
    void pumpMessages() override;
    void runLongStep(const std::function<void()>& work) override;
    void showRowsEncoded(int rows, int height) override;

private:
    void showWaitCursor(bool wait);
    void showLongStep(bool shown);

    QWidget* window_;
    QPushButton* button_;
    QProgressBar* bar_;
    std::vector<QWidget*> links_;
    bool busy_ = false;
    bool stepRunning_ = false;
    bool longStepShown_ = false;
    bool buttonHadFocus_ = false;
};

} // namespace corvalen::app
