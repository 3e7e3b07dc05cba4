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
#include <array>
#include <string_view>

#include "app/FormTexts.h"
#include "input/PictureExtension.h"

namespace corvalen::app {

namespace {

constexpr QSize paneSize(160, 160);
// The preview window's least picture area; small pictures grow towards it.
constexpr QSize windowRoom(320, 240);

bool previewable(std::string_view extension)
{
    constexpr std::array<std::string_view, 5> kinds = {".bmp", ".ico", ".jpg", ".jpeg", ".gif"};
    return std::find(kinds.begin(), kinds.end(), extension) != kinds.end();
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

} // namespace

PicturePreview::PicturePreview(PictureLoad load, QWidget* parent)
    : QWidget(parent),
      load_(std::move(load)),
      sizeLabel_(new QLabel(this)),
      imageArea_(new QLabel(this)),
      previewButton_(new QPushButton(QString::fromUtf8(texts::preview), this)),
      decoder_(this, [this](int request, const QImage& picture) { decoded(request, picture); })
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
    showPicture({});
}

void PicturePreview::showFile(const QString& path)
{
    const int request = ++request_;
    showPicture({});
    const std::string localPath = QFile::encodeName(path).toStdString();
    const std::string extension = pictureExtension(localPath);
    if (previewable(extension) && QFileInfo(path).isFile())
        decoder_.decode(request, localPath, extension, load_);
    else
        shownRequest_ = request;
}

void PicturePreview::decoded(int request, const QImage& picture)
{
    // The answer to a file asked for before the last one is dropped.
    if (request != request_)
        return;
    shownRequest_ = request;
    showPicture(picture);
}

void PicturePreview::showPicture(QImage picture)
{
    picture_ = std::move(picture);
    const bool shown = !picture_.isNull();
    sizeLabel_->setText(shown ? QString::fromUtf8(texts::pictureSize).arg(picture_.width()).arg(picture_.height())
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
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() * 3 / 4 : QSize(800, 600);
    image->setPixmap(fitted(enlarged(picture_, windowRoom), room));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(image);
    window.exec();
}

} // namespace corvalen::app
