#include "rich_edit.h"

#include "cp932.h"
#include "rich_edit_accessible.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// Line ends of text coming from outside (files, clipboard) become the widget's own breaks.
QString normaliseBreaks(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar(u'\r'), QChar(u'\n'));
    s.replace(QChar::LineSeparator, QChar(u'\n'));
    s.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return s;
}

// A vertical scroll bar that repaints only when what it shows changes. On a long page every line
// added or removed changes the range, yet the slider rarely moves by a pixel; the full repaint of
// the bar that each such change asked for cost more than the key itself.
class SteadyScrollBar : public QScrollBar {
  public:
    using QScrollBar::QScrollBar;

  protected:
    void sliderChange(SliderChange change) override {
        if ((change == SliderRangeChange || change == SliderValueChange) && painted_ &&
            look() == paintedLook_)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override {
        paintedLook_ = look();
        painted_ = true;
        QScrollBar::paintEvent(event);
    }

  private:
    struct Look {
        QRect slider;
        bool atMinimum, atMaximum, empty;
        bool operator==(const Look &) const = default;
    };
    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum(), minimum() == maximum()};
    }
    bool painted_ = false;
    Look paintedLook_{};
};

} // namespace

// A line's display formats (the highlighting) as far as they change the room its text takes,
// kept on its block (which owns it and moves it with the layout that holds the formats), so that
// the rows of a line are looked up without making its layout.
struct DisplayFormats : QTextBlockUserData {
    size_t rowsHash = 0;
    // The formats themselves: an input method lays its own on the caret's line in their place,
    // and the line gets them back beside the composition's.
    QList<QTextLayout::FormatRange> formats;
};

// The formats a line's layout is given: its display formats and, while an input method composes
// on it, the composition's own over the composed text (these come last, so they show over the
// colours). The layout counts in its text with the composed text put in at its place.
static QList<QTextLayout::FormatRange> besideComposition(const QTextLayout *layout,
                                                         const QList<QTextLayout::FormatRange> &display) {
    const int at = layout->preeditAreaPosition();
    const int length = int(layout->preeditAreaText().size());
    if (length == 0)
        return display;
    QList<QTextLayout::FormatRange> out;
    for (QTextLayout::FormatRange r : display) {
        if (r.start >= at)
            r.start += length;
        else if (r.start + r.length > at)
            r.length += length;
        out.append(r);
    }
    for (const QTextLayout::FormatRange &r : layout->formats())
        if (r.start >= at && r.start + r.length <= at + length)
            out.append(r);
    return out;
}

// The plain-text layout lays every block out with the document's text option and ignores the
// block's own alignment. Alignment only moves the finished lines sideways, so a block with an
// alignment of its own gets it on its layout each time the view asks where the block is, which
// the painting, the caret and the mouse all do before they use the layout.
class ParagraphAlignedLayout : public QPlainTextDocumentLayout {
  public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    QRectF blockBoundingRect(const QTextBlock &block) const override {
        const QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        QTextLayout *layout = block.layout();
        if (!layout)
            return rect;
        QTextOption option = layout->textOption();
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment wanted = format.hasProperty(QTextFormat::BlockAlignment)
                                         ? format.alignment()
                                         : document()->defaultTextOption().alignment();
        if (option.alignment() != wanted) {
            option.setAlignment(wanted);
            layout->setTextOption(option);
        }
        // Every block the view lays out comes through here: its row count is its own now.
        if (layout->lineCount() > 0 && block.userState() != counted_)
            QTextBlock(block).setUserState(counted_);
        return rect;
    }

    // Makes the row counts of the blocks up to and including block `last` their real ones, laying
    // out at most maxLayouts blocks; returns whether all of them are known now. The plain-text
    // layout lays blocks out only as they come into view, and a block not laid out counts one row
    // until then. A block whose text was laid out before in the same width and font takes its
    // count from what was learnt then, without a layout: a page put back whole (an undo, a page
    // shown again) costs a look-up per line instead of shaping its text anew.
    bool layOutThrough(int last, int maxLayouts = std::numeric_limits<int>::max()) const {
        if (last < laidOut_)
            return true;
        const QTextDocument *doc = document();
        const int rowsBefore = doc->lineCount();
        bool checked = false;
        {
            // One size change for the whole run, not one per block the layout lays out.
            const QSignalBlocker quiet(const_cast<ParagraphAlignedLayout *>(this));
            for (QTextBlock b = doc->findBlockByNumber(laidOut_); b.isValid() && laidOut_ <= last;
                 b = b.next(), ++laidOut_) {
                // A block counted already (laid out in view, by an edit or here, or given its
                // count from what was learnt) is passed by at no cost: every key walks from its
                // line to the last one. Its layout is not asked for: a block never shown has
                // none, and making one for each costs more than the rest of the walk.
                if (!b.isVisible() || b.userState() == counted_)
                    continue;
                if (!checked) {
                    checkMeasure();
                    checked = true;
                }
                const RowKey key = rowKey(b);
                if (const auto known = rows().find(key); known != rows().end()) {
                    if (b.lineCount() != known->second)
                        b.setLineCount(known->second);
                    b.setUserState(counted_);
                    continue;
                }
                if (maxLayouts-- <= 0)
                    break;
                // In the middle of a change a block's layout may still hold the rows of its text
                // from before.
                if (changing_)
                    b.layout()->clearLayout();
                ensureBlockLayout(b);
                const QTextLayout *laidOut = b.layout();
                // Text being composed by an input method takes rows the line's own text does not.
                if (laidOut->preeditAreaText().isEmpty())
                    learn(key, laidOut->lineCount());
                b.setUserState(counted_);
            }
        }
        if (doc->lineCount() != rowsBefore)
            emit const_cast<ParagraphAlignedLayout *>(this)->documentSizeChanged(documentSize());
        return last < laidOut_;
    }

