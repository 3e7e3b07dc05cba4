#include "app/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/BackgroundGradient.h"
#include "app/DialogWatcher.h"
#include "app/FormTexts.h"
#include "app/LinkLabel.h"
#include "app/PictureOpenDialog.h"
#include "app/PicturePreview.h"
#include "app/QtDesktop.h"
#include "app/WindowWork.h"

namespace corvalen::app {

namespace {

const QColor teal(0, 128, 128);
const QColor yellow(255, 255, 0);
const QColor lime(0, 255, 0);
const QColor aqua(0, 255, 255);

// Sizes are character heights in pixels, so the layout holds at any dpi
// setting; a scaled desktop scales the whole window.
QFont pixelFont(const char* family, int pixels, bool bold = false, bool underline = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QFont sansFont(int pixels, bool bold = false, bool underline = false)
{
    return pixelFont("MS Sans Serif", pixels, bold, underline);
}

template <typename Label>
Label* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font, const QColor& colour)
{
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QStringList filterList(const auto& filters)
{
    QStringList list;
    for (const char* filter : filters)
        list << QString::fromUtf8(filter);
    return list;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      load_(loadPictureFile)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(texts::productTitle));
    setFixedSize(312, 229);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, teal);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(sansFont(11));

    createControls();
    work_ = std::make_unique<WindowWork>(this, But_File, busyBar, cancelButton,
                                         std::initializer_list<QWidget*>{Lab_Site, Lab_Post});
    connect(work_.get(), &WindowWork::fileSaved, this, &TForm1::offerSavedFile);
    connect(work_.get(), &WindowWork::commandEnded, this, &TForm1::commandEnded);
    createContextMenu();
    createDialogs();
    ownDesktop_ = std::make_unique<QtDesktop>(this, OPD, SD);
    centreOnScreen();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(rect());

    Lab_Date = makeLabel<QLabel>(this, "Lab_Date", {16, 88, 280, 16}, sansFont(13), yellow);
    Lab_Date->setText(QString::fromUtf8(texts::placeAndDate));

    Lab_Post = makeLabel<LinkLabel>(this, "Lab_Post", {36, 60, 240, 20}, sansFont(13, true, true), lime);
    Lab_Post->setText(QString::fromUtf8(texts::authorName));
    Lab_Post->setCursor(Qt::PointingHandCursor);

    Lab_Opisan = makeLabel<QLabel>(this, "Lab_Opisan", {16, 112, 280, 56}, sansFont(13), yellow);
    Lab_Opisan->setText(QString::fromUtf8(texts::description));
    Lab_Opisan->setWordWrap(true);

    // The title sizes itself to its text, keeping its top left corner.
    Lab_PName = makeLabel<QLabel>(this, "Lab_PName", {44, 12, 227, 23}, pixelFont("Times New Roman", 20, true), aqua);
    Lab_PName->setAlignment(Qt::AlignCenter);
    Lab_PName->setText(QString::fromUtf8(texts::productTitle));
    Lab_PName->adjustSize();

    Lab_Site = makeLabel<LinkLabel>(this, "Lab_Site", {60, 40, 200, 20}, sansFont(13, true, true), lime);
    Lab_Site->setCursor(Qt::PointingHandCursor);

    But_File = new QPushButton(QString::fromUtf8(texts::chooseFile), this);
    But_File->setObjectName(QStringLiteral("But_File"));
    But_File->setGeometry(60, 176, 192, 32);
    But_File->setFont(sansFont(13, true));
    But_File->setFocus();

    // Shown only while a step runs long; its range 0..0 makes it a busy indicator.
    busyBar = new QProgressBar(this);
    busyBar->setObjectName(QStringLiteral("busyBar"));
    busyBar->setGeometry(60, 212, 192, 8);
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    busyBar->hide();

    // Never takes the focus, which stays with the button for the run; the
    // keyboard cancels by Esc.
    cancelButton = new QPushButton(QString::fromUtf8(texts::cancel), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(256, 206, 50, 20);
    cancelButton->setFocusPolicy(Qt::NoFocus);
    cancelButton->hide();

    // The button first, then the links from top to bottom.
    setTabOrder(But_File, Lab_Site);
    setTabOrder(Lab_Site, Lab_Post);

    connect(Lab_Site, &LinkLabel::clicked, this, &TForm1::Lab_SiteClick);
    connect(Lab_Post, &LinkLabel::clicked, this, &TForm1::Lab_PostClick);
    connect(But_File, &QPushButton::clicked, this, &TForm1::But_FileClick);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->installEventFilter(this);
}

// A popup of its own, so the window's layout stays as it is.
void TForm1::createContextMenu()
{
    savedFileMenu = new QMenu(this);
    savedFileMenu->setObjectName(QStringLiteral("savedFileMenu"));
    openInBrowserAction = savedFileMenu->addAction(QString::fromUtf8(texts::openInBrowser));
    openInBrowserAction->setObjectName(QStringLiteral("openInBrowserAction"));
    openFolderAction = savedFileMenu->addAction(QString::fromUtf8(texts::openFolder));
    openFolderAction->setObjectName(QStringLiteral("openFolderAction"));
    for (QAction* action : savedFileMenu->actions())
        action->setEnabled(false);
    connect(openInBrowserAction, &QAction::triggered, this, &TForm1::openSavedFileInBrowser);
    connect(openFolderAction, &QAction::triggered, this, &TForm1::openSavedFileFolder);
}

void TForm1::createDialogs()
{
    OPD = new PictureOpenDialog(this);
    OPD->setObjectName(QStringLiteral("OPD"));

    SD = new QFileDialog(this);
    SD->setObjectName(QStringLiteral("SD"));
    SD->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                   QFileDialog::DontConfirmOverwrite);
    SD->setAcceptMode(QFileDialog::AcceptSave);
    SD->setFileMode(QFileDialog::AnyFile);
    SD->setNameFilters(filterList(texts::targetFilters));

