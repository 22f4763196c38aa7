#include "line_number_gutter.h"

#include "rich_edit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

namespace vexmora::editor {

namespace {
constexpr int kPadding = 4; // pixels left and right of the widest number
} // namespace

LineNumberGutter::LineNumberGutter(RichEdit *editor, QWidget *parent) : QWidget(parent), editor_(editor) {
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
        } else {
            update(0, rect.top() + viewportShift(), width(), rect.height());
        }
    });
    // The mark moves from the number of the line the caret left to the one it entered; a change
    // that moved lines is repainted through the editor's own request.
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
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
    int digits = 1;
    for (int n = std::max(editor_->document()->blockCount(), 1); n >= 10; n /= 10)
        ++digits;
    if (digits != digits_) {
        digits_ = digits;
        updateGeometry();
        setMinimumWidth(neededWidth());
    }
    update();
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
    const int caretLine = editor_->textCursor().blockNumber();
    const int bottom = view->height();
    for (QTextBlock b = editor_->document()->findBlockByNumber(editor_->firstVisibleLine()); b.isValid();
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

int LineNumberGutter::lineAt(int y) const {
    for (const Number &n : visibleNumbers())
        if (y >= n.top && y < n.top + n.height)
            return n.line;
    return -1;
}

void LineNumberGutter::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    QFont normal = font(), bold = font();
    bold.setBold(true);
    for (const Number &n : visibleNumbers()) {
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
