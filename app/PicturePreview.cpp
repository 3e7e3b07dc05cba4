#include "app/PicturePreview.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "app/FormTexts.h"
#include "input/PictureExtension.h"
#include "input/PictureFormats.h"
#include "input/PictureSample.h"

namespace corvalen::app {

namespace {

constexpr QSize paneSize(160, 160);
// The preview window's least picture area; small pictures grow towards it.
constexpr QSize windowRoom(320, 240);
// The preview window's largest picture where the screen is unknown.
constexpr QSize defaultScreenRoom(800, 600);

// Every kind of the format table but by its ".jpe" name, which the desktop's
// own picture previews leave unread too.
bool previewable(std::string_view extension)
{
    return pictureKindFor(extension) != PictureKind::none && extension != ".jpe";
}

// Larger pictures shrink to fit, keeping their shape; smaller ones keep their size.
QPixmap fitted(const QImage& picture, const QSize& room)
{
    if (picture.width() <= room.width() && picture.height() <= room.height())
        return QPixmap::fromImage(picture);
    return QPixmap::fromImage(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Small pictures grow by the largest whole factor that fits, nearest
// neighbour, so that every pixel shows as a sharp square.
QImage enlarged(const QImage& picture, const QSize& room)
{
    const int factor = std::max(1, std::min(room.width() / picture.width(), room.height() / picture.height()));
    if (factor == 1)
        return picture;
    return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

std::optional<PictureSample> readSmall(const std::string& path, std::string_view extension, QSize bound,
                                       const StopAsked& stopAsked)
{
    return samplePicture(path, extension, bound.width(), bound.height(), stopAsked);
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QWidget(parent), read_(readSmall), sizeLabel_(new QLabel(this)), imageArea_(new QLabel(this)),
      previewButton_(new QPushButton(QString::fromUtf8(texts::preview), this)),
      decoder_(this, [this](int request, const QImage& picture, QSize pictureSize) {
          decoded(request, picture, pictureSize);
      })
{
    imageArea_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imageArea_->setAlignment(Qt::AlignCenter);
    imageArea_->setFixedSize(paneSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sizeLabel_);
    layout->addWidget(imageArea_);
    layout->addWidget(previewButton_, 0, Qt::AlignRight);
    layout->addStretch();
    connect(previewButton_, &QPushButton::clicked, this, &PicturePreview::showPreviewWindow);
    showPicture({}, {});
}

void PicturePreview::setPictureLoad(PictureLoad load)
{
    setPreviewRead([load = std::move(load)](const std::string& path, std::string_view extension, QSize bound,
                                            const StopAsked&) -> std::optional<PictureSample> {
        PictureSample sample;
        if (!load(sample.pixels, path, extension, nullptr))
            return std::nullopt;
        sample.width = sample.pixels.width();
        sample.height = sample.pixels.height();
        sample.pixels = sampleRaster(std::move(sample.pixels), bound.width(), bound.height());
        return sample;
    });
}

// What the preview window shows at most: three quarters of the screen.
QSize PicturePreview::pictureBound() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return (screen ? screen->availableSize() * 3 / 4 : defaultScreenRoom).expandedTo(windowRoom);
}

void PicturePreview::showFile(const QString& path)
{
    const int request = ++request_;
    const std::string localPath = QFile::encodeName(path).toStdString();
    const std::string extension = pictureExtension(localPath);
    if (previewable(extension) && QFileInfo(path).isFile()) {
        showLoading();
        decoder_.decode(request, localPath, extension, pictureBound(), read_);
    } else {
        decoder_.cancel();
        shownRequest_ = request;
        showPicture({}, {});
    }
}

void PicturePreview::clear()
{
    decoder_.cancel();
    shownRequest_ = ++request_;
    showPicture({}, {});
}

void PicturePreview::decoded(int request, const QImage& picture, QSize pictureSize)
{
    // The answer to a file asked for before the last one is dropped.
    if (request != request_)
        return;
    shownRequest_ = request;
    showPicture(picture, pictureSize);
}

// The last picture goes at once, so that it is not kept while the next is read.
void PicturePreview::showLoading()
{
    picture_ = QImage();
    sizeLabel_->setText(QString::fromUtf8(texts::pictureLabel));
    imageArea_->setText(QString::fromUtf8(texts::loadingPicture));
    previewButton_->setEnabled(false);
}

void PicturePreview::showPicture(QImage picture, QSize pictureSize)
{
    picture_ = std::move(picture);
    pictureSize_ = pictureSize;
    const bool shown = !picture_.isNull();
    sizeLabel_->setText(shown
                            ? QString::fromUtf8(texts::pictureSize).arg(pictureSize_.width()).arg(pictureSize_.height())
                            : QString::fromUtf8(texts::pictureLabel));
    if (shown)
        imageArea_->setPixmap(fitted(picture_, imageArea_->contentsRect().size()));
    else
        imageArea_->setText(QString::fromUtf8(texts::noPicture));
    previewButton_->setEnabled(shown);
    emit this->shown();
}

void PicturePreview::showPreviewWindow()
{
    if (picture_.isNull())
        return;
    QDialog window(this);
    window.setWindowTitle(QString::fromUtf8(texts::preview));
    auto* image = new QLabel(&window);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(windowRoom);
    image->setPixmap(fitted(enlarged(picture_, windowRoom), pictureBound()));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(image);
    window.exec();
}

} // namespace corvalen::app
