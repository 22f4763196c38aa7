#include "rich_edit_accessible.h"

#include "plain_text_accessible.h"
#include "rich_edit.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

// The page view's interface: a paragraph laid out by the view's own layout is placed where the
// view draws it, and an edit comes in as a paste, so the page's code page and size limit hold.
class RichEditAccessible : public PlainTextEditAccessible {
  public:
    explicit RichEditAccessible(RichEdit *edit) : PlainTextEditAccessible(edit) {}

    // ---- geometry ----
    // The box in which the character at `offset` is drawn, in screen coordinates; a line break
    // gets a blank's width at the end of its line.
    QRect characterRect(int offset) const override {
        RichEdit *e = richEdit();
        if (offset < 0 || offset >= characterCount())
            return {};
        const QTextBlock block = e->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        // The block's place on screen lays it out first when it has not been yet.
        const QRectF box = e->blockBoundingGeometry(block).translated(e->contentOffset());
        const QTextLayout *layout = block.layout();
        const int inBlock = offset - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
        if (!line.isValid())
            return {};
        const qreal from = line.cursorToX(inBlock);
        const qreal to = inBlock < block.length() - 1
                             ? line.cursorToX(inBlock + 1)
                             : from + QFontMetricsF(e->font()).horizontalAdvance(u' ');
        const QPointF origin = box.topLeft() + layout->position();
        const QRectF drawn(origin.x() + std::min(from, to), origin.y() + line.y(),
                           std::max(std::abs(to - from), 1.0), line.height());
        const QRect r = drawn.toAlignedRect();
        return r.translated(e->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    // The character drawn at a screen point, or -1 where the view shows none.
    int offsetAtPoint(const QPoint &point) const override {
        RichEdit *e = richEdit();
        const QPoint at = e->viewport()->mapFromGlobal(point);
        if (!e->viewport()->rect().contains(at))
            return -1;
        const QTextBlock block = e->cursorForPosition(at).block();
        if (!block.isValid())
            return -1;
        const QRectF box = e->blockBoundingGeometry(block).translated(e->contentOffset());
        const QTextLayout *layout = block.layout();
        if (!layout || !box.contains(at))
            return -1;
        const QPointF inLayout = QPointF(at) - box.topLeft() - layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (inLayout.y() < line.y() || inLayout.y() >= line.y() + line.height())
                continue;
            if (inLayout.x() < line.x() || inLayout.x() >= line.x() + line.naturalTextWidth())
                return -1;
            return block.position() + line.xToCursor(inLayout.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

    // ---- editing ----
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        RichEdit *e = richEdit();
        if (e->isReadOnly())
            return;
        e->setTextCursor(cursorOver(startOffset, endOffset));
        e->textCursor().removeSelectedText();
        QMimeData mime;
        mime.setText(text);
        e->insertFromMimeData(&mime);
    }

  private:
    RichEdit *richEdit() const { return static_cast<RichEdit *>(widget()); }
};

namespace {

QAccessibleInterface *richEditInterface(const QString &className, QObject *object) {
    if (className == QLatin1String("RichEdit") && object && object->isWidgetType())
        return new RichEditAccessible(static_cast<RichEdit *>(object));
    return nullptr;
}

} // namespace

void installRichEditAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(richEditInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
