#pragma once

#include <QLabel>

namespace corvalen::app {

// A label that reports a click of the left mouse button released over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace corvalen::app
