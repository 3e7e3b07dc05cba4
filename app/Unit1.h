#pragma once

// Unit1: the unit of the main window, the view: it makes the controls and
// dialogs and binds the handlers; WindowWork runs the command and shows its
// states. The short names below are the form's own, kept because the form,
// its handlers and its tests know them; every other name says what it does.
//
// Glossary of the form's short names (a kind prefix, then a role):
//   TForm1, Form1   the main window's class (T for a type) and its object
//   Bevel1          the sunken frame round the window's client area
//   Lab_PName       label: the product's name and version
//   Lab_Site        link label: the author's web site
//   Lab_Post        link label: the author's mail address ("post")
//   Lab_Date        label: the place and the date
//   Lab_Opisan      label: the program's description ("opisanie")
//   But_File        button: choose a picture and convert it
//   OPD             the picture-open dialog, with its preview pane
//   SD              the save dialog
//   FormCreate, FormPaint, FormKeyDown, <control>Click
//                   the handlers: the window created, painted, a key down;
//                   a control clicked
#include <QWidget>

#include <memory>

#include "app/ConversionCommand.h"

class QFileDialog;
class QFrame;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace corvalen::app {

class Desktop;
class LinkLabel;
class PictureOpenDialog;
class WindowWork;
class CommandWindow;

// The program's one window: title, links, place and date, description, the
// button that runs the conversion command, and the two dialogs it uses.
// TForm1: T for a class, Form1 the window's object name.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Hands the dialogs, boxes, clock, locale and links to another desktop
    // (tests answer them); nullptr goes back to the real one. Not owned.
    void setDesktop(Desktop* desktop);
    // Replaces the picture reader used by the command and the preview; it
    // must be safe to call from another thread.
    void setPictureLoad(PictureLoad load);
    bool isBusy() const;
    // Keys, the close box, the links and the button wait while a command or a
    // step of it runs.
    bool inputWaits() const;
    // The command's view of the window: its busy state and steps.
    CommandWindow& commandWindow();
    // The state of the command running; idle when none runs.
    CommandState commandState() const;

    // Controls in the order they are created, so later ones lie over earlier ones.
    QFrame* Bevel1;
    QLabel* Lab_Date;
    LinkLabel* Lab_Post;   // label, the author's mail address ("post"): opens a new mail
    QLabel* Lab_Opisan;    // label, the program's description ("opisanie")
    QLabel* Lab_PName;     // label, the product's name and version
    LinkLabel* Lab_Site;   // label, the author's web site: opens it in the browser
    QPushButton* But_File;
    QProgressBar* busyBar;  // shown while a step runs long: how far a conversion is
    // Beside the busy bar while a save that can stop runs long; Esc does the same.
    QPushButton* cancelButton;
    // The context menu (right click, the menu key) for the file saved last.
    QMenu* savedFileMenu;
    QAction* openInBrowserAction;
    QAction* openFolderAction;
    PictureOpenDialog* OPD;  // Open Picture Dialog: chooses the picture, with a preview
    QFileDialog* SD;         // Save Dialog: chooses where the HTML goes

public slots:
    void FormCreate();
    void FormPaint();
    void FormKeyDown(int key);
    void Lab_SiteClick();
    void Lab_PostClick();
    void But_FileClick();  // the button But_File clicked: runs the conversion command
    void openSavedFileInBrowser();
    void openSavedFileFolder();

signals:
    // The command the button started is over, whichever way it ended.
    void commandEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Key preview: every key pressed in a control reaches FormKeyDown first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Desktop& desktop();
    void createControls();
    void createDialogs();
    void createContextMenu();
    void showContextMenu(const QPoint& globalPosition);
    void centreOnScreen();
    void centreOnceFramed();
    void offerSavedFile(const QString& path);

    std::unique_ptr<Desktop> ownDesktop_;
    Desktop* desktop_ = nullptr;
    PictureLoad load_;
    std::unique_ptr<WindowWork> work_;
    bool frameCentred_ = false;
    QString savedFile_;
};

} // namespace corvalen::app
