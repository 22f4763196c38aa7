// libFuzzer target: arbitrary text through the reader of the stored history lists. It must end
// on any text, read no more entries than the text has separators, trim to the kept length, and read
// back what it writes.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/model/history_list.h"

using namespace vexmora::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size % 2 != 0 || size > 1 << 16)
        return 0;
    // Any UTF-16 text, NULs and lone surrogates included, as a settings value can hold them.
    const QString text(reinterpret_cast<const QChar *>(data), static_cast<qsizetype>(size / 2));
    const QStringList list = fromCommaText(text);
    if (list.size() > text.size() + 1)
        std::abort();
    // A list read whole keeps at most the kept length once trimmed.
    QStringList kept = list;
    trimHistory(kept);
    if (kept.size() > kHistoryKept)
        std::abort();
    // A list without NULs survives its own comma text.
    QStringList clean;
    for (const QString &entry : list) {
        if (!entry.contains(QChar(u'\0')))
            clean << entry;
    }
    if (fromCommaText(toCommaText(clean)) != clean && !(clean.size() == 1 && clean.first().isEmpty()))
        std::abort();
    return 0;
}
