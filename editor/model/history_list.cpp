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

namespace {
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }
} // namespace

QString toCommaText(const QStringList &list) {
    if (list.size() == 1 && list.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &entry = list.at(i);
        bool quote = false;
        for (QChar c : entry)
            quote = quote || c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
        if (i > 0)
            out += QLatin1Char(',');
        if (quote) {
            QString doubled = entry;
            doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            out += entry;
        }
    }
    return out;
}

QStringList fromCommaText(const QString &text) {
    QStringList list;
    // The stored list is read as the zero-terminated text it was written as: a NUL (which the
    // settings file can hold as an escape) ends it. Every other character below a blank separates.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? text.size() : nul;
    qsizetype p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString entry;
        if (text[p] == QLatin1Char('"')) {
            // A quoted entry ends at a double quote that is not doubled (or at the end of the text).
            for (++p; p < n; ++p) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        ++p;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry += text[p];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > ' ' && text[p] != QLatin1Char(','))
                ++p;
            entry = text.mid(start, p - start);
        }
        list << entry;
        while (p < n && isBlank(text[p]))
            ++p;
        if (p < n && text[p] == QLatin1Char(',')) {
            if (p + 1 == n)
                list << QString();
            do
                ++p;
            while (p < n && isBlank(text[p]));
        }
    }
    return list;
}

} // namespace vexmora::editor
