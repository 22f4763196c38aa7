/*
 * Exceptions escaping event delivery are shown in an ownerless message box, and the event then
 * counts as unhandled.
 */
#include "guarded_application.h"

#include <exception>

#include "prompter.h"

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Prompter::message(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompter::message(nullptr, QStringLiteral("Unknown error"));
    }
    return false;
}
