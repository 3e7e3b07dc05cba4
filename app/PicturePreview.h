#pragma once

#include <QImage>
#include <QWidget>

#include "ConversionCommand.h"

class QLabel;
class QPushButton;

namespace corvalen::app {

// The preview pane of the picture-open dialog: the picture's size above, the
// picture scaled to fit (or "(None)"), and a button that shows it larger.
// Pictures are read by the program's own decoders.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(PictureLoad load, QWidget* parent = nullptr);

    void setPictureLoad(PictureLoad load) { load_ = std::move(load); }
    const QImage& picture() const { return picture_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* imageArea() const { return imageArea_; }
    QPushButton* previewButton() const { return previewButton_; }

public slots:
    // Shows the file when it is a picture the pane previews (bmp, ico, jpg,
    // jpeg, gif) and reads without error; otherwise the empty pane.
    void showFile(const QString& path);
    void showPreviewWindow();

private:
    void showPicture(QImage picture);

    PictureLoad load_;
    QImage picture_;
    QLabel* sizeLabel_;
    QLabel* imageArea_;
    QPushButton* previewButton_;
};

} // namespace corvalen::app
