#pragma once
// Moving the keyboard between a program's own windows at once. A window manager moves the keys
// when it gets round to it; a window hidden before then leaves the keys typed in between with no
// window at all, and the window system drops them. Where the window system lets a program hand the
// keys to one of its own windows itself (X11, while one of the program's windows has them), it is
// done here, before the window that has them hides; elsewhere the window system moves them itself.

class QWidget;

// Gives the keyboard to `window` (a shown, not minimised top-level window of this program) now:
// every key typed from here on goes to it. Does nothing where the window system has no such step.
void giveKeysNow(QWidget *window);

// The same for a window that may have the keyboard already while the program believes another of
// its windows has it (the window system's word of the last move came late, about a window that
// is gone): the window system tells the program afresh that `window` has the keys, and the
// program's idea of where they go follows.
void giveKeysAgain(QWidget *window);

// The window a widget belongs to as far as the keys go: a menu that a window popped up counts as
// that window (the keys typed while the menu was open were sent to it).
QWidget *keysWindowOf(QWidget *widget);

// The widget that takes the keys of a window.
QWidget *keyTarget(QWidget *window);

// Keeps the keys typed right behind the choice that closed a pop-up menu, however fast they come:
// they go where the choice left the keys (the window the menu was opened from, the window the
// choice gave them to, or the menu still open), never to the closed menu, which would take them
// as its own keys or drop them. Installed once, at start; does nothing where the window system is
// not X11.
void keepKeysTypedBehindMenus();
