#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "input/PictureSample.h"

class QObject;

namespace corvalen::app {

// Reads a picture small for a preview: its own size and pixels that fit the
// bound; nothing when it is not a picture kind or the read was stopped.
// Throws corvalen::Error as the decoders do.
using PreviewRead = std::function<std::optional<PictureSample>(const std::string& path, std::string_view extension,
                                                               QSize bound, const StopAsked& stopAsked)>;

// Decodes pictures for a preview on a thread of its own, one at a time, so
// that a big picture never stops the dialog. A request made while another
// decodes replaces any request still waiting and stops the one in hand at
// its next rows: only the newest is worth the time. Each picture (null when
// the file does not read as one, or its image could not be allocated) is
// handed to deliver on the receiver's thread with the number of its request
// and the picture's own size, so that the caller can drop the answer to a
// request it has since replaced.
class PreviewDecoder {
public:
    using Delivery = std::function<void(int request, const QImage& picture, QSize pictureSize)>;

    // The receiver must outlive this object, which it does as its owner.
    PreviewDecoder(QObject* receiver, Delivery deliver);
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;
    // Stops the picture in hand and waits for its thread; a waiting request is dropped.
    ~PreviewDecoder();

    // read is called on the decoder's thread, so it is taken as a copy.
    // Request numbers grow; 0 is never one.
    void decode(int request, const std::string& path, const std::string& extension, QSize bound, PreviewRead read);
    // Drops the waiting request and stops the one in hand without waiting for it.
    void cancel();

private:
    struct Request {
        int number = 0;
        std::string path;
        std::string extension;
        QSize bound;
        PreviewRead read;
    };

    void work();
    void deliver(int number, const QImage& picture, QSize pictureSize);

    QObject* receiver_;
    Delivery deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> waiting_;
    // The request worth finishing; the one in hand stops when it is another.
    std::atomic<int> wanted_{0};
    bool ending_ = false;
    std::thread worker_;
};

} // namespace corvalen::app
