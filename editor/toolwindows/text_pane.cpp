/*
 * Keeps keys, copying and fonts in line for the read-only panes. The edge-arrow filter installs
 * itself on a pane and, on each plain arrow press, reads the caret through a function built per
 * pane type from `caretOf`. One caret check then decides for both pane types. The copy helper
 * measures a selection in shown characters, not bytes, and the column font puts a Japanese
 * fixed-width face ahead of the system's.
 */
#include "text_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextCursor>

#include "cp932.h"
#include "dump_pane.h"
#include "rich_edit.h"

namespace vexmora::editor {

namespace {

// Works for any pane type with these four calls; the line is that of the selection start.
template <typename Pane> EdgeArrowFilter::Caret caretOf(const Pane *pane) {
    return {pane->selStart(), pane->lineFromChar(pane->selStart()), pane->lineCount(), pane->textLength()};
}

} // namespace

// The filter is the pane's child, so it is deleted together with the pane.
EdgeArrowFilter::EdgeArrowFilter(QObject *pane, std::function<Caret()> caret)
    : QObject(pane), pane_(pane), caret_(std::move(caret)) {
    pane->installEventFilter(this);
}

EdgeArrowFilter::EdgeArrowFilter(RichEdit *pane) : EdgeArrowFilter(pane, [pane] { return caretOf(pane); }) {}

EdgeArrowFilter::EdgeArrowFilter(DumpPane *pane) : EdgeArrowFilter(pane, [pane] { return caretOf(pane); }) {}

bool EdgeArrowFilter::swallows(const RichEdit *pane, int key) { return swallows(caretOf(pane), key); }

bool EdgeArrowFilter::swallows(const Caret &caret, int key) {
    // A caret at or past the text's length counts as at the end.
    const bool atEnd = caret.at >= caret.textLength;
    switch (key) {
    case Qt::Key_Left:
        return caret.at == 0;
    case Qt::Key_Up:
        return caret.line == 0;
    case Qt::Key_Down:
        return caret.line + 1 == caret.lineCount || atEnd;
    case Qt::Key_Right:
        return atEnd;
    default:
        return false;
    }
}

bool EdgeArrowFilter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pane_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain or keypad arrows are checked; with Shift or Ctrl the key always passes.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return swallows(caret_(), key->key());
    }
    return QObject::eventFilter(watched, event);
}

bool copyShortSelection(const RichEdit *pane) {
    // The pane's own positions count characters, where its byte positions would count a
    // full-width character twice.
    const QTextCursor selection = pane->textCursor();
    // Three selected kanji count 3 here, where the byte positions would count 6.
    const int characters = selection.selectionEnd() - selection.selectionStart();
    // An empty selection copies nothing; 47 characters copy, while 48 or more do not.
    if (characters >= kShortCopyLimit || characters <= 0)
        return false;
    // `selText` gives CP932 bytes, which are decoded before they reach the clipboard.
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
