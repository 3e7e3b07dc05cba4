#pragma once

#include <QLabel>

namespace corvalen::app {

// A label that acts as a link: a left click released over it, or Enter or
// Space while it has the keyboard focus (Tab reaches it), reports a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvalen::app
