#include "browser_library.h"

#include <QCoreApplication>
#include <QLibrary>
#include <unistd.h>

namespace vexmora::editor {

namespace {

// The engine runs its pages in a sandbox; without it (turned off by the user for the engine),
// it starts as any user.
bool sandboxTurnedOff() {
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QStringList flags =
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts);
    return flags.contains(QStringLiteral("--no-sandbox")) ||
           QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
}

// Loaded once; the library stays for the life of the program.
MakeBrowserFunction loadLibrary(QString *why) {
    static MakeBrowserFunction make = nullptr;
    static QString failure;
    if (make || !failure.isEmpty()) {
        *why = failure;
        return make;
    }
    QLibrary lib(BrowserLibrary::libraryPath());
    if (lib.load())
        make = reinterpret_cast<MakeBrowserFunction>(lib.resolve(kMakeBrowserSymbol));
    if (!make)
        failure = QStringLiteral("ブラウザエンジンを読み込めませんでした: ") + lib.errorString();
    *why = failure;
    return make;
}

} // namespace

QString BrowserLibrary::engineRefusal() {
    // The engine ends the whole process when it runs as root with its sandbox on.
    if ((getuid() == 0 || geteuid() == 0) && !sandboxTurnedOff())
        return QStringLiteral("root（管理者）として実行中のため、ブラウザエンジンは起動できません"
                              "（root ではブラウザのサンドボックスが使えません）。"
                              "一般ユーザーでエディタを起動してください。");
    return {};
}

QString BrowserLibrary::libraryPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/vexmora/libvexmora_browser.so");
}

Browser *BrowserLibrary::make(QWidget *parent, const BrowserSettings &settings, QString *why) {
    QString reason;
    static bool started = false; // once the engine runs, nothing above can stop it any more
    if (!started)
        reason = engineRefusal();
    MakeBrowserFunction make = reason.isEmpty() ? loadLibrary(&reason) : nullptr;
    if (!make) {
        if (why)
            *why = reason;
        return nullptr;
    }
    started = true;
    return make(parent, settings);
}

} // namespace vexmora::editor
