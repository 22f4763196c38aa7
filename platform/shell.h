#pragma once
// Shell: start a program of the kit, or open a document or address with the desktop's
// handler. Neither waits.
//
// startProgram("VexmoraPlayer") (a trailing ".exe" is ignored) looks for the executable
//   1. in the desktop's program folder: the running program's own executable's folder,
//   2. then on PATH,
// and never in the current folder. The program starts detached, with the given arguments.
// openDocument() hands its address to QDesktopServices, whose handlers the desktop sets.
#include <QString>
#include <QStringList>
#include <QUrl>

// What the programs ask of the desktop besides their windows: starting another program and
// the warning beep. The programs use the system's (Desktop::system()); a window that uses
// them can be handed another.
class Desktop {
  public:
    virtual ~Desktop() = default;
    // The folder in which the kit's programs look first for each other.
    virtual QString programDir() const;
    // Starts the executable at path without waiting, in its own folder; false when it cannot.
    virtual bool startDetached(const QString &path, const QStringList &arguments);
    // The warning beep.
    virtual void beep();

    static Desktop &system();
};

class Shell {
  public:
    // Full path of the program's executable by the search above (ownDir first), "" when not found.
    static QString findProgram(const QString &name, const QString &ownDir = Desktop::system().programDir());
    // Starts the program without waiting. False, with *error set, when it is not found or
    // cannot be started.
    static bool startProgram(const QString &name, const QStringList &arguments = {}, QString *error = nullptr,
                             Desktop &desktop = Desktop::system());
    // Opens a document path, a "file:" address or a web address with the desktop's handler.
    // False when nothing could open it.
    static bool openDocument(const QString &pathOrAddress);
    // The QUrl openDocument() hands on: a local path becomes a file URL; texts with a
    // scheme (http:, https:, file:, mailto:) stay as they are.
    static QUrl toUrl(const QString &pathOrAddress);
};
