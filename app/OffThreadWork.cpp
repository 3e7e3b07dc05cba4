#include "app/OffThreadWork.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <thread>

namespace corvalen::app {

void runOffThread(const std::function<void()>& work, const std::function<void(bool)>& showLong)
{
    QEventLoop waiting;
    QTimer longDelay;
    longDelay.setSingleShot(true);
    bool shown = false;
    QObject::connect(&longDelay, &QTimer::timeout, &waiting, [&] {
        shown = true;
        showLong(true);
    });
    longDelay.start(250);

    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    worker.join();
    longDelay.stop();
    if (shown)
        showLong(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace corvalen::app
