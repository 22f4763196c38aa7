// Channel compile, chord stages: sign commas, chord groups and named chords.
#include <cstring>

#include "channel_chords.h"
#include "stages.h"

namespace rendix {

// ---- chord tables -----------------------------------------------------------

// Rows 0 to 16 by strum: the root alone, then the chords, whose note order
// the strum sets.
const char *const StrummedChordRows[2][kStrummedChordRows][15] = {
    {
        {"a-", "a", "b-", "b", "b", "c", "d-", "d", "e-", "e", "e", "f", "f+", "g", "a-"},
        {"{a-<ce->}", "{a<c+e>}", "{b-<df>}", "{b<d+f+>}", "{b<d+f+>}", "{ceg}", "{d-fa-}", "{df+a}",
         "{e-gb-}", "{eg+b}", "{eg+b}", "{fa<c>}", "{fa<c+>}", "{gb<d>}", "{a-<ce->}"},
        {"{a-<c-e->}", "{a<ce>}", "{b-<df>}", "{b-<d-f>}", "{b-<d-f>}", "{ce-g}", "{d-f-a-}", "{dfa}",
         "{e-g-b-}", "{egb}", "{egb}", "{fa-<c>}", "{f+a<c+>}", "{gb-<d>}", "{a-<c-e->}"},
        {"{a-<c-e-g->}", "{a<ceg>}", "{b-<d-fa->}", "{b<df+a>}", "{b<df+a>}", "{ce-gb-}", "{d-f-a-b-}",
         "{dfa<c>}", "{e-g-b-d-}", "{egb<d>}", "{egb<d>}", "{fa-<ce->}", "{f+a<c+e>}", "{gb-<df>}",
         "{a-<c-e-g->}"},
        {"{a-<ce-g->}", "{a<c+eg>}", "{b-<dfa->}", "{b<d+f+a>}", "{b<d+f+a>}", "{cegb-}", "{d-fa-<c->}",
         "{df+a<c>}", "{e-gb-<d->}", "{eg+b<d>}", "{eg+b<d>}", "{fa<ce->}", "{d+f+a+<c>}", "{gb<df>}",
         "{a-<ce-g->}"},
        {"{a<ce>}", "{a<ce>}", "{b<df>}", "{b<df>}", "{b<df>}", "{ceg}", "{dfa-}", "{dfa}", "{egb-}", "{egb}",
         "{egb}", "{fa<c>}", "{g-b-<d->}", "{gb<d>}", "{a<ce>}"},
        {"{a<df>}", "{a<df>}", "{b<eg>}", "{b<eg>}", "{b<eg>}", "{cfa}", "{dg-b-}", "{dgb}", "{ea-<c>}",
         "{ea<c+>}", "{ea<c+>}", "{fb-<d>}", "{g-<c-e->}", "{g<ce>}", "{a<df>}"},
        {"{gb<de>}", "{gb<de>}", "{a<cef>}", "{a<cef>}", "{a<cef>}", "{>b<dfg}", "{ceg-a-}", "{cega}",
         "{dfa-b-}", "{dfab}", "{dfab}", "{egb-<c>}", "{fa-<c-d->}", "{fa<cd>}", "{gb<de>}"},
        {"{a<ce>}", "{a<ce>}", "{b<df>}", "{b<df>}", "{b<df>}", "{ceg}", "{dfa-}", "{dfa}", "{egb-}", "{egb}",
         "{egb}", "{fa<c>}", "{g-b-<d->}", "{gb<d>}", "{a<ce>}"},
        {"{cea-}", "{cea}", "{dfb-}", "{dfb}", "{dfb}", "{>eg<c}", "{>fa-<d-}", "{>fa<d}", "{>gb-<e-}",
         "{>gb<e}", "{>gb<e}", "{>a<cf}", "{>b<dg-}", "{>b<dg}", "{cea-}"},
        {"{dfa-}", "{dfa}", "{egb-}", "{egb}", "{egb}", "{>fa<c}", "{>g-b-<d-}", "{>gb<d}", "{>a-<ce-}",
         "{>a<ce}", "{>a<ce}", "{>b<df}", "{ceg-}", "{ceg}", "{dfa-}"},
        {"{degb-}", "{degb}", "{efa<c>}", "{efa+<c+>}", "{efa+<c+>}", "{>fgb<d}", "{>g-a-<ce-}", "{>ga<c+e}",
         "{>a-b-<df}", "{>ab<df}", "{>ab<df}", "{>b<ceg}", "{cdfa-}", "{cdfa}", "{degb-}"},
        {"{cea-}", "{cea}", "{dfb-}", "{dfb}", "{dfb}", "{>eg<c}", "{>fa-<d-}", "{>fa<d}", "{>gb-<e-}",
         "{>gb<e}", "{>gb<e}", "{>a<cf}", "{>b<dg-}", "{>b<dg}", "{cea-}"},
        {"{ea-<c>}", "{ea<c+>}", "{fb-<d>}", "{fb<d+>}", "{fb<d+>}", "{>g<ce}", "{>a-<d-f}", "{>a<df+}",
         "{>b<eg}", "{>b<eg}", "{>b<eg}", "{cfa}", "{dg-b-}", "{dgb}", "{ea-<c>}"},
        {"{fa-<d->}", "{fa<d>}", "{gb-<e->}", "{gb<e>}", "{gb<e+>}", "{>a<cf}", "{>b-<d-g}", "{>b<dg}",
         "{cea-}", "{cea}", "{cea}", "{dfb-}", "{eg-<c->}", "{eg<c>}", "{fa-<d->}"},
        {"{egb-<d->}", "{egb<d>}", "{fa<ce->}", "{fa+<c+e>}", "{fa+<c+e+>}", "{>gb<df}", "{>a-<ce-g}",
         "{>a<c+eg}", "{>b<dfa-}", "{>b<dfa}", "{>b<dfa}", "{cegb-}", "{dfa-<c->}", "{dfa<c>}", "{egb-<d->}"},
        {"{ea-<c>}", "{ea<c+>}", "{fb-<d>}", "{fb<d+>}", "{fb<d+>}", "{>g<ce}", "{>a-<d-f}", "{>a<df+}",
         "{>b<eg}", "{>b<eg}", "{>b<eg}", "{cfa}", "{dg-b-}", "{dgb}", "{ea-<c>}"},
    },
    {
        {"a-", "a", "b-", "b", "b", "c", "d-", "d", "e-", "e", "e", "f", "f+", "g", "a-"},
        {"{<e-c>a-}", "{<ec+>a}", "{<fd>b-}", "{<f+d+>b}", "{<f+d+>b}", "{gec}", "{a-fd-}", "{af+d}",
         "{b-ge-}", "{bg+e}", "{bg+e}", "{<c>af}", "{<c+>af}", "{<d>bg}", "{<e-c>a-}"},
        {"{<e-c->a-}", "{<ec>a}", "{<fd>b-}", "{<fd->b-}", "{<fd->b-}", "{ge-c}", "{a-f-d-}", "{afd}",
         "{b-g-e-}", "{bge}", "{bge}", "{<c>a-f}", "{<c+>af+}", "{<d>b-g}", "{a-<c-e->}"},
        {"{<g-e-c->a-}", "{<gec>a}", "{<a-fd->b-}", "{<af+d>b}", "{<af+d>b}", "{b-ge-c}", "{b-a-f-d-}",
         "{<c>afd}", "{d-b-g-e-}", "{<d>bge}", "{<d>bge}", "{<e-c>a-f}", "{<ec+>af+}", "{<fd>b-g}",
         "{<g-e-c->a-}"},
        {"{<g-e-c>a-}", "{<gec+>a}", "{<a-fd>b-}", "{<af+d+>b}", "{<af+d+>b}", "{b-gec}", "{<c->a-fd-}",
         "{<c>af+d}", "{<d->b-ge-}", "{<d>bg+e}", "{<d>bg+e}", "{<e-c>af}", "{<c>a+f+d+}", "{<fd>bg}",
         "{<g-e-c>a-}"},
        {"{<ec>a}", "{<ec>a}", "{<fd>b}", "{<fd>b}", "{<fd>b}", "{gec}", "{a-fd}", "{afd}", "{b-ge}", "{bge}",
         "{bge}", "{<c>af}", "{<d->b-g-}", "{<d>bg}", "{<ec>a}"},
        {"{<fd>a}", "{<fd>a}", "{<ge>b}", "{<ge>b}", "{<ge>b}", "{afc}", "{dg-b-}", "{bgd}", "{<c>a-e}",
         "{<c+>ae}", "{<c+>ae}", "{<d>b-f}", "{<e-c->g-}", "{<ec>g}", "{<fd>a}"},
        {"{<ed>bg}", "{<ed>bg}", "{<fec>a}", "{<fec>a}", "{<fec>a}", "{gfd>b<}", "{a-g-ec}", "{agec}",
         "{b-a-fd}", "{bafd}", "{bafd}", "{<c>b-ge}", "{<d-c->a-f}", "{<dc>af}", "{<ed>bg}"},
        {"{<ec>a}", "{<ec>a}", "{<fd>b}", "{<fd>b}", "{<fd>b}", "{gec}", "{dfa-}", "{afd}", "{b-ge}", "{bge}",
         "{bge}", "{<c>af}", "{<d->b-g-}", "{<d>bg}", "{<ec>a}"},
        {"{a-ec}", "{aec}", "{b-fd}", "{bfd}", "{bfd}", "{c>ge<}", "{d->a-f<}", "{d>af<}", "{e->b-g<}",
         "{e>bg<}", "{e>bg<}", "{fc>a<}", "{g-d>b<}", "{gd>b<}", "{a-e-c}"},
        {"{a-fd}", "{afd}", "{b-ge}", "{bge}", "{bge}", "{c>af<}", "{d->b-g-<}", "{d>bg<}", "{e-c>a-<}",
         "{ec>a<}", "{ec>a<}", "{fd>b<}", "{g-ec}", "{gec}", "{a-fd}"},
        {"{b-ged}", "{bged}", "{<c>afe}", "{<c+>a+fe}", "{<c+>a+fe}", "{d>bgf<}", "{e-c>a-g-<}", "{ec+>ag<}",
         "{fd>b-a-<}", "{fd>ba<}", "{fd>ba<}", "{gec>b<}", "{a-fdc}", "{afdc}", "{b-ged}"},
        {"{a-ec}", "{aec}", "{b-fd}", "{bfd}", "{bfd}", "{c>ge<}", "{d->a-f<}", "{d>af<}", "{e->b-g<}",
         "{e>bg<}", "{e>bg<}", "{fc>a<}", "{g-d>b<}", "{gd>b<}", "{a-ec}"},
        {"{<c>a-e}", "{<c+>ae}", "{<d>b-f}", "{<d+>bf}", "{<d+>bf}", "{ec>g<}", "{fd->a-<}", "{f+d>a<}",
         "{ge>b<}", "{ge>b<}", "{ge>b<}", "{afc}", "{b-g-d}", "{bgd}", "{<c>a-e}"},
        {"{<d->a-f}", "{<d>af}", "{<e->b-g}", "{<e>bg}", "{<e+>bg}", "{fc>a<}", "{gd->b-<}", "{gd>b<}",
         "{a-ec}", "{aec}", "{aec}", "{b-fd}", "{<c->g-e}", "{<c>ge}", "{<d->a-f}"},
        {"{<d->b-ge}", "{<d>bge}", "{<e-c>af}", "{<ec+>a+f}", "{<e+c+>a+f}", "{fd>bg<}", "{ge-c>a-<}",
         "{gec+>a<}", "{a-fd>b<}", "{afd>b<}", "{afd>b<}", "{b-gec}", "{<c->a-fd}", "{<c>afd}", "{<d->b-ge}"},
        {"{<c>a-e}", "{<c+>ae}", "{<d>b-f}", "{<d+>bf}", "{<d+>bf}", "{ec>g<}", "{fd->a-<}", "{f+d>a<}",
         "{ge>b<}", "{ge>b<}", "{ge>b<}", "{afc}", "{b-g-d}", "{bgd}", "{<c>a-e}"},
    },
};

// Rows 17 to 31: two-note intervals, the same for either strum.
const char *const IntervalChordRows[32 - kStrummedChordRows][15] = {
    {"{a-a-}", "{aa}", "{b-b-}", "{bb}", "{bb}", "{cc}", "{d-d-}", "{dd}", "{e-e-}", "{ee}", "{ee}", "{ff}",
     "{g-g-}", "{gg}", "{a-a-}"},
    {"{a-a}", "{aa+}", "{b-b}", "{b<c>}", "{b<c>}", "{cc+}", "{d-d}", "{dd+}", "{e-e}", "{ef}", "{ef}",
     "{ff+}", "{g-g}", "{gg+}", "{a-a}"},
    {"{a-g}", "{aa-}", "{b-a}", "{bb-}", "{bb-}", "{c>b<}", "{d-c}", "{dd-}", "{e-d}", "{ee-}", "{ee-}",
     "{fe}", "{g-f}", "{gg-}", "{a-g}"},
    {"{a-b}", "{a<c>}", "{b-<d->}", "{b<d>}", "{b<d>}", "{ce}", "{d-e}", "{df}", "{e-g-}", "{eg}", "{eg}",
     "{fa}", "{g-b-}", "{gb}", "{a-b}"},
    {"{a-f}", "{af}", "{b-g-}", "{bg}", "{bg}", "{c>a<}", "{d-b-}", "{d>b<}", "{e-c}", "{ec}", "{ec}", "{fd}",
     "{g-e-}", "{ge}", "{a-f}"},
    {"{a-<d->}", "{a<d>}", "{b-<e->}", "{b<e>}", "{b<e>}", "{cf}", "{d-f}", "{dg}", "{e-a-}", "{ea}", "{ea}",
     "{fb}", "{g-b}", "{g<c>}", "{a-<d->}"},
    {"{a-e-}", "{ae}", "{b-g-}", "{bg}", "{bf}", "{c>g<}", "{d-b-}", "{d>a<}", "{e-c}", "{e>b<}", "{e>b<}",
     "{fc}", "{g-e-}", "{gd}", "{a-e-}"},
    {"{a-<e->}", "{a<e>}", "{b-<e>}", "{b<f>}", "{b<f>}", "{cg}", "{d-a-}", "{da}", "{e-b-}", "{eb}", "{eb}",
     "{f<c>}", "{g-<d->}", "{g<d>}", "{a-<e->}"},
    {"{a-d-}", "{ad}", "{b-e-}", "{be}", "{be}", "{c>f<}", "{d->g-<}", "{d>g<}", "{e->a-<}", "{e>a<}",
     "{e>a<}", "{f>b<}", "{g->b<}", "{gc}", "{a-d-}"},
    {"{a-<f->}", "{a<f>}", "{b-<g->}", "{b<g>}", "{b<g>}", "{ca}", "{d-b-}", "{db}", "{e-c-}", "{e<c>}",
     "{e<c>}", "{f<d>}", "{g-<e->}", "{g<e>}", "{a-<f->}"},
    {"{a-c-}", "{ac}", "{b-d-}", "{bd}", "{bd}", "{c>e<}", "{d->f-<}", "{d>f<}", "{e->g-<}", "{e>g<}",
     "{e>g<}", "{f>a<}", "{g->b-<}", "{g>b<}", "{a-c-}"},
    {"{a-<g->}", "{a<g>}", "{b-<a->}", "{b<a>}", "{b<a>}", "{cb}", "{d-<c->}", "{d<c>}", "{e-<d->}", "{ed}",
     "{ed}", "{f<e>}", "{g-<f->}", "{g<f>}", "{a-<g->}"},
    {"{a->b-<}", "{a>b<}", "{b-c-}", "{bc}", "{bc}", "{c>d<}", "{d->e-<}", "{d>e<}", "{e->f-<}", "{e>f<}",
     "{e>f<}", "{f>g<}", "{g->a-<}", "{g>a<}", "{a->b-<}"},
    {"{a-<a->}", "{a<a>}", "{b-<b->}", "{b<b>}", "{b<b>}", "{c<c>}", "{d-<d->}", "{d<d>}", "{e-<e->}",
     "{e<e>}", "{e<e>}", "{f<f>}", "{f+<f+>}", "{g<g>}", "{a-<a->}"},
    {"{a->a-<}", "{a>a<}", "{b->b-<}", "{b>b<}", "{b>b<}", "{c>c<}", "{d->d-<}", "{d>d<}", "{e->e-<}",
     "{e>e<}", "{e>e<}", "{f>f<}", "{f+>f+<}", "{g>g<}", "{a->a-<}"},
};

// ---- shared number readers --------------------------------------------------

namespace {

// Moves past any run of '$', ',' and ' ' bytes and stops at `limit`. The two readers below use it
// to find where a number's digits would begin, so they can tell a scan that read nothing from one
// that read a written "-1".
const uint8_t *SkipSeparators(const uint8_t *p, const uint8_t *limit) {
    while (p < limit && (*p == '$' || *p == ',' || *p == ' '))
        ++p;
    return p;
}

} // namespace

// Passes a run of numbers through unchanged. It alternates between copying bytes 0x00 to 0x0f as
// they stand and copying whole numbers with CopyRun. It stops when the input ends or when the next
// byte cannot carry on a number.
void PassRestOfNumbers(ChannelCursor &c) {
    for (;;) {
        while (c.in < c.end && *c.in <= 0x0f)
            c.Put(*c.in++);
        if (c.in >= c.end || !MayGoOnWithNumber(*c.in))
            return;
        const uint8_t *end;
        int base;
        ScanNumber(c.in, c.end, end, base);
        // A scan that consumed nothing ends the pass. Without this check the loop would find the
        // same byte again and never finish.
        if (end == c.in)
            return;
        CopyRun(c, end);
    }
}

// Returns where the number text starting at `p` ends, or `p` itself when no number could be read.
// Callers can therefore compare the result with `p` to learn whether a number is there.
const uint8_t *NumberTextEnd(const uint8_t *p, const uint8_t *limit) {
    const uint8_t *end;
    int base;
    int32_t value = ScanNumber(p, limit, end, base);
    // -1 is also the value of a written "-1"; only then did the scan pass digits.
    if (value == -1 && end == SkipSeparators(p, limit))
        return p;
    return end;
}

// Reads one number of a CODE or NOTE pair. When ScanNumber reads nothing and the first byte after
// the separators is '+' or '-', ConvertText is tried from that sign with the base ScanNumber
// reported. If it consumes anything, the number counts as 0 and `end` moves past it. Otherwise the
// scan's value, -1 when nothing was read, comes back with the scan's `end`.
int32_t ScanPairNumber(const uint8_t *p, const uint8_t *limit, const uint8_t *&end) {
    int base;
    int32_t value = ScanNumber(p, limit, end, base);
    const uint8_t *q = SkipSeparators(p, limit);
    if (value == -1 && end == q && q < limit && (*q == '+' || *q == '-')) {
        const uint8_t *after;
        ConvertText(q, limit, base, after);
        if (after != q) {
            end = after;
            return 0;
        }
    }
    return value;
}

// The second number is read from where the first ended, so when the first reads nothing both start
// at the same place. The cursor then moves past the second number, and one comma after the pair is
// dropped.
void TakeParameterPair(ChannelCursor &c, int32_t &relative, int32_t &absolute) {
    const uint8_t *end;
    relative = ScanPairNumber(c.in, c.end, end);
    absolute = ScanPairNumber(end, c.end, end);
    c.in = end;
    if (c.Peek() == ',' && c.in < c.end)
        c.Skip(1);
}

// Writes a chord text to the output and gives every note of it the length written after the root
// in the input. For example, chord text "{ceg}" with "8." at the cursor gives "{c8.e8.g8.}".
// Brackets and the signs '<' and '>' are copied as they stand. Copying stops at the first ')' or
// '}', and anything after it in the chord text is ignored. The result is always 0.
int ExpandChord(ChannelCursor &c, const char *chordText) {
    const uint8_t *lengthStart = c.in;
    const uint8_t *lengthEnd = NumberTextEndFast(c.in, c.end);
    // Dots after the number belong to the length, so a dotted length reaches each note of the
    // chord.
    while (lengthEnd < c.end && *lengthEnd == '.')
        ++lengthEnd;
    const size_t lengthSize = static_cast<size_t>(lengthEnd - lengthStart);

    for (const char *t = chordText; *t;) {
        char ch = *t++;
        if (ch == '(' || ch == '{' || ch == '<' || ch == '>') {
            c.Put(static_cast<uint8_t>(ch));
        } else if (ch == ')' || ch == '}') {
            c.Put(static_cast<uint8_t>(ch));
            break;
        } else if (IsLowerNote(static_cast<uint8_t>(ch))) {
            c.Put(static_cast<uint8_t>(ch));
            if (IsAccidental(static_cast<uint8_t>(*t)))
                c.Put(static_cast<uint8_t>(*t++));
            // The same length bytes are written after every note letter and its accidental, if it
            // has one.
            c.Put(reinterpret_cast<const char *>(lengthStart), lengthSize);
        }
        // Blanks (and anything else) in a chord text are skipped.
    }
    // The input's length is consumed once here, although it was written once per note.
    c.in = lengthEnd;
    return 0;
}

// ---- 0x307 OptimizeSigns ----------------------------------------------------

namespace {

// Each of the three stages below pairs its stage number with an error text and the set of bytes it
// reacts to. The run tables are made from the same sets.
constexpr ByteSet kSignBytes = MakeByteSet("(){}<>~_-^&, ");
constexpr ByteSet kChordGroupBytes = MakeByteSet("({");
constexpr ByteSet kNoteCodeBytes = MakeByteSet("({=CN~_abcdefgABCDEFG");

constexpr ChannelStage kOptimizeSigns{kStageOptimizeSigns, true, "sign err!", &kSignBytes};
constexpr ChannelStage kInitNotes{kStageInitNotes, false, "note init err!", &kChordGroupBytes};
constexpr ChannelStage kNoteCodes{kStageConvertNoteCodes, true, "note code err!", &kNoteCodeBytes};

constexpr RunTable kOptimizeSignsRun = MakeRunTable(kSignBytes, true);
constexpr RunTable kNoteCodesRun = MakeRunTable(kNoteCodeBytes, true);
// With no NOTE chord type in force a root is a plain note, except the "C"
// that may start CODE.
constexpr RunTable kNoteCodesSingleRun = MakeRunTable(MakeByteSet("({=CN~_"), true);

// Signs that the keyword stage writes with a comma after them. "%", "\", "["
// and "]" keep theirs; the number stage drops it later.
constexpr ByteSet kCommaDroppers = MakeByteSet("(){}<>~_-^&");

// Handles one byte of the sign stage. A sign from kCommaDroppers followed by a comma keeps the
// sign and drops the comma, so "(,c" becomes "(c". Two commas in a row become one. A blank is
// dropped. Anything else returns false and is left to the stage loop.
bool TakeSign(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if (c.Peek(1) == ',' && kCommaDroppers[b]) {
        c.Put(b);
        c.Skip(2);
        return true;
    }
    if (b == ',' && c.Peek(1) == ',') {
        c.Put(',');
        c.Skip(2);
        return true;
    }
    // Only a blank that lies before the end of the input is skipped.
    if (b == ' ' && c.in < c.end) {
        c.Skip(1);
        return true;
    }
    return false;
}

} // namespace

// The sign stage reads `length` bytes from `in`, writes to `out` through TakeSign, and returns
// whatever RunChannelStage returns.
long OptimizeSigns(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kOptimizeSigns, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kOptimizeSigns, kOptimizeSignsRun, c, TakeSign);
    });
}

