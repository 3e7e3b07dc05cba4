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
// Pictures are read by the program's own decoders, off the dialog's thread;
// the pane shows the picture of the file asked for last, never an older one.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(PictureLoad load, QWidget* parent = nullptr);

    void setPictureLoad(PictureLoad load) { load_ = std::move(load); }
    const QImage& picture() const { return picture_; }
    // A picture asked for is still being read.
    bool decoding() const { return shownRequest_ != request_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* imageArea() const { return imageArea_; }
    QPushButton* previewButton() const { return previewButton_; }

signals:
    // The pane changed what it shows (a picture, or the empty pane).
    void shown();

public slots:
    // Shows the file when it is a picture the pane previews (bmp, ico, jpg,
    // jpeg, gif) and reads without error; otherwise the empty pane. The pane
    // is empty until the picture has been read.
    void showFile(const QString& path);
    void showPreviewWindow();

private:
    void showPicture(QImage picture);
    void decoded(int request, const QImage& picture);

    PictureLoad load_;
    int request_ = 0;
    int shownRequest_ = 0;
    QImage picture_;
    QLabel* sizeLabel_;
    QLabel* imageArea_;
    QPushButton* previewButton_;
    PreviewDecoder decoder_;
};

} // namespace corvalen::app
