#pragma once

#include <QColor>

class QPainter;

namespace corvalen::app {

// The window's background: two bands of horizontal lines, purple at the outer
// edges fading to teal towards the middle, with a teal strip between them.
// The lines run from x = 0 to lineEnd; the painter clips them to the window.
void paintGradient(QPainter& painter, int clientHeight, int lineEnd);

// The colour of line i of a band of lastIndex + 1 lines.
QColor upperBandColour(int i, int lastIndex);
QColor lowerBandColour(int i, int lastIndex);

} // namespace corvalen::app
