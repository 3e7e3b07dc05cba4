#include "app/DialogWatcher.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvalen::app {

namespace {

// The room the window system adds around the dialog (title bar, borders):
// the dialog's own once it has been shown, until then its owner's.
QMargins frameMargins(const QWidget& dialog)
{
    auto marginsOf = [](const QWidget& window) {
        const QRect frame = window.frameGeometry(), inner = window.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const QMargins own = marginsOf(dialog);
    if (!own.isNull() || !dialog.parentWidget())
        return own;
    return marginsOf(*dialog.parentWidget()->window());
}

void fitOnScreen(QWidget& dialog)
{
    const QScreen* screen = QGuiApplication::screenAt(dialog.geometry().center());
    if (!screen)
        screen = dialog.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameMargins(dialog);
    const QRect room = available.marginsRemoved(frame);
    if (dialog.width() > room.width() || dialog.height() > room.height())
        dialog.resize(dialog.size().boundedTo(room.size()));
    const QRect outer = QRect(dialog.pos(), dialog.size()).marginsAdded(frame);
    if (!available.contains(outer))
        dialog.move(available.center() - QRect(QPoint(), outer.size()).center());
}

void closeCompletionPopups(QWidget& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (QWidget* popup = completer->popup(); popup->isVisible())
            popup->hide();
}

class DialogWatcher final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show)
            fitOnScreen(*dialog);
        else if (event->type() == QEvent::Hide)
            closeCompletionPopups(*dialog);
        return false;
    }
};

} // namespace

void watchDialog(QDialog* dialog)
{
    dialog->installEventFilter(new DialogWatcher(dialog));
}

} // namespace corvalen::app
