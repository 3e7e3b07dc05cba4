#include "app/QtDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>

#include <chrono>

#include "app/PictureOpenDialog.h"

namespace corvalen::app {

namespace {

std::optional<QString> confirmedFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

// The dialog names the chosen filter as shown, its patterns hidden.
int selectedFilterIndex(const QFileDialog& dialog)
{
    const QString shown = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == shown || filters[i].startsWith(shown + QStringLiteral(" (")))
            return i;
    return -1;
}

// Qt lays out plain text at LF; a CR before it would show as a stray glyph.
QString displayed(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Beside its text a title bar holds the window's icon and buttons.
constexpr int titleBarRoom = 160;

// A box sizes itself to its text, and a short text would leave too little
// room for the caption, which the title bar then cuts. Title bars often use a
// bold font, so the caption is measured in one.
void showWithWholeCaption(QMessageBox& box)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + titleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
}

} // namespace

QtDesktop::QtDesktop(QWidget* owner, PictureOpenDialog* openDialog, QFileDialog* saveDialog)
    : owner_(owner), openDialog_(openDialog), saveDialog_(saveDialog)
{
}

// A file only clicked in a dialog that was then cancelled is not offered.
std::optional<QString> QtDesktop::choosePicture()
{
    openDialog_->offerFile(lastPicture_);
    std::optional<QString> picture = confirmedFile(*openDialog_);
    if (picture)
        lastPicture_ = *picture;
    return picture;
}

std::optional<SaveTarget> QtDesktop::chooseTarget(const QString& proposedPath)
{
    saveDialog_->selectFile(proposedPath);
    const std::optional<QString> path = confirmedFile(*saveDialog_);
    if (!path)
        return std::nullopt;
    return SaveTarget{*path, selectedFilterIndex(*saveDialog_)};
}

void QtDesktop::showReport(const QString& text)
{
    QMessageBox box(QMessageBox::Information, owner_->windowTitle(), displayed(text), QMessageBox::Ok, owner_);
    showWithWholeCaption(box);
}

void QtDesktop::showWarning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, owner_->windowTitle(), displayed(text), QMessageBox::Ok, owner_);
    showWithWholeCaption(box);
}

void QtDesktop::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), displayed(text),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    showWithWholeCaption(box);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

std::uint32_t QtDesktop::tickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

QChar QtDesktop::decimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QLatin1Char('.') : separator.front();
}

void QtDesktop::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace corvalen::app
