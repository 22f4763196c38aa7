#include "line_number_gutter.h"

#include "accessible_text.h"
#include "rich_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace vexmora::editor {

namespace {
constexpr int kPadding = 4; // pixels left and right of the widest number

// The gutter as assistive technology sees it: a read-only text of the numbers in view, one a
// line, as the text control it stands for was.
class AccessibleGutter : public QAccessibleWidget, public AccessibleTextUnits {
  public:
    explicit AccessibleGutter(LineNumberGutter *gutter)
        : QAccessibleWidget(gutter, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return numbers();
        if (t == QAccessible::Name)
            return QStringLiteral("行番号");
        return QAccessibleWidget::text(t);
    }

    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString all = numbers();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset = qBound(startOffset, endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(numbers().size()); }
    QRect characterRect(int offset) const override {
        // The row of the number that holds the offset.
        const auto rows = gutter()->visibleNumbers();
        int start = 0;
        for (const auto &n : rows) {
            const int end = start + int(QString::number(n.line + 1).size());
            if (offset >= start && offset <= end) {
                const QPoint at = gutter()->mapToGlobal(QPoint(0, n.top));
                return QRect(at, QSize(gutter()->width(), n.height));
            }
            start = end + 1;
        }
        return {};
    }
    int offsetAtPoint(const QPoint &point) const override {
        const int y = gutter()->mapFromGlobal(point).y();
        int start = 0;
        for (const auto &n : gutter()->visibleNumbers()) {
            if (y >= n.top && y < n.top + n.height)
                return start;
            start += int(QString::number(n.line + 1).size()) + 1;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // A number and its line break are drawn alike: a bookmarked line's number bold in the bookmark
    // colour, the others in the line-number colour, the caret line's on the mark's background.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        const LineNumberGutter *g = gutter();
        const auto rows = g->visibleNumbers();
        int start = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const LineNumberGutter::Number &n = rows[i];
            const int end = start + int(QString::number(n.line + 1).size()) + (i + 1 < rows.size() ? 1 : 0);
            if (offset >= start && offset < end) {
                *startOffset = start;
                *endOffset = end;
                QFont font = g->font();
                font.setBold(n.bookmarked);
                return accessibleTextAttributes(
                    font, false, n.bookmarked ? g->colors().bookmark : g->colors().number,
                    n.marked ? g->colors().caretMark : g->palette().color(QPalette::Button));
            }
            start = end;
        }
        return {};
    }

  private:
    LineNumberGutter *gutter() const { return static_cast<LineNumberGutter *>(widget()); }
    QString numbers() const { return gutter()->numbersText(); }
};

QAccessibleInterface *gutterAccessible(const QString &, QObject *object) {
    if (auto *gutter = qobject_cast<LineNumberGutter *>(object))
        return new AccessibleGutter(gutter);
    return nullptr;
}
} // namespace

LineNumberGutter::LineNumberGutter(RichEdit *editor, QWidget *parent) : QWidget(parent), editor_(editor) {
    static const bool factoryInstalled = (QAccessible::installFactory(gutterAccessible), true);
    Q_UNUSED(factoryInstalled);
    setObjectName("lineNumberGutter");
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setFont(editor_->font());
    // The editor tells of every scroll and every repaint of its text; the gutter follows, and
    // where only some lines of the text are repainted (a key), only their numbers are.
    connect(editor_, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy) {
            scroll(0, dy);
            update();
        } else if (!textChanged_ && rect.width() < editor_->viewport()->width() / 2) {
            // Only the caret blinked or moved, or the selection changed: the numbers stand (the
            // caret-line mark follows the caret below).
            return;
        } else {
            update(0, rect.top() + viewportShift(), width(), rect.height());
        }
        announceNumbers();
    });
    // A change of the text may move the numbers of the lines it touches.
    connect(editor_->document(), &QTextDocument::contentsChange, this, [this] { textChanged_ = true; });
    // The mark moves from the number of the line the caret left to the one it entered; a change
    // that moved lines is repainted through the editor's own request.
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (editor_->wordWrap()) {
            // The caret may change rows inside one line; the numbers of the rows are repainted
            // whole, as wrapped rows are few on the screen.
            const int row = editor_->lineFromChar(-1);
            if (row != caretLine_ && markCaretLine_)
                update();
            caretLine_ = row;
            return;
        }
        const int line = editor_->textCursor().blockNumber();
        if (line == caretLine_)
            return;
        if (markCaretLine_) {
            updateLine(caretLine_);
            updateLine(line);
        }
        caretLine_ = line;
    });
    connect(editor_, &QPlainTextEdit::blockCountChanged, this, &LineNumberGutter::lineCountChanged);
    lineCountChanged();
}

void LineNumberGutter::setColors(const Colors &colors) {
    colors_ = colors;
    update();
}

void LineNumberGutter::setMarkCaretLine(bool on) {
    markCaretLine_ = on;
    update();
}

void LineNumberGutter::setBookmarks(std::vector<int> lines) {
    bookmarks_ = std::move(lines);
    std::sort(bookmarks_.begin(), bookmarks_.end());
    update();
}

bool LineNumberGutter::isBookmarked(int line) const {
    return std::binary_search(bookmarks_.begin(), bookmarks_.end(), line);
}

void LineNumberGutter::lineCountChanged() {
    // With word wrap the rows of the lines not yet seen count one each until they are laid out;
    // a paint that meets a wider number widens the gutter then. The gutter narrows only for a new
    // text: every change of its width changes the editor's, which lays out every line of the page
    // again, and an edit and its undo (a page emptied and put back, Enter and Backspace at the
    // ten-thousandth line) would pay for that twice.
    fitDigits(std::max(editor_->document()->blockCount(), editor_->document()->lineCount()),
              editor_->settingText());
    update();
    announceNumbers();
}

