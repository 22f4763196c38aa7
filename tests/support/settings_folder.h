#pragma once
// Puts every settings file of this process into a folder of the test's, through the environment
// the programs read it from (VEXMORA_CONFIG_DIR), and gives the folder before back when it goes,
// so that a test's folder never outlives the test and the user's own settings are never reached.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class SettingsFolder {
  public:
    SettingsFolder() : had_(qEnvironmentVariableIsSet(kName)), before_(qgetenv(kName)) {}
    explicit SettingsFolder(const QString &folder) : SettingsFolder() { use(folder); }
    ~SettingsFolder() { restore(); }
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    // Every store opened from now on lives under folder.
    void use(const QString &folder) {
        qputenv(kName, folder.toLocal8Bit());
        using_ = true;
    }
    // Back to the folder before this object (harmless twice).
    void restore() {
        if (!using_)
            return;
        if (had_) {
            qputenv(kName, before_);
        } else {
            qunsetenv(kName);
        }
        using_ = false;
    }

  private:
    static constexpr const char *kName = "VEXMORA_CONFIG_DIR";
    bool had_;
    QByteArray before_;
    bool using_ = false;
};
