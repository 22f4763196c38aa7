// The one main() of the platform test program: a QApplication (offscreen under ctest) and
// private settings and runtime folders, so no test touches the user's own files.
// Test files in this folder define no main() of their own.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VEXMORA_AUDIO"))
        qputenv("VEXMORA_AUDIO", "none");
    QTemporaryDir home;
    qputenv("VEXMORA_CONFIG_DIR", (home.path() + "/config").toLocal8Bit());
    qputenv("VEXMORA_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