    // The widget the blocks are laid out for (its viewport's width is the layout's).
    void setView(const QWidget *view) { view_ = view; }

    // The view has laid the whole text out anew (a new size or wrapping), which drops the layout
    // of every block without telling of a change, and sets every row count back to one.
    void forgetLaidOut() {
        laidOut_ = 0;
        ++counted_;
    }

    // The document tells of a change of its text to those who hear of it first, and to its layout
    // after them; whoever asks for rows in between gets the rows of the text as it stands.
    void textChanging(int from, int charsAdded) {
        forgetChanged(from, charsAdded);
        changing_ = true;
    }

  protected:
    // Every change of the text and of its format (font, tab stops) comes through here and drops
    // the layout of the blocks from the first one it touches.
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        forgetChanged(from, charsAdded);
        changing_ = false;
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

  private:
    // The blocks a change touched lose their mark, as their text or format is not what was
    // counted, and no block from the first of them on counts as known.
    void forgetChanged(int from, int charsAdded) {
        const QTextBlock first = document()->findBlock(from);
        laidOut_ = std::min(laidOut_, first.blockNumber());
        if (laidOut_ < 0)
            laidOut_ = 0;
        const QTextBlock last = document()->findBlock(from + charsAdded);
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            b.setUserState(-1);
            if (b == last)
                break;
        }
    }

    // What a block's rows depend on besides the measure: its text and the weights and slants its
    // display formats (the highlighting) give its characters (RichEdit::setLineFormats). Two hashes of
    // different seeds make two texts that share a key as good as impossible.
    struct RowKey {
        size_t text1, text2, formats;
        bool operator==(const RowKey &) const = default;
    };
    struct RowKeyHash {
        size_t operator()(const RowKey &k) const { return k.text1 ^ (k.text2 * 31) ^ (k.formats * 131); }
    };
    static RowKey rowKey(const QTextBlock &b) {
        const QString text = b.text();
        const auto *look = static_cast<const DisplayFormats *>(b.userData());
        return {qHash(text, 0x9e3779b9u), qHash(text, 0x85ebca6bu), look ? look->rowsHash : 0};
    }
    // The rows a text takes depend on the width it is laid out in, the font and the tab stops.
    // What was learnt is kept for the last few of them: a page emptied and put back loses and
    // regains its scroll bar, which changes the width twice.
    struct Measure {
        int width = -1;
        QString font;
        qreal tabStop = 0;
        int wrap = 0, flags = 0;
        bool operator==(const Measure &) const = default;
    };
    using Rows = std::unordered_map<RowKey, int, RowKeyHash>;
    void checkMeasure() const {
        const QTextOption option = document()->defaultTextOption();
        const Measure now{view_ ? view_->width() : 0, document()->defaultFont().key(),
                          option.tabStopDistance(), int(option.wrapMode()), int(option.flags())};
        if (!learnt_.empty() && learnt_.front().first == now)
            return;
        const auto kept =
            std::find_if(learnt_.begin(), learnt_.end(), [&](const auto &m) { return m.first == now; });
        if (kept != learnt_.end()) {
            std::rotate(learnt_.begin(), kept, kept + 1);
            return;
        }
        if (learnt_.size() >= 3)
            learnt_.pop_back();
        learnt_.insert(learnt_.begin(), {now, Rows()});
    }
    // The rows learnt for the present measure (checkMeasure() first).
    Rows &rows() const { return learnt_.front().second; }
    void learn(const RowKey &key, int count) const {
        // Lines edited away leave their texts behind; start afresh before they outnumber the page.
        Rows &known = rows();
        if (known.size() > size_t(4 * document()->blockCount() + 1024))
            known.clear();
        known[key] = count;
    }

    const QWidget *view_ = nullptr;
    mutable std::vector<std::pair<Measure, Rows>> learnt_;
    // The leading blocks whose row counts are known (laid out, or taken from what was learnt).
    mutable int laidOut_ = 0;
    // Between a change's word to those who hear of it and its word to the layout.
    bool changing_ = false;
    // A block's user state holds this while its row count is its own for the present layout:
    // laid out, or taken from what was learnt (nothing else in the editor keeps a state on its
    // blocks). A new layout of the whole text makes it another, so that no mark from before counts.
    int counted_ = 0;
};

RichEdit::RichEdit(QWidget *parent) : QPlainTextEdit(parent) {
    installRichEditAccessibility();
    auto *doc = new QTextDocument(this);
    auto *layout = new ParagraphAlignedLayout(doc);
    layout->setView(viewport());
    doc->setDocumentLayout(layout);
    setDocument(doc);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    // The scroll area lays its children out again after every change of a bar's range, and that
    // repaints both bars; on a long page every line added or removed changes the range. Only a
    // change in whether a bar is needed at all calls for a new layout.
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
        connect(bar, &QAbstractSlider::rangeChanged, this,
                [this, needed = bar->maximum() > bar->minimum()](int min, int max) mutable {
                    if ((max > min) == needed)
                        return;
                    needed = max > min;
                    QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars", Qt::QueuedConnection);
                });
    }
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    rebuildAll();
    connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int removed, int added) {
        paragraphLayout()->textChanging(pos, added);
        const int before = totalBytes_;
        contentsChanged(pos, removed, added);
        // A change of format alone leaves the bytes as they are.
        if (textCacheValid_ && !formatting_)
            followChange(pos, added, before);
        if (!settingText_ && !formatting_ && (removed || added))
            modified_ = true;
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RichEdit::keepCaretLineShaped);
}

