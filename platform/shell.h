#pragma once
// Shell: start a program of the kit, or open a document or address with the desktop's
// handler. Neither waits.
//
// startProgram("VexmoraPlayer") (a trailing ".exe" is ignored) looks for the executable
//   1. beside the running program's own executable (QCoreApplication::applicationDirPath(),
//      or the folder set with setProgramDir() in tests),
//   2. then on PATH,
// and never in the current folder. The program starts detached, with the given arguments.
//
// Tests can replace both actions with hooks that record the call instead:
//   Shell::setStartHook([&](const QString& path, const QStringList& args) { ...; return true; });
//   Shell::setOpenHook([&](const QUrl& url) { ...; return true; });
// (nullptr restores the real action). A start hook receives the path that was found.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class Shell {
public:
    // Full path of the program's executable by the search above, "" when not found.
    static QString findProgram(const QString& name);
    // Starts the program without waiting. False, with *error set, when it is not found or
    // cannot be started.
    static bool startProgram(const QString& name, const QStringList& arguments = {}, QString* error = nullptr);
    // Opens a document path, a "file:" address or a web address with the desktop's handler.
    // False when nothing could open it.
    static bool openDocument(const QString& pathOrAddress);
    // The QUrl openDocument() hands on: a local path becomes a file URL; texts with a
    // scheme (http:, https:, file:, mailto:) stay as they are.
    static QUrl toUrl(const QString& pathOrAddress);

    // Test hooks (see above).
    static void setProgramDir(const QString& folder);
    static void setStartHook(std::function<bool(const QString& path, const QStringList& args)> hook);
    static void setOpenHook(std::function<bool(const QUrl& url)> hook);
};
