#include "app/PictureOpenDialog.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <algorithm>
#include <array>

#include "app/FormTexts.h"
#include "app/PicturePreview.h"
#include "input/PictureFormats.h"

namespace corvalen::app {

namespace {

// The kinds that texts::pictureFilters names.
constexpr std::array<PictureKind, 4> pictureKindsFiltered = {PictureKind::bitmap, PictureKind::jpeg, PictureKind::gif,
                                                             PictureKind::icon};

// "NAME (*.x) (*.x *.y)": the kind's name and usual extension, then every pattern.
QString filterOf(const PictureFormat& format)
{
    QStringList patterns;
    for (const std::string_view extension : format.extensions)
        patterns << QStringLiteral("*") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    return QString::fromUtf8(format.name.data(), static_cast<qsizetype>(format.name.size())) +
        QStringLiteral(" (%1) (%2)").arg(patterns.front(), patterns.join(QLatin1Char(' ')));
}

QStringList pictureFilters()
{
    QStringList filters;
    for (const char* filter : texts::pictureFilters)
        filters << QString::fromUtf8(filter);
    for (const PictureFormat& format : pictureFormats())
        if (std::find(pictureKindsFiltered.begin(), pictureKindsFiltered.end(), format.kind) ==
            pictureKindsFiltered.end())
            filters << filterOf(format);
    filters << QString::fromUtf8(texts::allFilesFilter);
    return filters;
}

} // namespace

PictureOpenDialog::PictureOpenDialog(QWidget* parent) : QFileDialog(parent), preview_(nullptr)
{
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
               QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(pictureFilters());

    preview_ = new PicturePreview(this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 0, 3, grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureOpenDialog::follow);
    // A typed name highlights its file in the list without making it current.
    if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nameEdit, &QLineEdit::textChanged, this, &PictureOpenDialog::followTypedName);
    resize(sizeHint().expandedTo(QSize(760, 420)));
}

void PictureOpenDialog::offerFile(const QString& path)
{
    // The list and the detail view share one selection, which the dialog
    // would return on accepting as much as a typed name.
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->selectionModel()->clearSelection();
    if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameEdit->clear();
    if (!path.isEmpty())
        selectFile(path);
}

void PictureOpenDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // Read again: the file may have changed since the dialog last showed.
    followed_.clear();
    follow(selectedFiles().value(0));
}

void PictureOpenDialog::hideEvent(QHideEvent* event)
{
    QFileDialog::hideEvent(event);
    followed_.clear();
    preview_->clear();
}

void PictureOpenDialog::follow(const QString& path)
{
    if (path == followed_)
        return;
    followed_ = path;
    preview_->showFile(path);
}

// Resolved as the dialog resolves it on accepting: against the folder shown.
void PictureOpenDialog::followTypedName(const QString& name)
{
    follow(name.isEmpty() ? QString() : directory().absoluteFilePath(name));
}

} // namespace corvalen::app