// A line's layout lets go of its shaped glyphs after each drawing, so every paint of the caret
// and every caret move on the line shaped its text again (most of what an arrow key costs). The
// caret's line is the one the keys move on and repaint, with a line above or below when the
// caret's rectangle touches it: these keep their glyphs while the caret is in the line, and let
// go of them at their next drawing once it leaves. A change of a line's text or formats still
// shapes it again.
void RichEdit::keepCaretLineShaped() {
    const QTextBlock caretLine = textCursor().block();
    if (shapedLines_.size() > 1 && shapedLines_[1].block() == caretLine)
        return;
    for (const QTextCursor &kept : shapedLines_)
        kept.block().layout()->setCacheEnabled(false);
    shapedLines_.clear();
    for (const QTextBlock &b : {caretLine.previous(), caretLine, caretLine.next()}) {
        QTextCursor c(document());
        if (b.isValid()) {
            b.layout()->setCacheEnabled(true);
            c.setPosition(b.position());
        }
        shapedLines_.push_back(c);
    }
}

void RichEdit::forgetText() {
    textCacheValid_ = false;
    textCache_.clear();
}

void RichEdit::followChange(int pos, int added, int totalBefore) {
    // Only the text between pos and pos + added differs from what it was; the bytes before and
    // after it are the kept ones, so the change is spliced in at its byte position.
    const int end = document()->characterCount() - 1;
    const int from = std::clamp(pos, 0, end), to = std::clamp(pos + added, from, end);
    const bool known = putting_ && putText_ && from == putAt_ && to - from == putChars_;
    QByteArray now;
    if (known) {
        now = *putText_;
    } else {
        QTextCursor c(document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        now = selectedBytes(c);
    }
    const int at = docToByte(from);
    const int gone = totalBefore - totalBytes_ + int(now.size());
    if (gone < 0 || qsizetype(at) + gone > textCache_.size() || (known && gone != putGone_)) {
        forgetText();
        return;
    }
    if (at == 0 && gone == textCache_.size())
        textCache_ = now; // the whole text: shared, not copied
    else
        textCache_.replace(at, gone, now);
    if (textCache_.size() != totalBytes_)
        forgetText();
}

void RichEdit::rebuildAll() {
    forgetText(); // the line-break kinds may change without a change of the text
    const QTextDocument *doc = document();
    blockBytes_.clear();
    blockBytes_.reserve(size_t(doc->blockCount()));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        blockBytes_.push_back(int(Cp932::byteLength(b.text())));
    if (blockBytes_.empty())
        blockBytes_.push_back(0);
    // The breaks cannot be told apart any more: those of the first blocks are kept.
    breakBefore_.resize(blockBytes_.size(), CrLf);
    totalBytes_ = blockBytes_[0];
    for (size_t i = 1; i < blockBytes_.size(); ++i)
        totalBytes_ += breakLength(breakBefore_[i]) + blockBytes_[i];
    blockStart_.assign(blockBytes_.size() + 1, 0);
    validStarts_ = 1;
}

void RichEdit::contentsChanged(int pos, int removed, int added) {
    const QTextDocument *doc = document();
    const int newCount = doc->blockCount();
    const int oldCount = int(blockBytes_.size());
    if (oldCount == 0) {
        rebuildAll();
        return;
    }
    // Blocks before the one holding pos are untouched; the new text spans the blocks up to
    // the one holding pos + added, and the old text spanned as many less the blocks added.
    const QTextBlock first = doc->findBlock(pos);
    const QTextBlock last = doc->findBlock(pos + added);
    const int from = first.isValid() ? first.blockNumber() : newCount - 1;
    const int toNew = last.isValid() ? last.blockNumber() : newCount - 1;
    const int spanNew = toNew - from + 1;
    const int spanOld = spanNew - (newCount - oldCount);
    if (from < 0 || spanOld < 1 || from + spanOld > oldCount) {
        rebuildAll();
        return;
    }
    // The break before the first block and the one after the last stay; those in between are
    // the old ones when the change only re-formatted the blocks, otherwise new.
    const bool sameShape = !putting_ && spanNew == spanOld && removed == added;
    int delta = 0;
    for (int i = from; i < from + spanOld; ++i)
        delta -= blockBytes_[size_t(i)] + (i > from ? breakLength(breakBefore_[size_t(i)]) : 0);
    // The lines inside text put in whole are its own lines, whose byte lengths are known: only
    // the first and the last line of the change, which may hold text from before, are counted.
    const bool wholeLinesKnown = putting_ && pos == putAt_ &&
                                 (added == putChars_ || added == putChars_ + 1) &&
                                 size_t(spanNew) == pendingLengths_.size();
    std::vector<int> fresh;
    std::vector<unsigned char> freshBreaks;
    fresh.reserve(size_t(spanNew));
    freshBreaks.reserve(size_t(spanNew));
    QTextBlock b = first;
    for (int i = 0; i < spanNew && b.isValid(); ++i, b = b.next()) {
        unsigned char kind = breakBefore_[size_t(from)];
        if (i > 0) {
            if (sameShape)
                kind = breakBefore_[size_t(from + i)];
            else if (putting_ && pendingTaken_ < pendingBreaks_.size())
                kind = pendingBreaks_[pendingTaken_++];
            else
                kind = CrLf;
        }
        fresh.push_back(wholeLinesKnown && i > 0 && i < spanNew - 1 ? pendingLengths_[size_t(i)]
                                                                    : int(Cp932::byteLength(b.text())));
        freshBreaks.push_back(kind);
        delta += fresh.back() + (i > 0 ? breakLength(kind) : 0);
    }
    if (int(fresh.size()) != spanNew) {
        rebuildAll();
        return;
    }
    const auto at = blockBytes_.begin() + from;
    const auto breakAt = breakBefore_.begin() + from;
    if (spanNew == spanOld) {
        std::copy(fresh.begin(), fresh.end(), at);
        std::copy(freshBreaks.begin(), freshBreaks.end(), breakAt);
    } else {
        blockBytes_.erase(at, at + spanOld);
        blockBytes_.insert(blockBytes_.begin() + from, fresh.begin(), fresh.end());
        breakBefore_.erase(breakAt, breakAt + spanOld);
        breakBefore_.insert(breakBefore_.begin() + from, freshBreaks.begin(), freshBreaks.end());
    }
    totalBytes_ += delta;
    blockStart_.resize(blockBytes_.size() + 1);
    validStarts_ = std::min(validStarts_, from + 1);
}

int RichEdit::blockStart(int n) const {
    n = std::clamp(n, 0, int(blockBytes_.size()));
    while (validStarts_ <= n) {
        const int i = validStarts_;
        const int lineBreak = size_t(i) < breakBefore_.size() ? breakLength(breakBefore_[size_t(i)]) : 2;
        blockStart_[size_t(i)] = blockStart_[size_t(i - 1)] + blockBytes_[size_t(i - 1)] + lineBreak;
        ++validStarts_;
    }
    return blockStart_[size_t(n)];
}

int RichEdit::blockAtByte(int pos) const {
    pos = clampByte(pos);
    const int count = int(blockBytes_.size());
    // Extend the valid starts only as far as the position needs.
    while (validStarts_ <= count && blockStart_[size_t(validStarts_ - 1)] <= pos)
        blockStart(validStarts_);
    const auto begin = blockStart_.begin();
    const auto it = std::upper_bound(begin, begin + validStarts_, pos);
    return std::clamp(int(it - begin) - 1, 0, count - 1);
}

int RichEdit::docToByte(int docPos) const {
    const QTextBlock b = document()->findBlock(std::max(docPos, 0));
    if (!b.isValid())
        return totalBytes_;
    const int inBlock = std::clamp(docPos - b.position(), 0, b.length() - 1);
    return blockStart(b.blockNumber()) + int(Cp932::byteLength(b.text(), inBlock));
}

int RichEdit::byteToDoc(int bytePos, bool roundUp) const {
    bytePos = clampByte(bytePos);
    const int blockNo = blockAtByte(bytePos);
    const QTextBlock b = document()->findBlockByNumber(blockNo);
    if (!b.isValid()) // asked while the document changes, before the byte index follows it
        return std::clamp(bytePos, 0, std::max(document()->characterCount() - 1, 0));
    const QString t = b.text();
    const int offset = bytePos - blockStart(blockNo);
    const int blockBytes = int(Cp932::byteLength(t));
    if (offset > blockBytes) {
        // Between the CR and the LF of the line break.
        return roundUp && b.next().isValid() ? b.next().position() : b.position() + int(t.size());
    }
    qsizetype idx = Cp932::indexOfByte(t, offset);
    if (roundUp && idx < t.size() && Cp932::byteLength(t, idx) < offset)
        ++idx;
    return b.position() + int(idx);
}

QByteArray RichEdit::text() const {
    if (textCacheValid_)
        return textCache_;
    // In one piece rather than line by line: a search reads the whole page on every find.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    const QByteArray lines = Cp932::encode(raw);
    // LF is never part of a two-byte character, so every one of them is a line break; each of
    // them grows by a byte at most, and there is one per block after the first.
    QByteArray out(lines.size() + document()->blockCount(), Qt::Uninitialized);
    char *o = out.data();
    size_t block = 0;
    const char *from = lines.constData();
    const char *const end = from + lines.size();
    while (from < end) {
        const char *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from)));
        const char *const stop = lf ? lf : end;
        std::memcpy(o, from, size_t(stop - from));
        o += stop - from;
        if (!lf)
            break;
        const unsigned char kind = breakBeforeBlock(++block);
        *o++ = kind == Lf ? '\n' : '\r';
        if (kind == CrLf)
            *o++ = '\n';
        from = lf + 1;
    }
    out.truncate(o - out.data());
    textCache_ = out;
    textCacheValid_ = true;
    return out;
}

