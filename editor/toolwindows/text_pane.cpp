#include "text_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>

#include "cp932.h"
#include "rich_edit.h"

namespace vexmora::editor {

EdgeArrowFilter::EdgeArrowFilter(RichEdit *pane) : QObject(pane), pane_(pane) {
    pane->installEventFilter(this);
}

bool EdgeArrowFilter::swallows(const RichEdit *pane, int key) {
    const int caret = pane->selStart();
    const int line = pane->lineFromChar(caret);
    const bool atEnd = caret >= pane->textLength();
    switch (key) {
    case Qt::Key_Left:
        return caret == 0;
    case Qt::Key_Up:
        return line == 0;
    case Qt::Key_Down:
        return line + 1 == pane->lineCount() || atEnd;
    case Qt::Key_Right:
        return atEnd;
    default:
        return false;
    }
}

bool EdgeArrowFilter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pane_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return swallows(pane_, key->key());
    }
    return QObject::eventFilter(watched, event);
}

bool copyShortSelection(const RichEdit *pane) {
    if (pane->selLength() >= kShortCopyLimit || pane->selLength() <= 0)
        return false;
    QApplication::clipboard()->setText(Cp932::decode(pane->selText()));
    return true;
}

QFont columnFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font sets its Latin letters wider than half a kanji, so the Japanese
    // font, whose own Latin letters are exactly half, comes first.
    font.setFamilies({QStringLiteral("IPAGothic"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

} // namespace vexmora::editor
