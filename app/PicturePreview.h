#pragma once

#include <QImage>
#include <QWidget>

#include "app/ConversionCommand.h"
#include "app/PreviewDecoder.h"

class QLabel;
class QPushButton;

namespace corvalen::app {

// The preview pane of the picture-open dialog: the picture's size above, the
// picture scaled to fit (or "(None)"), and a button that shows it larger.
// Pictures are read by the program's own decoders, off the dialog's thread,
// and small: no larger than the preview window shows them, so that a big
// picture costs the preview a few megabytes, not its full size. The pane
// shows the picture of the file asked for last, never an older one, and
// "(Loading...)" until it is read.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // Pictures read whole by load and sampled down, in place of the decoders'
    // small reads (tests read their own pictures).
    void setPictureLoad(PictureLoad load);
    // Another reader of small pictures, called on the decoder's thread.
    void setPreviewRead(PreviewRead read) { read_ = std::move(read); }
    // The picture as read for the pane: no larger than pictureBound().
    const QImage& picture() const { return picture_; }
    QSize pictureBound() const;
    // A picture asked for is still being read.
    bool decoding() const { return shownRequest_ != request_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* imageArea() const { return imageArea_; }
    QPushButton* previewButton() const { return previewButton_; }

signals:
    // The pane changed what it shows (a picture, or the empty pane).
    void shown();

public slots:
    // Shows the file when it is a picture the pane previews (every kind of the
    // format table, ".jpe" files aside) and reads without error; otherwise the
    // empty pane.
    void showFile(const QString& path);
    void showPreviewWindow();
    // Empties the pane and stops a picture still being read, without waiting
    // for it: the dialog closed.
    void clear();

private:
    void showPicture(QImage picture, QSize pictureSize);
    void showLoading();
    void decoded(int request, const QImage& picture, QSize pictureSize);

    PreviewRead read_;
    int request_ = 0;
    int shownRequest_ = 0;
    QImage picture_;
    QSize pictureSize_;
    QLabel* sizeLabel_;
    QLabel* imageArea_;
    QPushButton* previewButton_;
    PreviewDecoder decoder_;
};

} // namespace corvalen::app