QString RichEdit::decodeLines(const QByteArray &bytes, std::vector<unsigned char> &kinds,
                              std::vector<int> &lengths) {
    // Line by line, each decoded in one piece: a whole page comes through here when it is put
    // back. Neither CR nor LF is ever part of a two-byte character.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *o = begin;
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    const auto next = [&](char c) {
        const void *at = std::memchr(p, c, size_t(end - p));
        return at ? static_cast<const char *>(at) : end;
    };
    // The next LF and the next CR from p on (end: none); each is looked for again only once p
    // has passed it, so a page of lone CRs is read once too.
    const char *lf = next('\n'), *cr = next('\r');
    for (;;) {
        if (lf < p)
            lf = next('\n');
        if (cr < p)
            cr = next('\r');
        const char *const lineEnd = std::min(lf, cr);
        o += Cp932::decode(p, lineEnd - p, o);
        lengths.push_back(int(lineEnd - p));
        if (lineEnd == end)
            break;
        unsigned char kind = Lf;
        p = lineEnd + 1;
        if (*lineEnd == '\r') {
            kind = p < end && *p == '\n' ? CrLf : Cr;
            if (kind == CrLf)
                ++p;
        }
        *o++ = u'\n';
        kinds.push_back(kind);
    }
    out.truncate(o - begin);
    return out;
}

bool RichEdit::needsBarFor(int lines) const {
    if (!isVisible() || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
        verticalScrollBar()->isVisible())
        return false;
    // Lines are about the font's line spacing high: twice the lines the view holds surely bring
    // the bar (and a wrong guess costs only the layout it meant to spare).
    const int spacing = std::max(QFontMetrics(document()->defaultFont()).lineSpacing(), 1);
    return lines > 2 * (viewport()->height() / spacing + 1);
}