    for (QDialog* dialog : {static_cast<QDialog*>(OPD), static_cast<QDialog*>(SD)})
        watchDialog(dialog);
}

// Centres the frame, title bar included, as the user sees it. A window's
// position is its frame's; until the window system reports the frame, the
// client area stands in for it.
void TForm1::centreOnScreen()
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
}

// The frame is known only once the window shows; then it is centred again, once.
void TForm1::centreOnceFramed()
{
    if (frameCentred_ || frameGeometry().size() == size())
        return;
    frameCentred_ = true;
    centreOnScreen();
}

void TForm1::setDesktop(Desktop* desktop)
{
    desktop_ = desktop;
}

void TForm1::setPictureLoad(PictureLoad load)
{
    load_ = std::move(load);
    // The preview reads on a thread of its own, so it holds a copy.
    OPD->preview()->setPictureLoad(load_);
}

bool TForm1::isBusy() const
{
    return work_->isBusy();
}

bool TForm1::inputWaits() const
{
    return work_->inputWaits();
}

CommandWindow& TForm1::commandWindow()
{
    return *work_;
}

CommandState TForm1::commandState() const
{
    return work_->commandState();
}

Desktop& TForm1::desktop()
{
    return desktop_ ? *desktop_ : *ownDesktop_;
}

void TForm1::FormCreate()
{
    const QString site = QString::fromUtf8(texts::siteAddress);
    const QString mail = QString::fromUtf8(texts::mailAddress);
    Lab_Site->setText(site);
    Lab_Site->setToolTip(QString::fromUtf8(texts::siteHintPrefix) + site);
    Lab_Post->setToolTip(QString::fromUtf8(texts::mailHintPrefix) + mail);
}

void TForm1::FormPaint()
{
    QPainter painter(this);
    paintGradient(painter, height(), frameGeometry().width());
}

// Esc ends the program; while a command runs it cancels the step, where the
// step can be cancelled.
void TForm1::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    if (inputWaits())
        work_->cancelStep();
    else
        close();
}

void TForm1::Lab_SiteClick()
{
    if (inputWaits())
        return;
    desktop().openUrl(QUrl(QStringLiteral("http://") + QString::fromUtf8(texts::siteAddress).toLower()));
}

void TForm1::Lab_PostClick()
{
    if (inputWaits())
        return;
    desktop().openUrl(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(texts::mailAddress).toLower() +
                           QStringLiteral("?subject=") + QGuiApplication::applicationDisplayName()));
}

void TForm1::But_FileClick()
{
    if (!inputWaits())
        work_->startCommand(desktop(), load_);
}

// The menu's entries wait until a file has been saved in this run.
void TForm1::offerSavedFile(const QString& path)
{
    savedFile_ = path;
    for (QAction* action : savedFileMenu->actions())
        action->setEnabled(true);
}

void TForm1::openSavedFileInBrowser()
{
    desktop().openUrl(QUrl::fromLocalFile(QFileInfo(savedFile_).absoluteFilePath()));
}

void TForm1::openSavedFileFolder()
{
    desktop().openUrl(QUrl::fromLocalFile(QFileInfo(savedFile_).absolutePath()));
}

void TForm1::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    centreOnceFramed();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    centreOnceFramed();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Menu)
        showContextMenu(mapToGlobal(rect().center()));
    FormKeyDown(event->key());
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Styles draw the focus only once it has moved by keyboard; here a
    // control shows it however it came (a click, the window activated, the
    // button disabled and enabled again).
    if (event->type() == QEvent::FocusIn)
        setAttribute(Qt::WA_KeyboardFocusChange);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            FormKeyDown(key);
            return true;
        }
        // Some platforms make no context menu of the menu key themselves.
        if (key == Qt::Key_Menu) {
            const auto* control = static_cast<QWidget*>(watched);
            showContextMenu(control->mapToGlobal(control->rect().center()));
            return true;
        }
        // A button outside a dialog takes only Space; Enter presses it too.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == But_File) {
            But_File->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The close box waits, like every other input, until the command is idle.
    if (inputWaits())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
}

// Waits, like every other input, while a command runs; a platform that makes
// a menu of the menu key too finds it open already.
void TForm1::showContextMenu(const QPoint& globalPosition)
{
    if (!inputWaits() && !savedFileMenu->isVisible())
        savedFileMenu->popup(globalPosition);
}

} // namespace corvalen::app
