#pragma once

#include <QFileDialog>

#include "ConversionCommand.h"

namespace corvalen::app {

class PicturePreview;

// The picture-open dialog: Qt's own (non-native) file dialog with the picture
// filters and a preview pane beside the file list. A typed name that does not
// exist is accepted, so that opening it reports the error.
class PictureOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    PictureOpenDialog(PictureLoad load, QWidget* parent = nullptr);

    PicturePreview* preview() const { return preview_; }

protected:
    // The picture offered on opening (the last one confirmed) shows at once.
    void showEvent(QShowEvent* event) override;

private:
    PicturePreview* preview_;
};

} // namespace corvalen::app
