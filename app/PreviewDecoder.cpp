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
        wanted_ = 0;
    }
    wake_.notify_one();
    worker_.join();
}

void PreviewDecoder::decode(int request, const std::string& path, const std::string& extension, QSize bound,
                            PreviewRead read)
{
    {
        const std::lock_guard lock(mutex_);
        waiting_ = Request{request, path, extension, bound, std::move(read)};
        wanted_ = request;
    }
    wake_.notify_one();
}

void PreviewDecoder::cancel()
{
    const std::lock_guard lock(mutex_);
    waiting_.reset();
    wanted_ = 0;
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
        QSize pictureSize;
        try {
            const std::optional<PictureSample> sample =
                request.read(request.path, request.extension, request.bound,
                             [this, number = request.number] { return wanted_.load() != number; });
            if (sample) {
                picture = toImage(sample->pixels);
                pictureSize = QSize(sample->width, sample->height);
            }
        } catch (const std::exception&) {
            // A file that does not read as a picture simply has no preview.
        }
        // A stopped request has been replaced or cancelled: nobody waits for it.
        if (wanted_.load() == request.number)
            deliver(request.number, picture, pictureSize);
    }
}

void PreviewDecoder::deliver(int number, const QImage& picture, QSize pictureSize)
{
    // Queued to the receiver, which is alive: its destructor waits for this thread.
    QMetaObject::invokeMethod(
        receiver_, [this, number, picture, pictureSize] { deliver_(number, picture, pictureSize); },
        Qt::QueuedConnection);
}

} // namespace corvalen::app
