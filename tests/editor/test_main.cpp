// The editor test program: one QApplication (offscreen under ctest), private settings and runtime
// folders, and the converter libraries bound as the program binds them.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/converter_set.h"

QString gConverterLoadError;

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VEXMORA_AUDIO"))
        qputenv("VEXMORA_AUDIO", "none");
    QTemporaryDir home;
    qputenv("VEXMORA_CONFIG_DIR", (home.path() + "/config").toLocal8Bit());
    qputenv("VEXMORA_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    // Two recording MIDI outputs, so that no test depends on the machine's devices.
    if (qEnvironmentVariableIsEmpty("VEXMORA_MIDI_OUT"))
        qputenv("VEXMORA_MIDI_OUT", ("record:" + home.path() + "/midi.log").toLocal8Bit());
    QApplication app(argc, argv);
    vexmora::editor::ConverterSet::instance().load(QStringLiteral(VEXMORA_LIB_DIR), &gConverterLoadError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
