#pragma once

class QDialog;

namespace corvalen::app {

// Makes a dialog behave as the program's windows should each time it shows
// and hides: it fits the screen it opens on (shrunk to the screen's free area
// and centred again when it would run off it), and the completion popups of
// its fields close with it.
void watchDialog(QDialog* dialog);

} // namespace corvalen::app