template <typename F>
void RichEdit::putBreaks(std::vector<unsigned char> kinds, F change, std::vector<int> lengths) {
    // A text too long for the view brings the vertical scroll bar, and the narrower view then has
    // every line laid out again; shown before the text comes in, it costs a layout of the short
    // text that is still there (an emptied page put back by undo, a page opened over a short one).
    const bool barFirst = needsBarFor(int(kinds.size()) + 1);
    if (barFirst)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pendingBreaks_ = std::move(kinds);
    pendingLengths_ = std::move(lengths);
    pendingTaken_ = 0;
    putting_ = true;
    change();
    putting_ = false;
    if (barFirst)
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pendingBreaks_.clear();
    pendingLengths_.clear();
}

void RichEdit::putBytes(QTextCursor &c, const QByteArray &bytes) {
    if (bytes.isEmpty() && c.selectionStart() == 0 && c.selectionEnd() > 0 &&
        c.selectionEnd() == document()->characterCount() - 1) {
        clearWhole();
        return;
    }
    std::vector<unsigned char> kinds;
    std::vector<int> lengths;
    const QString t = decodeLines(bytes, kinds, lengths);
    // The bytes put in are those the kept page bytes take in: decoding them loses nothing.
    putText_ = &bytes;
    putAt_ = c.selectionStart();
    putChars_ = int(t.size());
    putGone_ = docToByte(c.selectionEnd()) - docToByte(c.selectionStart());
    putBreaks(
        std::move(kinds),
        [&] {
            c.beginEditBlock();
            c.insertText(t);
            c.endEditBlock();
        },
        std::move(lengths));
    putText_ = nullptr;
}

void RichEdit::clearWhole() {
    // Removing every line one by one costs the document a split and a removal per line; a page
    // emptied at once drops them all together. The first paragraph's own format (its alignment)
    // is what a removal keeps, so it is put back on the empty line.
    const QTextBlockFormat kept = document()->firstBlock().blockFormat();
    const bool caretMoves = textCursor().position() != 0;
    document()->setPlainText(QString());
    if (kept.propertyCount() > 0) {
        formatting_ = true;
        QTextCursor(document()).setBlockFormat(kept);
        formatting_ = false;
    }
    // Emptying the document puts the caret at the start without a word (the end of the selection
    // is told by the document's change), and those who show the caret must hear of it. Moving the
    // caret there through the control before would first lay out the top of the old text, only
    // to throw it away.
    if (caretMoves) {
        QMetaObject::invokeMethod(this, "_q_cursorPositionChanged", Qt::DirectConnection);
        updateMicroFocus();
    }
}

void RichEdit::setText(const QByteArray &bytes) {
    // Cleared first: handlers of the change signals already see the new text as unmodified.
    modified_ = false;
    forgetText();
    settingText_ = true;
    std::vector<unsigned char> kinds;
    std::vector<int> lengths;
    const QString t = decodeLines(bytes, kinds, lengths);
    putAt_ = 0;
    putChars_ = int(t.size());
    putBreaks(
        std::move(kinds), [&] { setPlainText(t); }, std::move(lengths));
    settingText_ = false;
    // The page bytes are those given, unless the document could not hold them as they are.
    textCache_ = bytes;
    textCacheValid_ = totalBytes_ == bytes.size();
    if (!textCacheValid_)
        forgetText();
    QTextCursor c = textCursor();
    c.setPosition(0);
    setTextCursor(c);
}

int RichEdit::textLength() const { return totalBytes_; }

int RichEdit::selStart() const { return docToByte(textCursor().selectionStart()); }

int RichEdit::selLength() const {
    const QTextCursor c = textCursor();
    return docToByte(c.selectionEnd()) - docToByte(c.selectionStart());
}

QTextCursor RichEdit::cursorOver(int start, int length, QTextCursor c) const {
    start = clampByte(start);
    const int end = clampByte(start + std::max(length, 0));
    c.setPosition(byteToDoc(start));
    if (end > start)
        c.setPosition(byteToDoc(end, true), QTextCursor::KeepAnchor);
    return c;
}

QByteArray RichEdit::selectedBytes(const QTextCursor &c) const {
    const QString s = c.selectedText();
    size_t block = size_t(document()->findBlock(c.selectionStart()).blockNumber());
    QByteArray out;
    out.reserve(s.size() + s.size() / 16);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(QChar::ParagraphSeparator, from);
        out += Cp932::encode(s.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        const unsigned char kind = breakBeforeBlock(++block);
        out += kind == CrLf ? "\r\n" : (kind == Lf ? "\n" : "\r");
        from = at + 1;
    }
    return out;
}

void RichEdit::select(int start, int length) { setTextCursor(cursorOver(start, length, textCursor())); }

void RichEdit::setSelStart(int pos) { select(pos, 0); }

void RichEdit::setSelLength(int length) { select(selStart(), length); }

QByteArray RichEdit::selText() const { return selectedBytes(textCursor()); }

void RichEdit::replaceSelection(const QByteArray &bytes) {
    QTextCursor c = textCursor();
    putBytes(c, bytes);
    setTextCursor(c);
    modified_ = true;
}

void RichEdit::replace(int start, int length, const QByteArray &bytes) {
    select(start, length);
    replaceSelection(bytes);
}

int RichEdit::paragraphCount() const { return document()->blockCount(); }

int RichEdit::paragraphFromChar(int pos) const {
    if (pos < 0)
        return textCursor().blockNumber();
    return std::max(document()->findBlock(byteToDoc(pos)).blockNumber(), 0);
}

int RichEdit::paragraphIndex(int paragraph) const {
    if (paragraph < 0)
        paragraph = textCursor().blockNumber();
    if (paragraph >= document()->blockCount())
        return -1;
    return blockStart(paragraph);
}

