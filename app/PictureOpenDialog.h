#pragma once

#include <QFileDialog>

namespace corvalen::app {

class PicturePreview;

// The picture-open dialog: Qt's own (non-native) file dialog with the picture
// filters and a preview pane beside the file list. A typed name that does not
// exist is accepted, so that opening it reports the error. The preview
// follows both the file chosen in the list and the name typed.
class PictureOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit PictureOpenDialog(QWidget* parent = nullptr);

    PicturePreview* preview() const { return preview_; }
    // The name field and the file list offer this file the next time the
    // dialog shows; an empty path offers none, whatever was clicked before.
    void offerFile(const QString& path);

protected:
    // The picture offered on opening (the last one confirmed) shows at once.
    void showEvent(QShowEvent* event) override;
    // The preview's picture goes with the dialog, and a read still running stops.
    void hideEvent(QHideEvent* event) override;

private:
    // The file the preview shows: asked of the pane only when it changes.
    void follow(const QString& path);
    void followTypedName(const QString& name);

    PicturePreview* preview_;
    QString followed_;
};

} // namespace corvalen::app
