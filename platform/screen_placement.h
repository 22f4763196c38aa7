// Where a window with a stored place may go.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// A stored window rectangle, brought back onto the main screen (centred, and no
// larger than it) when it lies off every screen, as it does after a monitor was
// removed. A rectangle that shows enough of itself on some screen keeps its place,
// but is made no larger than that screen's free area, and where it had to be made
// smaller it is moved to lie wholly on that area; its top edge never stands above
// the area, so that a title bar, menus and status bar can be reached.
QRect OntoScreen(QRect r);

// The same for a place and size as they were stored, any numbers at all (a height
// of 2147483647 included): the size is first kept between minimum and what a
// rectangle can hold.
QRect OntoScreen(int left, int top, int width, int height, QSize minimum = QSize(1, 1));

// The frame a window manager puts around a top-level window (title bar and
// borders): the window's own while it is shown, and once it was shown the one it
// last had; before that the frame of another shown window of the program, since a
// manager frames a program's windows alike as a rule; none where nothing is framed
// (no window manager, offscreen).
QMargins FrameMargins(const QWidget *w);

// A window's place as the programs store it, the same way both ways: the frame's
// top-left corner (of the normal window when it is maximised), with the size of
// the inside, the window's own size. A window placed here and hidden again (or not
// framed yet) is taken with the frame it last had on the screen (or was placed
// by): by then the manager may have taken its frame away.
QPoint FramePosition(const QWidget *w);

// Places a top-level window: its frame's top-left corner at framePos, its inside
// `size` (kept within the window's minimum and maximum), by the frame rule: the
// whole frame, title bar included, is taken onto the screen as OntoScreen takes a
// rectangle, and the inside shrinks where the frame had to. Before the window
// manager has framed the window its frame is taken as FrameMargins says; once the
// window is first shown framed, the rule is applied again with its real frame.
void PlaceWindow(QWidget *w, QPoint framePos, QSize size);

// Centres a top-level window's whole frame on `over` (the free area of the screen
// under it when `over` is empty), keeping its size, by the same rule.
void CentreWindow(QWidget *w, QRect over = {});

class SettingsStore;

// A window's place as a settings section keeps it, each value missing where the
// store has none (or none that is a number).
struct StoredPlace {
    std::optional<int> left, top, width, height;
    bool hasPlace() const { return left && top; }
};

// Reads "Height", "Left", "Top", "Width" of a section, in that order; a window of
// fixed size reads only "Left" and "Top".
StoredPlace ReadPlace(const SettingsStore &ini, const QString &section, bool withSize = true);
// Writes the window's place the same way back (FramePosition and its size).
void WritePlace(SettingsStore &ini, const QString &section, const QWidget *w, bool withSize = true);
