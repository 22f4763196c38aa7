#include "model/converter_checks.h"

namespace vexmora::editor {

namespace {
// At least two upper-case hexadecimal digits.
QString hexByte(int value) { return QString::number(value, 16).toUpper().rightJustified(2, u'0'); }
} // namespace

QString trackCountText(int tracks) {
    if (tracks == 0)
        return QStringLiteral(" 編集中のテキストに誤りがあります");
    return QStringLiteral(" MThdのトラック数は、$") + hexByte(tracks / 256) + QStringLiteral("$") +
           hexByte(tracks % 256) + QStringLiteral("(") + QString::number(tracks) + QStringLiteral(")") +
           QStringLiteral(" に設定してください");
}

QString noTrackTextText() { return QStringLiteral(" 編集中のテキストがありません"); }

QString noteBreakdownText(int ticks) {
    const int u = sixtyFourths(ticks);
    // Each value is the quotient of the remainder the larger values leave (remainders keep the
    // sign of u, as the division truncates towards zero).
    struct Item {
        const char *name;
        int value;
    };
    const Item items[] = {{"L1=", u / 64},       {"L2=", (u % 64) / 32}, {"L4=", (u % 32) / 16},
                          {"L8=", (u % 16) / 8}, {"L16=", (u % 8) / 4},  {"L32=", (u % 4) / 2},
                          {"L64=", u % 2}};
    QString text;
    for (int i = 0; i < 7; ++i) {
        if (items[i].value == 0)
            continue;
        text += QLatin1String(items[i].name) + QString::number(items[i].value);
        if (i < 6)
            text += QStringLiteral("  ");
    }
    return text;
}

QString noteTotalText(int ticks) {
    if (ticks == 0)
        return QStringLiteral("ERR!");
    return QString::number(ticks) + QStringLiteral("(") + QString::number(sixtyFourths(ticks)) +
           QStringLiteral(")");
}

} // namespace vexmora::editor
