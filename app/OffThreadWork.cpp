#include "OffThreadWork.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <thread>

namespace corvalen::app {

void runOffThread(const std::function<void()>& work, QWidget& indicator)
{
    QEventLoop waiting;
    QTimer indicatorDelay;
    indicatorDelay.setSingleShot(true);
    QObject::connect(&indicatorDelay, &QTimer::timeout, &indicator, &QWidget::show);
    indicatorDelay.start(250);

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
    indicatorDelay.stop();
    indicator.hide();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace corvalen::app
