#pragma once

#include <QSignalSpy>

#include <functional>

#include "app/Unit1.h"

namespace corvalen::app::test {

// Starts the command as start() does (a click, a key, the handler) and waits
// until it has ended: the command goes on from the event loop after start()
// returns. False when it never ends.
inline bool runCommand(TForm1& form, const std::function<void()>& start)
{
    QSignalSpy ended(&form, &TForm1::commandEnded);
    start();
    return !ended.isEmpty() || ended.wait(30000);
}

inline bool runCommand(TForm1& form)
{
    return runCommand(form, [&form] { form.But_FileClick(); });
}

} // namespace corvalen::app::test
