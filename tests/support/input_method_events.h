#pragma once
// The input-method events that change no text: an input method tells a field where its caret is
// when the field takes the focus, and shows and drops compositions. Each sends its events to
// `target` when run.

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

inline std::vector<std::pair<const char *, std::function<void()>>>
inputMethodEventsThatCommitNothing(QWidget *target) {
    const auto send = [target](const QString &preedit,
                               const QList<QInputMethodEvent::Attribute> &attributes) {
        QInputMethodEvent event(preedit, attributes);
        QApplication::sendEvent(target, &event);
    };
    const QInputMethodEvent::Attribute caretAtStart(QInputMethodEvent::Cursor, 0, 1, QVariant());
    return {
        {"the caret told, as when the field takes the focus", [=] { send(QString(), {caretAtStart}); }},
        {"an empty event", [=] { send(QString(), {}); }},
        {"a composition shown and dropped",
         [=] {
             send(QStringLiteral("\u304b"), {caretAtStart});
             send(QString(), {});
         }},
    };
}
