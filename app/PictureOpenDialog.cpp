#include "PictureOpenDialog.h"

#include <QGridLayout>

#include "FormTexts.h"
#include "PicturePreview.h"

namespace corvalen::app {

PictureOpenDialog::PictureOpenDialog(PictureLoad load, QWidget* parent)
    : QFileDialog(parent), preview_(nullptr)
{
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
               QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const char* filter : texts::pictureFilters)
        filters << QString::fromUtf8(filter);
    setNameFilters(filters);

    preview_ = new PicturePreview(std::move(load), this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 0, 3, grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, preview_, &PicturePreview::showFile);
    resize(sizeHint().expandedTo(QSize(760, 420)));
}

void PictureOpenDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    preview_->showFile(selectedFiles().value(0));
}

} // namespace corvalen::app
