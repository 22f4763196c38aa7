#include "tag_highlighter.h"

#include "cp932.h"
#include "model/editor_options.h"
#include "rich_edit.h"
#include "toolwindows/option_colors.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace vexmora::editor {

namespace {

// Lines an edit may touch before their re-colouring waits for them to come into view.
constexpr int kEditedLinesAtOnce = 64;

} // namespace

TagHighlighter::TagHighlighter(RichEdit *editor) : QObject(editor), editor_(editor) {
    blocks_ = editor_->document()->blockCount();
    state_.assign(size_t(blocks_), kDone);
    connect(editor_->document(), &QTextDocument::contentsChange, this, &TagHighlighter::contentsChanged);
    // Lines that scroll into view are painted before the editor draws them (a paint that finds a
    // waiting line would have to draw again); the paint hook catches everything else (resizes).
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TagHighlighter::paintVisible);
    editor_->viewport()->installEventFilter(this);
}

bool TagHighlighter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Paint && watched == editor_->viewport() && !viewPainted())
        paintVisible();
    return QObject::eventFilter(watched, event);
}

// Whether the lines in view are the ones painted last and none of them waits again since: a paint
// of the caret alone then has nothing to colour.
bool TagHighlighter::viewPainted() const {
    return painted_.valid && painted_.height == editor_->viewport()->height() &&
           painted_.font == editor_->font() && painted_.first == editor_->firstVisibleParagraph();
}

void TagHighlighter::restartAll() {
    painted_.valid = false;
    blocks_ = editor_->document()->blockCount();
    state_.resize(size_t(blocks_));
    for (int i = 0; i < blocks_; ++i)
        state_[size_t(i)] = i;
}

void TagHighlighter::highlightAll() {
    const Highlighter k = kind();
    if (k == Highlighter::None) {
        clearAll();
        return;
    }
    const QByteArray text = editor_->text();
    snapshot_ = spansByLine(text, k == Highlighter::Mml ? scanMmlText(text) : scanHtmlText(text));
    restartAll();
    paintVisible();
}

void TagHighlighter::clearAll() {
    snapshot_ = LineSpans{{}, {0}};
    restartAll();
    paintVisible();
}

int TagHighlighter::waitingLines() const {
    return int(std::count_if(state_.begin(), state_.end(), [](int s) { return s != kDone; }));
}

void TagHighlighter::contentsChanged(int pos, int removed, int added) {
    Q_UNUSED(removed);
    painted_.valid = false;
    // The text stays as it was: the lines keep the colours they have, which a line's own scan
    // could not always give (a line inside a comment that began lines before).
    if (editor_->changingLookOnly())
        return;
    QTextDocument *doc = editor_->document();
    const int now = doc->blockCount();
    if (editor_->settingText()) {
        // A new text comes without colours. Its lines are scanned one by one as they come into
        // view, so a text set by an undo or a replacement is coloured too; a caller that shows a
        // page runs the whole-text scan right after, which takes over before anything is painted.
        snapshot_ = LineSpans{{}, {0}};
        state_.assign(size_t(now), kEdited);
        blocks_ = now;
        return;
    }
    const int first = std::max(doc->findBlock(pos).blockNumber(), 0);
    QTextBlock lastBlock = doc->findBlock(pos + added);
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : now - 1;
    if (first > int(state_.size()))
        state_.resize(size_t(first), kEdited);
    const int oldLast = std::clamp(last - (now - blocks_), first - 1, int(state_.size()) - 1);
    state_.erase(state_.begin() + first, state_.begin() + oldLast + 1);
    state_.insert(state_.begin() + first, size_t(last - first + 1), kEdited);
    state_.resize(size_t(now), kEdited);
    blocks_ = now;
    if (last - first < kEditedLinesAtOnce)
        for (QTextBlock b = doc->findBlockByNumber(first); b.isValid() && b.blockNumber() <= last;
             b = b.next())
            paintBlock(b);
}

void TagHighlighter::paintVisible() {
    QTextDocument *doc = editor_->document();
    painted_ = {true, editor_->viewport()->height(), editor_->font(), editor_->firstVisibleParagraph()};
    const int rows = painted_.height / std::max(editor_->fontMetrics().lineSpacing(), 1) + 2;
    QTextBlock b = doc->findBlockByNumber(painted_.first);
    for (int i = 0; i < rows && b.isValid(); ++i, b = b.next())
        paintBlock(b);
}

QTextCharFormat TagHighlighter::formatAt(int pos) {
    const int at = editor_->byteToDoc(pos);
    const QTextBlock b = editor_->document()->findBlock(at);
    if (!b.isValid())
        return {};
    paintBlock(b);
    const int in = at - b.position();
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (in >= r.start && in < r.start + r.length)
            return r.format;
    return {};
}

QList<QTextLayout::FormatRange> TagHighlighter::ranges(const QString &text, const TagSpan *from,
                                                       const TagSpan *to) const {
    QList<QTextLayout::FormatRange> out;
    QTextCharFormat textFormat, tagFormat;
    textFormat.setForeground(colorFromRef(attr_.TextColor));
    textFormat.setFontWeight(QFont::Normal);
    tagFormat.setForeground(colorFromRef(attr_.TagColor));
    tagFormat.setFontWeight(attr_.TagBold ? QFont::Bold : QFont::Normal);
    // Byte offsets to character indexes, walking the line once (the spans ascend).
    qsizetype index = 0;
    int bytes = 0;
    const auto toIndex = [&](int target) {
        while (bytes < target && index < text.size())
            bytes += Cp932::charByteLength(text.at(index++));
        return int(index);
    };
    for (const TagSpan *s = from; s != to; ++s) {
        const int a = toIndex(s->start);
        const int b = toIndex(s->end);
        if (b > a)
            out.append({a, b - a, s->kind == SpanKind::Tag ? tagFormat : textFormat});
    }
    return out;
}

void TagHighlighter::paintBlock(const QTextBlock &block) {
    const int n = block.blockNumber();
    if (n < 0 || n >= int(state_.size()) || state_[size_t(n)] == kDone)
        return;
    const int from = state_[size_t(n)];
    state_[size_t(n)] = kDone;
    const QString text = block.text();
    QList<QTextLayout::FormatRange> list;
    if (from == kEdited) {
        if (const Highlighter k = kind(); k != Highlighter::None) {
            const QByteArray bytes = Cp932::encode(text);
            const auto spans = k == Highlighter::Mml ? scanMmlLine(bytes, 0) : scanHtmlLine(bytes, 0);
            list = ranges(text, spans.data(), spans.data() + spans.size());
        }
    } else if (from < snapshot_.lineCount()) {
        const TagSpan *pieces = snapshot_.pieces.data();
        list =
            ranges(text, pieces + snapshot_.first[size_t(from)], pieces + snapshot_.first[size_t(from) + 1]);
    }
    if (list.isEmpty() && block.layout()->formats().isEmpty())
        return;
    editor_->setLineFormats(block, list);
}

} // namespace vexmora::editor
