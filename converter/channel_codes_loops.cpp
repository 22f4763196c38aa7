// First channel stages: sign groups, the full-width blank, kana note names
// and the repeat notation.
#include <cstring>

#include "channel_frame.h"
#include "keyword_table.h"
#include "stages.h"

namespace rendix {

namespace {

// The byte values from `first` to `last` added to a set.
constexpr ByteSet WithRange(ByteSet set, int first, int last) {
    for (int b = first; b <= last; ++b)
        set.has[b] = true;
    return set;
}

// ---- 0x301 -----------------------------------------------------------------

struct SignRule {
    const char *text;
    const char *written;
};

// Tried in order; longer groups stand before the groups they contain.
constexpr SignRule kSignRules[] = {
    {"<&^&>", "&^&"}, {">&^&<", "&^&"}, {"<&^>", "&^"}, {">&^<", "&^"}, {"<^&>", "^&"}, {">^&<", "^&"},
    {">&<", "&"},     {"<&>", "&"},     {"<^>", "^"},   {">^<", "^"},   {"<,>", ""},    {">,<", ""},
    {"<>", ""},       {"><", ""},       {"()", ""},     {"{}", ""},     {"++", "+1,"},  {"--", "-1,"},
    {"&&", "&"},      {",,", ","},      {"#", "+"},
};

// The first bytes of the sign groups and of an empty pair of quotes.
constexpr ByteSet kInitRuleBytes = MakeByteSet("<>({+-&,#\"'");
// The bytes handed to the rules: the rule bytes above and the letters, at
// which the rules copy what follows (notes and their lengths, words) in one
// go.
constexpr PlainStepTable kInitPlainSteps = MakePlainStepTable(kInitRuleBytes);
constexpr ByteSet kInitAskedBytes = WithRange(WithRange(MakeByteSet("<>({+-&,#\"'"), 'a', 'z'), 'A', 'Z');
constexpr ChannelStage kInitCodes{kStageInitCodes, true, "init err!", &kInitAskedBytes};
constexpr char kSignCodeErr[] = "sign code err!";

// ---- 0x302 -----------------------------------------------------------------

// The lead bytes of two-byte characters: converted or refused.
constexpr ByteSet kWordRuleBytes = WithRange(WithRange(ByteSet{}, 0x80, 0x9f), 0xe0, 0xff);
constexpr ChannelStage kWordCodes{kStageConvertWordCodes, false, "word code err!", &kWordRuleBytes};
// The two messages differ only in their last character: a full-width
// exclamation mark for the lead bytes 0x80-0x9f, an ASCII one for 0xe0-0xff.
constexpr char kWordCodeWide[] = "word code is not convert\x81\x49";
constexpr char kWordCodeHigh[] = "word code is not convert!";

// ---- 0x303 -----------------------------------------------------------------

struct KanaRule {
    const char *kana;
    char letter;
};

// Two-byte names first, so "ﾄﾞ" and "ﾌｧ" are not read as "ﾄ" and "ﾌ".
constexpr KanaRule kKanaRules[] = {
    {"\xc4\xde", 'c'}, {"\xc4", 'c'}, {"\xda", 'd'}, {"\xd0", 'e'}, {"\xcc\xa7", 'f'},
    {"\xcc", 'f'},     {"\xbf", 'g'}, {"\xd7", 'a'}, {"\xbc", 'b'},
};

// The half-width kana: converted or refused.
constexpr ByteSet kKanaRuleBytes = WithRange(ByteSet{}, 0xa0, 0xdf);
constexpr ChannelStage kKanaNotes{kStageConvertKanaNotes, false, "cana mode err!", &kKanaRuleBytes};

// ---- 0x304 -----------------------------------------------------------------

constexpr char kLoopNumberOver[] = "loop number over!\x81\x69zero or no number\x81\x6a";
constexpr char kLoopStartMissing[] = "loop start(\"|:\") number insufficiency err!";

constexpr int kLoopFrames = 4096;
constexpr int kMaxRepeat = 127;
// Passes over marks write nothing, so nested empty loops could re-read the
// input for ever without filling the output; the stage gives up after this
// many steps, far more than any text that fits the output needs.
constexpr long long kLoopStepBudget = 16LL * kBufferSize;

// The track mark (it resets the loops) and the loop marks "|:", "|", ":|".
constexpr ByteSet kLoopRuleBytes = MakeByteSet("=|:");
constexpr ChannelStage kLoops{kStageExpandLoops, false, "loop err!", &kLoopRuleBytes, kLoopStepBudget};

struct LoopFrame {
    uint8_t Open;
    int8_t Remaining;
    const uint8_t *BodyStart;
    const uint8_t *RepeatMark;
    const uint8_t *Exit;
};

LoopFrame LoopFrames[kLoopFrames];

} // namespace

long InitCodes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kInitCodes, in, out, length, [](ChannelCursor &c) {
        if (c.in < c.end && kInitPlainSteps.kind[*c.in] == kStepPlain)
            return CopyPlainSteps(c, kInitPlainSteps) > 0;
        // Most characters start no rule; only these can.
        switch (c.Peek()) {
        case '<':
        case '>':
        case '(':
        case '{':
        case '+':
        case '-':
        case '&':
        case ',':
        case '#':
        case '"':
        case '\'':
            break;
        default:
            return false;
        }
        for (const SignRule &rule : kSignRules) {
            size_t n = std::strlen(rule.text);
            if (c.At(rule.text, n)) {
                c.Skip(n);
                c.Put(rule.written, std::strlen(rule.written));
                return true;
            }
        }
        // An empty pair of quotes directly after a quoted text.
        if (c.At("\"\"") || c.At("''")) {
            ErrorState.CodeChar = static_cast<char>(c.Peek());
            Raise(kSignCodeErr);
        }
        return false;
    });
}

