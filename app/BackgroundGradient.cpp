#include "app/BackgroundGradient.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace corvalen::app {

namespace {

// h falls from 127 at i = 0 to 0 at i = lastIndex. 255 * t is rounded to the
// nearest whole number with halves going to the even neighbour (the default
// rounding mode), so the middle line 127.5 gives 128.
int fade(int i, int lastIndex)
{
    const double t = lastIndex == 0 ? 1.0 : 1.0 - static_cast<double>(i) / lastIndex;
    const int v = static_cast<int>(std::nearbyint(255.0 * t));
    return v / 2;
}

void drawLine(QPainter& painter, int y, int lineEnd, const QColor& colour)
{
    painter.setPen(QPen(colour, 1));
    painter.drawLine(0, y, lineEnd, y);
}

} // namespace

QColor upperBandColour(int i, int lastIndex)
{
    const int h = fade(i, lastIndex);
    return QColor(h, 128 - h, 128);
}

QColor lowerBandColour(int i, int lastIndex)
{
    const int h = fade(i, lastIndex);
    return QColor(128 - h, h, 128);
}

void paintGradient(QPainter& painter, int clientHeight, int lineEnd)
{
    const int lastIndex = clientHeight / 2 - 10;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i <= lastIndex; ++i) {
        drawLine(painter, i, lineEnd, upperBandColour(i, lastIndex));
        drawLine(painter, lastIndex + 20 + i, lineEnd, lowerBandColour(i, lastIndex));
    }
    painter.restore();
}

} // namespace corvalen::app
