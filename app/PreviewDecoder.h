#pragma once

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/ConversionCommand.h"

class QObject;

namespace corvalen::app {

// Decodes pictures for a preview on a thread of its own, one at a time, so
// that a big picture never stops the dialog. A request made while another
// decodes replaces any request still waiting: only the newest is worth the
// time. Each picture (null when the file does not read as one) is handed to
// deliver on the receiver's thread with the number of its request, so that
// the caller can drop the answer to a request it has since replaced.
class PreviewDecoder {
public:
    using Delivery = std::function<void(int request, const QImage& picture)>;

    // The receiver must outlive this object, which it does as its owner.
    PreviewDecoder(QObject* receiver, Delivery deliver);
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;
    // Waits for the picture in hand; a waiting request is dropped.
    ~PreviewDecoder();

    // load is called on the decoder's thread, so it is taken as a copy.
    void decode(int request, const std::string& path, const std::string& extension, PictureLoad load);

private:
    struct Request {
        int number = 0;
        std::string path;
        std::string extension;
        PictureLoad load;
    };

    void work();

    QObject* receiver_;
    Delivery deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> waiting_;
    bool ending_ = false;
    std::thread worker_;
};

} // namespace corvalen::app
