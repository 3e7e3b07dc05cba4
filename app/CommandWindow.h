#pragma once

namespace corvalen::app {

// The main window's side of the conversion command: what the window shows of
// the command's states. Called on the window's thread, except where noted.
class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    // Busy: hourglass cursor over the window, the button disabled with
    // "Подождите...". Idle: the button enabled with "Выбрать файл", the
    // default cursor.
    virtual void setBusy(bool busy) = 0;
    // A step (decoding, converting, saving) runs off the window's thread from
    // stepStarted to stepEnded: the window stays painted and its input waits;
    // once the step has taken a quarter of a second the busy bar and the
    // hourglass show, the button keeping its caption.
    virtual void stepStarted() = 0;
    virtual void stepEnded() = 0;
    // The step just started can stop part-way (a save converting the
    // picture again): once it runs long the window offers to cancel it, and
    // Esc cancels it. Whether the user has, asked from the step's threads.
    virtual void offerCancel() = 0;
    virtual bool cancelAsked() const = 0;
    // A conversion in a step has encoded `rows` of the picture's `height`
    // rows: the busy bar shows how far it is. Called from the step's threads.
    virtual void showRowsEncoded(int rows, int height) = 0;
    // A fitting into a byte budget in a step has done `done` of its `total`
    // stages: the busy bar shows how far it is. Called from the step's threads.
    virtual void showStagesFitted(int done, int total) = 0;
};

} // namespace corvalen::app
