#include "rich_edit_accessible.h"

#include "plain_text_accessible.h"
#include "rich_edit.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

// The page view's interface: a paragraph laid out by the view's own layout is placed where the
// view draws it, and an edit comes in as a paste, so the page's code page and size limit hold.
class RichEditAccessible : public PlainTextEditAccessible {
  public:
    explicit RichEditAccessible(RichEdit *edit) : PlainTextEditAccessible(edit) {}

  protected:
    // The view places each block itself (its layout leaves every block at the origin).
    QPointF blockOrigin(const QTextBlock &block) const override {
        RichEdit *e = richEdit();
        const QRectF box = e->blockBoundingGeometry(block).translated(e->contentOffset());
        const QTextLayout *layout = block.layout();
        return box.topLeft() + (layout ? layout->position() : QPointF());
    }

  public:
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

void installRichEditAccessibility() { installTextInterface<RichEdit, RichEditAccessible>(); }