void LineNumberGutter::fitDigits(int largest, bool mayShrink) {
    int digits = 1;
    for (int n = std::max(largest, 1); n >= 10; n /= 10)
        ++digits;
    if (digits == digits_ || (digits < digits_ && !mayShrink))
        return;
    digits_ = digits;
    updateGeometry();
    setMinimumWidth(neededWidth());
}

int LineNumberGutter::neededWidth() const {
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(QString(digits_, QLatin1Char('9'))) + 2 * kPadding;
}

QSize LineNumberGutter::sizeHint() const { return {neededWidth(), 0}; }
QSize LineNumberGutter::minimumSizeHint() const { return {neededWidth(), 0}; }

int LineNumberGutter::viewportShift() const {
    return editor_->viewport()->mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
}

void LineNumberGutter::updateLine(int line) {
    if (editor_->wordWrap()) {
        update();
        return;
    }
    const QTextBlock b = editor_->document()->findBlockByNumber(line);
    if (!b.isValid() || !b.isVisible())
        return;
    const QRect r = editor_->firstLineRect(b);
    update(0, r.top() + viewportShift(), width(), r.height());
}

std::vector<LineNumberGutter::Number> LineNumberGutter::visibleNumbers() const {
    std::vector<Number> out;
    const QWidget *view = editor_->viewport();
    const int shift = viewportShift();
    const int bottom = view->height();
    if (editor_->wordWrap()) {
        // A number for each row: a wrapped line counts once per row it shows.
        const int caretRow = editor_->lineFromChar(-1);
        QTextBlock b = editor_->document()->findBlockByNumber(editor_->firstVisibleParagraph());
        for (int row = b.isValid() ? editor_->firstDisplayLine(b) : 0; b.isValid(); b = b.next()) {
            if (!b.isVisible())
                continue;
            const QRect first = editor_->firstLineRect(b);
            if (first.top() >= bottom)
                break;
            const QTextLayout *layout = b.layout();
            const qreal firstY = layout->lineCount() ? layout->lineAt(0).y() : 0;
            for (int i = 0; i < std::max(layout->lineCount(), 1); ++i, ++row) {
                int top = first.top(), height = first.height();
                if (i > 0) {
                    const QTextLine l = layout->lineAt(i);
                    top = first.top() + qRound(l.y() - firstY);
                    height = qRound(l.height());
                }
                if (top + height <= 0 || top >= bottom)
                    continue;
                out.push_back(
                    {row, top + shift, height, isBookmarked(row), markCaretLine_ && row == caretRow});
            }
        }
        return out;
    }
    const int caretLine = editor_->textCursor().blockNumber();
    for (QTextBlock b = editor_->document()->findBlockByNumber(editor_->firstVisibleParagraph()); b.isValid();
         b = b.next()) {
        if (!b.isVisible())
            continue;
        const QRect r = editor_->firstLineRect(b);
        if (r.top() >= bottom)
            break;
        const int line = b.blockNumber();
        out.push_back(
            {line, r.top() + shift, r.height(), isBookmarked(line), markCaretLine_ && line == caretLine});
    }
    return out;
}

QString LineNumberGutter::numbersText() const {
    QStringList lines;
    for (const Number &n : visibleNumbers())
        lines << QString::number(n.line + 1);
    return lines.join(u'\n');
}

void LineNumberGutter::announceNumbers() {
    // Only the lines in view are counted, so this costs no more than painting them; and nothing
    // at all while no assistive technology listens.
    if (!QAccessible::isActive() || announcing_)
        return;
    // The editor asks for repaints and tells of new line counts while its document is in the
    // middle of a change (a whole text being replaced has no caret and blocks not laid out yet):
    // the numbers are read once the change is done, once for all the requests it made.
    announcing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            announceNow();
        },
        Qt::QueuedConnection);
}

void LineNumberGutter::announceNow() {
    if (!QAccessible::isActive())
        return;
    const QString now = numbersText();
    if (now == announced_)
        return;
    QAccessibleTextUpdateEvent event(this, 0, announced_, now);
    announced_ = now;
    QAccessible::updateAccessibility(&event);
}

int LineNumberGutter::lineAt(int y) const {
    for (const Number &n : visibleNumbers())
        if (y >= n.top && y < n.top + n.height)
            return n.line;
    return -1;
}

void LineNumberGutter::paintEvent(QPaintEvent *event) {
    textChanged_ = false;
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    QFont normal = font(), bold = font();
    bold.setBold(true);
    const std::vector<Number> numbers = visibleNumbers();
    if (!numbers.empty() && editor_->wordWrap())
        fitDigits(numbers.back().line + 1, false);
    for (const Number &n : numbers) {
        const QRect r(0, n.top, width(), n.height);
        if (!r.intersects(event->rect()))
            continue;
        if (n.marked)
            p.fillRect(r, colors_.caretMark);
        p.setFont(n.bookmarked ? bold : normal);
        p.setPen(n.bookmarked ? colors_.bookmark : colors_.number);
        p.drawText(r.adjusted(0, 0, -kPadding, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(n.line + 1));
    }
}

void LineNumberGutter::mousePressEvent(QMouseEvent *event) {
    const int line = lineAt(event->position().toPoint().y());
    if (line >= 0)
        emit lineClicked(line, event->button());
    event->accept();
}

void LineNumberGutter::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    emit released();
}

} // namespace vexmora::editor
