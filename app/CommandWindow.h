#pragma once

#include <functional>

namespace corvalen::app {

// The main window's side of the conversion command.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    // Busy: hourglass cursor over the window, the button disabled with
    // "Подождите...". Idle: the button enabled with "Выбрать файл", the
    // default cursor.
    virtual void setBusy(bool busy) = 0;
    // Handles every pending window event, then returns.
    virtual void pumpMessages() = 0;
    // Runs a long step (decoding, converting, writing) to its end off the
    // window's thread: the window stays painted and its input waits; once the
    // step has taken a quarter of a second the busy bar and the hourglass show,
    // the button keeping its caption. An exception from work is thrown again here.
    virtual void runLongStep(const std::function<void()>& work) = 0;
    // A conversion in a long step has encoded `rows` of the picture's
    // `height` rows: the busy bar shows how far it is. Called from any thread.
    virtual void showRowsEncoded(int rows, int height) = 0;
};

// The window busy for the life of the scope, whichever way the scope is left.
class BusyScope {
public:
    explicit BusyScope(CommandWindow& window) : window_(window) { window_.setBusy(true); }
    ~BusyScope() { window_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CommandWindow& window_;
};

} // namespace corvalen::app