// ---- 0x308 InitNotes --------------------------------------------------------

namespace {

// The messages of one kind of chord group. The spellings are the system's
// own and differ between the kinds.
struct GroupKind {
    // `open` and `close` are the group's own brackets. `otherClose` is the other kind's closing
    // bracket, which may not appear inside this group.
    uint8_t open;
    uint8_t close;
    uint8_t otherClose;
    const char *notClosed; // the other kind's closing bracket inside the group
    const char *percent;
    const char *phrase; // "^" inside the group
};

constexpr char kBackslashMessage[] = " '\\':prohibition code!";
constexpr char kNotFoundMessage[] = " ')' :not find!";

constexpr GroupKind kParenGroup{
    '(', ')', '}', " '}':not close code!", " '%' :prohibition code!", " ')' :not find"};
constexpr GroupKind kBraceGroup{
    '{', '}', ')', " ')':not close code!", " '%' :prphibition code!", " ')' :not find!"};

// Copies one chord group from its opening bracket to its closing one. A
// group of the same kind, or of the other kind, that opens before the close
// ends the open group first, so every group leaves with its own bracket and
// no later stage has to look past the end of the text for one.
void CopyChordGroup(ChannelCursor &c) {
    // This is only reached when the cursor is on '(' or '{'. Any byte other than '(' selects the
    // brace kind.
    const GroupKind *kind = c.Peek() == '(' ? &kParenGroup : &kBraceGroup;
    c.Put(kind->open);
    c.Skip(1);
    for (;;) {
        // Reaching the end of the text before the close raises the same message for both kinds.
        if (c.in >= c.end)
            Raise(kNotFoundMessage);
        uint8_t b = *c.in;
        if (b == kind->close) {
            c.Put(b);
            c.Skip(1);
            return;
        }
        // A new group opening inside the current one first closes the current one with its own
        // bracket, then takes over as the group being copied. For example, "(ce{gb}" becomes
        // "(ce){gb}". The forbidden closing bracket changes along with the kind.
        if (b == '(' || b == '{') {
            c.Put(kind->close);
            kind = b == '(' ? &kParenGroup : &kBraceGroup;
            c.Put(b);
            c.Skip(1);
            continue;
        }
        // For example, a '}' inside a '(' group raises, and so does a ')' inside a '{' group.
        if (b == kind->otherClose)
            Raise(kind->notClosed);
        // '%', '\' and '^' may not appear inside any chord group. The messages for '%' and '^'
        // depend on the group's kind.
        if (b == '%')
            Raise(kind->percent);
        if (b == '\\')
            Raise(kBackslashMessage);
        if (b == '^')
            Raise(kind->phrase);
        c.Put(b);
        c.Skip(1);
    }
}

// Copies a whole group when the cursor is on an opening bracket inside the input. Every other byte
// goes back to the stage loop.
bool TakeChordGroup(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if ((b == '(' || b == '{') && c.in < c.end) {
        CopyChordGroup(c);
        return true;
    }
    return false;
}

constexpr RunTable kInitNotesRun = MakeRunTable(kChordGroupBytes, false);

} // namespace

