#include "history_list.h"

namespace vexmora::editor {

bool updateHistory(QStringList &list, const QString &text, HistoryMode mode) {
    if (text.isEmpty())
        return false;
    for (int i = 0; i < kHistoryWalkLimit; ++i) {
        // Past its end the list answers an empty entry, which ends the walk.
        const QString entry = i < list.size() ? list.at(i) : QString();
        if (entry == text) {
            if (mode == HistoryMode::MoveToTop) {
                list.insert(0, text);
                list.removeAt(i + 1);
            }
            return mode == HistoryMode::MoveToTop;
        }
        if (entry.isEmpty()) {
            list.insert(0, text);
            return true;
        }
    }
    return false;
}

void trimHistory(QStringList &list) {
    while (list.size() > kHistoryKept)
        list.removeLast();
}

} // namespace vexmora::editor
