// Runs the player tests inside one application object, with every settings
// file in a temporary folder and the silent clock output.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "headless_session.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VEXMORA_AUDIO", "none");
    HeadlessSession session;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
