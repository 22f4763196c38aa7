// VexmoraEditor's entry point: one instance only, the converter libraries bound, the windows
// created (main window first), then the message loop.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "keyboard_focus.h"
#include "line_edit_accessible.h"
#include "mainwindow/editor_window.h"
#include "model/converter_set.h"
#include "plain_text_accessible.h"
#include "prompter.h"
#include "qt_translation.h"
#include "single_instance.h"

using namespace vexmora::editor;

// Japanese Qt texts, the accessibility hooks and the key handling are installed before any window
// exists, so every window created later gets them.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    InstallQtJapanese(&app);
    installLineEditAccessibility();
    installPlainTextEditAccessibility();
    keepKeysTypedBehindMenus();
    // A second start shows an error box and exits with -1 before any library or window is created.
    SingleInstance guard(QStringLiteral("VexmoraEditor"));
    if (guard.isAnotherRunning()) {
        Prompter::message(nullptr, QStringLiteral("２重起動されました。"), QStringLiteral("VexmoraEditor"),
                          Prompter::OkOnly, Prompter::Critical);
        return -1;
    }
    QApplication::setApplicationName(QStringLiteral("Vexmora EDITOR"));
    QApplication::setApplicationDisplayName(QString());

    QString error;
    // Converter libraries are looked for in ../lib relative to the executable's directory, so a
    // program in /opt/x/bin looks in /opt/x/bin/../lib.
    const QString libDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib"));
    // On failure the reason goes both to stderr and to a box, and the program exits with 1 without
    // creating the main window.
    if (!ConverterSet::instance().load(libDir, &error)) {
        std::fprintf(stderr, "VexmoraEditor: %s\n", error.toLocal8Bit().constData());
        Prompter::message(nullptr, error, QStringLiteral("VexmoraEditor"), Prompter::OkOnly,
                          Prompter::Critical);
        return 1;
    }

    auto *window = new EditorWindow;
    // The window deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->commandLine = QCoreApplication::arguments();
    window->show();
    return app.exec();
}