int RichEdit::paragraphLength(int paragraph) const {
    return paragraph >= 0 && paragraph < int(blockBytes_.size()) ? blockBytes_[size_t(paragraph)] : 0;
}

int RichEdit::firstVisibleParagraph() const { return std::max(firstVisibleBlock().blockNumber(), 0); }

int RichEdit::lineCount() const {
    if (!wordWrap())
        return paragraphCount();
    const QTextBlock last = document()->lastBlock();
    if (!last.isValid())
        return 1;
    return firstDisplayLine(last) + std::max(last.lineCount(), 1);
}

bool RichEdit::countLines(int layouts) const {
    return !wordWrap() || paragraphLayout()->layOutThrough(document()->blockCount() - 1, layouts);
}

void RichEdit::countLinesWhenIdle() {
    if (!countTimer_) {
        countTimer_ = new QTimer(this);
        countTimer_->setSingleShot(true);
        countTimer_->setInterval(0);
        connect(countTimer_, &QTimer::timeout, this, [this] {
            // A run of layouts takes a few milliseconds, so keys and paints go on between them.
            if (countLines(400))
                emit linesCounted();
            else
                countTimer_->start();
        });
    }
    countTimer_->start();
}

bool RichEdit::isLastLine(int line) const {
    if (!wordWrap())
        return line + 1 == paragraphCount();
    int row = 0;
    const QTextBlock block = rowOfLine(line, row);
    if (!block.isValid() || block != document()->lastBlock())
        return false;
    const QTextLayout *layout = block.layout();
    return !layout || row + 1 >= std::max(layout->lineCount(), 1);
}

int RichEdit::lineFromChar(int pos) const {
    if (!wordWrap())
        return paragraphFromChar(pos);
    // While the whole text is replaced the control holds no caret (its position is -1); the
    // caret then goes to the start.
    const int docPos = std::clamp(pos < 0 ? textCursor().position() : byteToDoc(pos), 0,
                                  std::max(document()->characterCount() - 1, 0));
    const QTextBlock block = document()->findBlock(docPos);
    if (!block.isValid())
        return 0;
    const int first = firstDisplayLine(block);
    const QTextLayout *layout = block.layout();
    const QTextLine row = layout ? layout->lineForTextPosition(docPos - block.position()) : QTextLine();
    return first + (row.isValid() ? row.lineNumber() : 0);
}

QTextBlock RichEdit::rowOfLine(int line, int &row) const {
    // The row counts are exact for the blocks laid out; laying out the block found can only
    // move the line into an earlier block (an unseen block counts one row, its real count is at
    // least that), so the search ends.
    for (;;) {
        const QTextBlock found = document()->findBlockByLineNumber(line);
        const QTextBlock block = found.isValid() ? found : document()->lastBlock();
        if (!block.isValid() || !block.layout())
            return {};
        const int first = firstDisplayLine(block);
        const QTextBlock exact = document()->findBlockByLineNumber(line);
        if (!exact.isValid())
            return {};
        if (exact == block) {
            row = line - first;
            return block;
        }
    }
}

int RichEdit::lineIndex(int line) const {
    if (!wordWrap())
        return paragraphIndex(line);
    if (line < 0)
        line = lineFromChar(-1);
    int row = 0;
    const QTextBlock block = rowOfLine(line, row);
    if (!block.isValid())
        return -1;
    const QTextLine l = block.layout()->lineAt(row);
    return docToByte(block.position() + (l.isValid() ? l.textStart() : 0));
}

int RichEdit::lineLength(int line) const {
    if (!wordWrap())
        return paragraphLength(line);
    int row = 0;
    const QTextBlock block = line >= 0 ? rowOfLine(line, row) : QTextBlock();
    if (!block.isValid())
        return 0;
    const QTextLayout *layout = block.layout();
    const QTextLine l = layout->lineAt(row);
    const int start = docToByte(block.position() + (l.isValid() ? l.textStart() : 0));
    if (!l.isValid() || row + 1 >= layout->lineCount()) { // the paragraph's last row ends at its break
        const int n = block.blockNumber();
        return std::max(blockStart(n) + paragraphLength(n) - start, 0);
    }
    return docToByte(block.position() + l.textStart() + l.textLength()) - start;
}

QByteArray RichEdit::textRange(int start, int count) const {
    // The whole text in one piece: far cheaper than line by line, and it may be kept already.
    if (clampByte(start) == 0 && clampByte(start + std::max(count, 0)) == totalBytes_)
        return text();
    return selectedBytes(cursorOver(start, count, QTextCursor(document())));
}

QByteArray RichEdit::lineText(int line) const {
    if (wordWrap()) {
        const int start = lineIndex(line);
        return start < 0 ? QByteArray() : textRange(start, lineLength(line));
    }
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? Cp932::encode(b.text()) : QByteArray();
}

int RichEdit::firstVisibleLine() const {
    const QTextBlock top = firstVisibleBlock();
    if (!wordWrap() || !top.isValid())
        return std::max(top.blockNumber(), 0);
    // With wrapping the view scrolls by rows: the bar stands at the top block's first row (as the
    // rows are counted so far) plus the rows of that block scrolled past, which laying out the
    // blocks above does not change.
    const int past = std::clamp(vScroll() - top.firstLineNumber(), 0, std::max(top.lineCount() - 1, 0));
    return firstDisplayLine(top) + past;
}

int RichEdit::firstDisplayLine(const QTextBlock &block) const {
    if (!block.isValid())
        return 0;
    if (!wordWrap())
        return block.blockNumber();
    paragraphLayout()->layOutThrough(block.blockNumber());
    return std::max(block.firstLineNumber(), 0);
}