long ConvertWordCodes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kWordCodes, in, out, length, [](ChannelCursor &c) {
        uint8_t b = c.Peek();
        if (b == 0x81 && c.Peek(1) == 0x40) {
            c.Skip(2);
            c.Put(' ');
            return true;
        }
        if (b >= 0x80 && b <= 0x9f) {
            ErrorState.CodeChar = '?';
            Raise(kWordCodeWide);
        }
        if (b >= 0xe0) {
            ErrorState.CodeChar = '?';
            Raise(kWordCodeHigh);
        }
        return false;
    });
}

long ConvertKanaNotes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kKanaNotes, in, out, length, [](ChannelCursor &c) {
        uint8_t b = c.Peek();
        if (b < 0xa0 || b > 0xdf)
            return false;
        for (const KanaRule &rule : kKanaRules) {
            size_t n = std::strlen(rule.kana);
            if (c.At(rule.kana, n)) {
                c.Skip(n);
                c.Put(static_cast<uint8_t>(rule.letter));
                return true;
            }
        }
        ErrorState.CodeChar = static_cast<char>(b);
        Raise("cana code err!");
    });
}

long ExpandLoops(const uint8_t *in, uint8_t *out, long length) {
    // Frames above 0 are always written when a "|:" opens them, before they
    // are read; only the track's own frame can be read unset (a ":|" before
    // any "="). Clearing all frames per channel cost more than the stage.
    LoopFrames[0] = LoopFrame{};
    int k = 0;
    return RunChannelStage(kLoops, in, out, length, [&](ChannelCursor &c) {
        if (c.steps > kLoopStepBudget)
            Raise(kLoops.boundMessage);
        if (c.Peek() == '=') {
            // The track's own frame; the "=" itself is copied and counted.
            k = 0;
            LoopFrames[0] = LoopFrame{1, 0, c.in + 1, nullptr, nullptr};
            return false;
        }
        if (c.At("|:")) {
            c.Skip(2);
            if (k + 1 >= kLoopFrames)
                Raise(kLoops.boundMessage);
            ++k;
            LoopFrames[k] = LoopFrame{1, 0, c.in, nullptr, nullptr};
            return true;
        }
        if (c.Peek() == '|') {
            c.Skip(1);
            if (k >= 0 && LoopFrames[k].Remaining != 0)
                c.in = LoopFrames[k].RepeatMark;
            return true;
        }
        if (c.At(":|")) {
            const uint8_t *mark = c.in;
            c.Skip(2);
            // A frame that was never opened (no "=" before the first mark) has
            // nothing to repeat, like a frame that has already closed.
            if (k < 0 || (!LoopFrames[k].Open && LoopFrames[k].Exit == nullptr))
                Raise(kLoopStartMissing);
            LoopFrame &f = LoopFrames[k];
            if (f.Open) {
                const uint8_t *after = c.in;
                int base = 10;
                int32_t count = ScanNumber(c.in, c.end, after, base);
                // A negative count is refused like a zero one rather than wrapped.
                if (count <= 0 || count > kMaxRepeat)
                    Raise(kLoopNumberOver);
                f.Remaining = static_cast<int8_t>(count);
                f.Open = 0;
                f.RepeatMark = mark;
                f.Exit = after;
                c.in = f.BodyStart;
            } else if (--f.Remaining > 0) {
                c.in = f.BodyStart;
            } else {
                c.in = f.Exit;
                --k;
            }
            return true;
        }
        return false;
    });
}

} // namespace rendix
