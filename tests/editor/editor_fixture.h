#pragma once
// Starts the real main window offscreen with its own settings folder, as the program does.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "mainwindow/editor_window.h"
#include "mainwindow/line_number_gutter.h"
#include "native_temporary_dir.h"
#include "prompter.h"
#include "recording_desktop.h"
#include "rich_edit.h"
#include "scripted_prompter.h"
#include "settings_folder.h"
#include "settings_store.h"
#include "toolwindows/conversion_log_window.h"
#include "toolwindows/return_values_window.h"
#include "toolwindows/version_window.h"

extern QString gConverterLoadError;

class EditorSession : public ::testing::Test {
  protected:
    NativeTemporaryDir dir; // some tests make files whose names are not UTF-8
    SettingsFolder settingsFolder;
    vexmora::editor::EditorWindow *w = nullptr;
    // Starts the companion programs and sounds the beep for the window, by recording them.
    RecordingDesktop desktop;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("config");
        settingsFolder.use(dir.filePath("config"));
    }
    void TearDown() override {
        discard();
        settingsFolder.restore();
    }

    // Creates and shows the window with these command-line arguments (after the program name).
    void start(const QStringList &args = {}) {
        w = new vexmora::editor::EditorWindow(nullptr, desktop);
        w->commandLine = QStringList{"VexmoraEditor"} + args;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // Closes the window as the user does; true when it closed.
    bool closeWindow() {
        const bool closed = w->close();
        if (closed)
            discard();
        return closed;
    }
    // Drops the window without its close steps.
    void discard() {
        delete w;
        w = nullptr;
    }

    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString status(int panel) const { return w->statusText(panel); }
    // Types text into the editor as the user does.
    void type(const QString &text) { QTest::keyClicks(w->editor, text); }
};
