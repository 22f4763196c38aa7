/*
 * Installs a SettingsStore failure reporter that shows each reported message as a warning over
 * window, held through a QPointer so that a window destroyed meanwhile is passed as null.
 */
#include "failure_notice.h"

#include "prompter.h"
#include "settings_store.h"

#include <QPointer>
#include <QWidget>

void ShowSettingsFailuresOnce(QWidget *window, const QString &caption) {
    SettingsStore::setFailureReporter([owner = QPointer<QWidget>(window), caption](const QString &message) {
        Prompter::message(owner.data(), QStringLiteral("設定を保存できません。\n%1").arg(message), caption,
                          Prompter::OkOnly, Prompter::Warning);
    });
}