void RichEdit::setHideSelection(bool on) {
    if (on == hideSelection_)
        return;
    hideSelection_ = on;
    applySelectionLook();
}

void RichEdit::applySelectionLook() {
    // Without the focus the control paints its selection with the inactive colours; with no
    // brush at all the selected text is painted as any other text, in its own colours.
    QPalette look = palette();
    const QPalette plain = QApplication::palette(this);
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        look.setBrush(QPalette::Inactive, role,
                      hideSelection_ ? QBrush(Qt::NoBrush) : plain.brush(QPalette::Inactive, role));
    applyingLook_ = true;
    setPalette(look);
    applyingLook_ = false;
}

void RichEdit::setCaretSize(QSize size) {
    if (size == caretSize_)
        return;
    caretSize_ = size;
    // A caret of its own shape is drawn over the control's, which then draws none; the control
    // still blinks it and repaints where it stands.
    setCursorWidth(size.isEmpty() ? 1 : 0);
    viewport()->update();
}

QRect RichEdit::caretRect() const {
    if (caretSize_.isEmpty() || (isReadOnly() && !(textInteractionFlags() & Qt::TextSelectableByKeyboard)))
        return {};
    // The control's paint context tells whether the caret is on now and where it stands, also
    // inside text being composed (a position below -1).
    const int at = getPaintContext().cursorPosition;
    if (at == -1)
        return {};
    QTextBlock block;
    int inBlock = 0;
    if (at < -1) {
        block = textCursor().block();
        if (!block.layout())
            return {};
        inBlock = block.layout()->preeditAreaPosition() - (at + 2);
    } else {
        block = document()->findBlock(at);
        inBlock = at - block.position();
    }
    if (!block.isValid() || !block.isVisible() || !block.layout())
        return {};
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    const int top = qRound(origin.y() + line.y());
    const int lineHeight = qRound(line.height());
    // The control repaints its caret's line and a pixel around it; the caret stays inside that.
    const int height = std::min(caretSize_.height(), lineHeight + 2);
    return QRect(qRound(origin.x() + line.cursorToX(inBlock)), top + (lineHeight - height) / 2,
                 caretSize_.width(), height);
}

void RichEdit::paintEvent(QPaintEvent *e) {
    QPlainTextEdit::paintEvent(e);
    const QRect caret = caretRect();
    if (caret.isEmpty() || !e->rect().intersects(caret))
        return;
    QPainter painter(viewport());
    painter.fillRect(caret, palette().text());
}

void RichEdit::changeEvent(QEvent *e) {
    QPlainTextEdit::changeEvent(e);
    // A palette set from outside (the editor's colours) keeps the selection's look.
    if (e->type() == QEvent::PaletteChange && !applyingLook_ && hideSelection_)
        applySelectionLook();
}

QRect RichEdit::firstLineRect(const QTextBlock &block) const {
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return box.toAlignedRect();
    const QTextLine line = layout->lineAt(0);
    return QRectF(box.left(), box.top() + line.y(), 1, line.height()).toAlignedRect();
}

void RichEdit::lock() {
    if (lockDepth_++ == 0)
        setUpdatesEnabled(false);
}

void RichEdit::unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0)
        setUpdatesEnabled(true);
}

int RichEdit::vScroll() const { return verticalScrollBar()->value(); }
void RichEdit::setVScroll(int value) { verticalScrollBar()->setValue(value); }
int RichEdit::hScroll() const { return horizontalScrollBar()->value(); }
void RichEdit::setHScroll(int value) { horizontalScrollBar()->setValue(value); }

void RichEdit::setLineFormats(const QTextBlock &block, const QList<QTextLayout::FormatRange> &formats) {
    if (!block.isValid() || block.document() != document())
        return;
    size_t rowsHash = 0;
    for (const QTextLayout::FormatRange &r : formats)
        rowsHash = qHashMulti(rowsHash, r.start, r.length, r.format.fontWeight(), r.format.fontItalic(),
                              r.format.fontPointSize());
    QTextBlock b = block;
    auto *look = static_cast<DisplayFormats *>(b.userData());
    if (!look && !formats.isEmpty()) {
        look = new DisplayFormats;
        b.setUserData(look);
    }
    if (look) {
        look->rowsHash = rowsHash;
        look->formats = formats;
    }
    block.layout()->setFormats(besideComposition(block.layout(), formats));
    // Lays the line out again with its formats; no change signal goes out.
    document()->markContentsDirty(block.position(), block.length());
}

ParagraphAlignedLayout *RichEdit::paragraphLayout() const {
    return static_cast<ParagraphAlignedLayout *>(document()->documentLayout());
}

// The view lays the whole text out anew in a new width and asks for a repaint while it does:
// whoever hears of that and asks for rows finds none counted from before.
void RichEdit::resizeEvent(QResizeEvent *e) {
    paragraphLayout()->forgetLaidOut();
    QPlainTextEdit::resizeEvent(e);
    paragraphLayout()->forgetLaidOut();
}

// Under word wrap a scroll value may put a row from the middle of a paragraph at the top. The
// control then places the text by the bottom of the row above it, drawn rows being as tall as
// that text rounded up to whole pixels; and after a scroll that moved the drawn pixels it keeps
// the remainder of that rounding, so one scroll value was drawn a pixel apart depending on the
// way to it (a page shown again, a scroll up or down). A scroll value has one place: without the
// remainder, as the control gives it where it does not move pixels (while locked).
void RichEdit::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (!wordWrap() || !viewport()->updatesEnabled())
        return;
    const QTextBlock top = firstVisibleBlock();
    const int row = verticalScrollBar()->value() - top.firstLineNumber();
    const QTextLayout *layout = top.layout();
    if (row < 0 || !layout || row > layout->lineCount())
        return;
    // The first paragraph's first row stands below the document's margin.
    const qreal place = row > 0                  ? layout->lineAt(row - 1).naturalTextRect().bottom()
                        : top.blockNumber() == 0 ? -document()->documentMargin()
                                                 : 0.0;
    if (qFuzzyCompare(1.0 + place, 1.0 - contentOffset().y()))
        return;
    // Placing the same row again without moving pixels drops the remainder; the view and those
    // that follow its scrolls (the gutter) are drawn anew.
    viewport()->setUpdatesEnabled(false);
    QPlainTextEdit::scrollContentsBy(1, 0);
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    emit updateRequest(viewport()->rect(), 0);
}

