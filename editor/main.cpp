// VexmoraEditor's entry point: one instance only, the converter libraries bound, the windows
// created (main window first), then the message loop.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "dialogs/tool_windows.h"
#include "mainwindow/converter_set.h"
#include "mainwindow/main_window.h"
#include "prompter.h"
#include "single_instance.h"

using namespace vexmora::editor;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    SingleInstance guard(QStringLiteral("VexmoraEditor"));
    if (guard.isAnotherRunning()) {
        Prompter::message(nullptr, QStringLiteral("２重起動されました。"), QStringLiteral("VexmoraEditor"),
                          Prompter::OkOnly, Prompter::Critical);
        return -1;
    }
    QApplication::setApplicationName(QStringLiteral("Vexmora EDITOR"));
    QApplication::setApplicationDisplayName(QString());

    QString error;
    const QString libDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib"));
    if (!ConverterSet::instance().load(libDir, &error)) {
        std::fprintf(stderr, "VexmoraEditor: %s\n", error.toLocal8Bit().constData());
        Prompter::message(nullptr, error, QStringLiteral("VexmoraEditor"), Prompter::OkOnly,
                          Prompter::Critical);
        return 1;
    }

    auto *form1 = new TForm1;
    form1->setAttribute(Qt::WA_DeleteOnClose);
    form1->FCommandLine = QCoreApplication::arguments();
    Form2 = new TForm2(form1);
    Form10 = new TForm10(form1);
    Form12 = new TForm12(form1);
    form1->show();
    return app.exec();
}
