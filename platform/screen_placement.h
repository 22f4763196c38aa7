// Where a window with a stored place may go.
#pragma once

#include <QRect>

// A stored window rectangle, brought back onto the main screen (centred, and no
// larger than it) when it lies off every screen, as it does after a monitor was
// removed. A rectangle that shows enough of itself on some screen is kept.
QRect OntoScreen(QRect r);