// The chord-group stage runs over `length` bytes from `in` to `out` through TakeChordGroup.
long InitNotes(const uint8_t *in, uint8_t *out, long length) {
    return RunChannelStage(kInitNotes, in, out, length, [](ChannelCursor &c) {
        return TakeAndContinue(kInitNotes, kInitNotesRun, c, TakeChordGroup);
    });
}

// ---- 0x309 ConvertNoteCodes -------------------------------------------------

namespace {

// The chord type of a CODE or NOTE pair: the low five bits of both numbers
// added, kept within the 32 rows of the tables.
int32_t ReadChordType(ChannelCursor &c) {
    // A number that cannot be read comes back as -1, and -1 & 31 is 31. So a pair with both
    // numbers missing gives (31 + 31) & 31 = 30, while relative 3 with absolute 40 gives 3 + 8 =
    // 11.
    int32_t relative, absolute;
    TakeParameterPair(c, relative, absolute);
    return ((relative & 31) + (absolute & 31)) & 31;
}

// A root at the cursor (letter and accidental) expanded from a table row; an
// upper-case root sounds an octave up.
void ExpandRoot(ChannelCursor &c, const char *const *row) {
    // The root letter is consumed. A following accidental is consumed only when it lies inside the
    // input. Otherwise 0 goes to ChordColumn in its place, so the letter alone picks the column.
    uint8_t letter = c.Peek();
    c.Skip(1);
    uint8_t accidental = c.Peek();
    if (IsAccidental(accidental) && c.in < c.end)
        c.Skip(1);
    else
        accidental = 0;
    bool upper = IsUpperNote(letter);
    if (upper)
        c.Put('<');
    ExpandChord(c, row[ChordColumn(letter, accidental)]);
    if (upper)
        c.Put('>');
}

bool IsRoot(uint8_t b) { return IsLowerNote(b) || IsUpperNote(b); }

// Handles one step of the note-code stage. The tests run in a fixed order: the "CODE" test must
// come before the bare-root test, because its 'C' is also an upper-case root and would otherwise
// be expanded as a chord.
bool TakeNoteCode(ChannelCursor &c) {
    uint8_t b = c.Peek();
    if ((b == '(' || b == '{') && c.in < c.end) {
        // Notes inside a chord group stay single.
        uint8_t close = b == '(' ? ')' : '}';
        // The group is copied up to, but not including, its closing bracket, which is left for the
        // stage loop. When no close follows, the copy runs to the end of the input.
        while (c.in < c.end && *c.in != close) {
            c.Put(*c.in);
            c.Skip(1);
        }
        return true;
    }
    if (b == '=') {
        // A chord type lasts to the end of its track; the "=" itself is copied
        // and counted by the loop.
        MmlState.CodeMode = 0;
        MmlState.NoteMode = 0;
        return false;
    }
    if (c.At("CODE")) {
        c.Skip(4);
        MmlState.CodeMode = ReadChordType(c);
        return true;
    }
    // The byte after '~' or '_' must be a root inside the input. '~' takes the strum-up rows and
    // '_' the strum-down rows, both at the type set by CODE. NOTE's type does not affect these
    // roots.
    if ((b == '~' || b == '_') && IsRoot(c.Peek(1)) && c.in + 1 < c.end) {
        c.Skip(1);
        ExpandRoot(c, ChordRow(b == '~' ? kStrumUp : kStrumDown, MmlState.CodeMode));
        return true;
    }
    if (c.At("NOTE")) {
        c.Skip(4);
        MmlState.NoteMode = ReadChordType(c);
        return true;
    }
    // A bare root is expanded only after a NOTE pair has set a type other than 0, and then always
    // with the strum-down rows.
    if (IsRoot(b) && c.in < c.end) {
        if (MmlState.NoteMode != 0)
            ExpandRoot(c, ChordRow(kStrumDown, MmlState.NoteMode));
        else
            c.CopyCounted(); // a single note: what the loop would do with it
        return true;
    }
    return false;
}

} // namespace

// MmlState is shared by every call. Both types are cleared here so that a type left over from the
// previous text never shapes this one.
long ConvertNoteCodes(const uint8_t *in, uint8_t *out, long length) {
    MmlState.CodeMode = 0;
    MmlState.NoteMode = 0;
    return RunChannelStage(kNoteCodes, in, out, length, [](ChannelCursor &c) {
        // The run table is chosen anew at each step, because a NOTE pair read part-way through
        // changes whether bare note letters have to reach TakeNoteCode.
        auto tableNow = []() -> const RunTable & {
            return MmlState.NoteMode != 0 ? kNoteCodesRun : kNoteCodesSingleRun;
        };
        return TakeAndContinueWith(kNoteCodes, tableNow, c, TakeNoteCode);
    });
}

} // namespace rendix
