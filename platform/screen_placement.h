// Where a window with a stored place may go.
#pragma once

#include <QRect>
#include <QSize>

// A stored window rectangle, brought back onto the main screen (centred, and no
// larger than it) when it lies off every screen, as it does after a monitor was
// removed. A rectangle that shows enough of itself on some screen keeps its place,
// but is made no larger than that screen's free area, and where it had to be made
// smaller it is moved to lie wholly on that area, so that its title bar, menus and
// status bar can be reached.
QRect OntoScreen(QRect r);

// The same for a place and size as they were stored, any numbers at all (a height
// of 2147483647 included): the size is first kept between minimum and what a
// rectangle can hold.
QRect OntoScreen(int left, int top, int width, int height, QSize minimum = QSize(1, 1));