void RichEdit::setWordWrap(bool on) {
    paragraphLayout()->forgetLaidOut();
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    paragraphLayout()->forgetLaidOut();
}
bool RichEdit::wordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

void RichEdit::settleScrollBars() {
    // What the queued call would do; it finds nothing left to change when it comes.
    QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars", Qt::DirectConnection);
}

void RichEdit::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept(); // no primary-selection paste
        return;
    }
    if (e->button() == Qt::LeftButton && textCursor().hasSelection() &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        // A press inside the selection would start dragging the text; place the caret instead.
        const int at = cursorForPosition(e->position().toPoint()).position();
        const QTextCursor c = textCursor();
        if (at >= c.selectionStart() && at <= c.selectionEnd()) {
            QTextCursor plain = c;
            plain.setPosition(at);
            setTextCursor(plain);
        }
    }
    QPlainTextEdit::mousePressEvent(e);
}

void RichEdit::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void RichEdit::keyPressEvent(QKeyEvent *e) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    const bool isEnter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString typed = isEnter ? QStringLiteral("\n") : e->text();
    const bool inserts = !typed.isEmpty() && (isEnter || typed.at(0).isPrint());
    if (inserts && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int grow = (isEnter ? 2 : int(Cp932::byteLength(typed))) - selLength();
        if (textLength() + grow > maxLength_) {
            e->accept();
            return;
        }
        if (isEnter) { // Shift+Enter would insert a soft line separator; a line break is meant
            putBreaks({}, [this] { textCursor().insertBlock(); });
            ensureCursorVisible();
            e->accept();
            return;
        }
        if (!Cp932::canEncode(typed)) {
            textCursor().insertText(Cp932::fitText(typed));
            ensureCursorVisible();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Text committed by an input method gets the same treatment as typed text:
// characters outside the code page show as '?', and the page size is kept.
void RichEdit::inputMethodEvent(QInputMethodEvent *e) {
    const QString commit = e->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        passInputMethodEvent(e);
        return;
    }
    QString fitted = Cp932::fitText(normaliseBreaks(commit));
    const int room = maxLength_ - (textLength() - selLength());
    if (Cp932::byteLength(fitted) > room) {
        qsizetype keep = room > 0 ? Cp932::indexOfByte(fitted, room) : 0;
        if (keep > 0 && Cp932::byteLength(fitted, keep) > room)
            --keep;
        fitted = fitted.left(keep);
    }
    if (fitted == commit) {
        passInputMethodEvent(e);
        return;
    }
    QInputMethodEvent changed(e->preeditString(), e->attributes());
    changed.setCommitString(fitted, e->replacementStart(), e->replacementLength());
    passInputMethodEvent(&changed);
}

// The control lays an input method's formats on the caret's line in place of the line's own and
// reports the line as changed, for every event: also one that only tells where the caret is (as
// input methods do when the control takes the focus) or shows a composition. Such an event leaves
// the text as it is: the modified flag and the kept bytes stay, and the line gets its display
// formats back beside the composition's. A composition that starts over a selection removes it,
// and committed text is a change of the text like typing.
void RichEdit::passInputMethodEvent(QInputMethodEvent *e) {
    const QTextCursor before = textCursor();
    const bool composing = e->preeditString() != before.block().layout()->preeditAreaText();
    const bool textStays =
        e->commitString().isEmpty() && e->replacementLength() == 0 && !(composing && before.hasSelection());
    formatting_ = textStays;
    QPlainTextEdit::inputMethodEvent(e);
    formatting_ = false;
    if (!textStays)
        return;
    const QTextBlock line = textCursor().block();
    if (const auto *look = static_cast<const DisplayFormats *>(line.userData());
        look && !look->formats.isEmpty())
        setLineFormats(line, look->formats);
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const { return source->hasText(); }

void RichEdit::insertFromMimeData(const QMimeData *source) {
    if (!source->hasText())
        return;
    // Characters the page's code page cannot hold show as '?' at once, so what is
    // saved is what the user sees.
    const QString t = Cp932::fitText(normaliseBreaks(source->text()));
    const int room = maxLength_ - (textLength() - selLength());
    if (room <= 0)
        return;
    if (Cp932::byteLength(t) > room) {
        // Cut at a character boundary so no half character is inserted.
        qsizetype keep = Cp932::indexOfByte(t, room);
        if (Cp932::byteLength(t, keep) > room)
            --keep;
        putBreaks({}, [&] { textCursor().insertText(t.left(keep)); });
        return;
    }
    putBreaks({}, [&] { textCursor().insertText(t); });
}

void RichEdit::setParagraphAlignment(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // A change of format reports its blocks as changed, with as many characters as before, so
    // the byte index keeps their lengths and line breaks; only the modified flag must not follow.
    formatting_ = true;
    textCursor().mergeBlockFormat(format);
    formatting_ = false;
    viewport()->update();
}

Qt::Alignment RichEdit::paragraphAlignment() const {
    const QTextBlockFormat format = textCursor().blockFormat();
    return format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment()
                                                           : document()->defaultTextOption().alignment();
}
