/*
 * Loads Qt's Japanese translation from Qt's own translations folder and installs it in the
 * application, returning nullptr when either step fails.
 */
#include "qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator *InstallQtJapanese(QCoreApplication *app) {
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is deleted here, so a failed load or install leaves nothing behind on the
        // application.
        delete translator;
        return nullptr;
    }
    return translator;
}
