#include "app/PreviewDecoder.h"

#include <QMetaObject>
#include <QObject>

#include <exception>

#include "app/RasterImage.h"

namespace corvalen::app {

PreviewDecoder::PreviewDecoder(QObject* receiver, Delivery deliver)
    : receiver_(receiver), deliver_(std::move(deliver)), worker_([this] { work(); })
{
}

PreviewDecoder::~PreviewDecoder()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        waiting_.reset();
    }
    wake_.notify_one();
    worker_.join();
}

void PreviewDecoder::decode(int request, const std::string& path, const std::string& extension, PictureLoad load)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_ = Request{request, path, extension, std::move(load)};
    }
    wake_.notify_one();
}

void PreviewDecoder::work()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || waiting_; });
            if (ending_)
                return;
            request = std::move(*waiting_);
            waiting_.reset();
        }
        QImage picture;
        try {
            Raster raster;
            if (request.load(raster, request.path, request.extension))
                picture = toImage(raster);
        } catch (const std::exception&) {
            // A file that does not read as a picture simply has no preview.
        }
        // Queued to the receiver, which is alive: its destructor waits for this thread.
        QMetaObject::invokeMethod(
            receiver_, [this, number = request.number, picture] { deliver_(number, picture); }, Qt::QueuedConnection);
    }
}

} // namespace corvalen::app
