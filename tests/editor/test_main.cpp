// The editor test program: one QApplication (offscreen under ctest), private settings and runtime
// folders, and the converter libraries bound as the program binds them.
#include <QApplication>
#include <gtest/gtest.h>

#include "headless_session.h"
#include "line_edit_accessible.h"
#include "model/converter_set.h"
#include "plain_text_accessible.h"

QString gConverterLoadError;

int main(int argc, char **argv) {
    HeadlessSession session;
    // Two recording MIDI outputs, so that no test depends on the machine's devices.
    if (qEnvironmentVariableIsEmpty("VEXMORA_MIDI_OUT"))
        qputenv("VEXMORA_MIDI_OUT", ("record:" + session.filePath("midi.log")).toLocal8Bit());
    QApplication app(argc, argv);
    installLineEditAccessibility(); // as the program does
    installPlainTextEditAccessibility();
    vexmora::editor::ConverterSet::instance().load(QStringLiteral(VEXMORA_LIB_DIR), &gConverterLoadError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
