// Event writers for the items that make music in time: notes, chord groups,
// rests and waits, the letter commands, tempo, track and phrase marks, the
// default-length stack and the converter commands that only set state. Also
// the delta bookkeeping that every writer shares.
#include <climits>

#include "stages.h"
#include "writers.h"

namespace rendix {

// ---------------------------------------------------------------------------
// Delta bookkeeping

namespace {

// The last few deltas of the track, so that a delta can be taken back exactly
// (its first byte may follow any event byte, so it cannot be found by reading
// backwards) and so that the portamento marks can find the events before them.
// g_markTop always lies below kDeltaLogDepth.
DeltaMark g_marks[kDeltaLogDepth];
int g_markCount = 0;
unsigned g_markTop = 0;

inline int32_t &CurrentTotal() {
    static int32_t none = 0;
    ChannelTrackEntry &entry = CurrentTrackEntry();
    int slot = CurrentTrackSlot();
    if (slot < 0 || slot >= kTrackSlots) {
        none = 0;
        return none;
    }
    return entry.TotalTicks[slot];
}

// The bytes of a delta below 2^28 (the caller has checked that). One and two
// bytes, nearly every delta, are written in place; WriteVarLen takes the rest
// and every delta that does not fit, failing with the stage's message.
inline void PutDeltaBytes(uint32_t ticks, uint8_t *&out) {
    uint8_t *const outEnd = CodeCursor.OutEnd;
    if (ticks < 0x80 && out < outEnd) {
        *out++ = static_cast<uint8_t>(ticks);
    } else if (ticks < 0x4000 && outEnd - out >= 2) {
        out[0] = static_cast<uint8_t>((ticks >> 7) | 0x80);
        out[1] = static_cast<uint8_t>(ticks & 0x7f);
        out += 2;
    } else {
        WriteVarLen(ticks, out, outEnd);
    }
}

// The current track's total, or null before a track is registered (when
// CurrentTotal hands out a scratch value that starts at 0 on every call).
inline int32_t *TrackTotal() {
    ChannelTrackEntry &entry = CurrentTrackEntry();
    int slot = CurrentTrackSlot();
    return slot < 0 || slot >= kTrackSlots ? nullptr : &entry.TotalTicks[slot];
}

// The bytes of a delta below 2^28 where the caller has checked the room for
// four bytes.
inline void PutDeltaBytesInRoom(uint32_t ticks, uint8_t *&out) {
    uint8_t *o = out;
    if (ticks >= (1u << 21))
        *o++ = static_cast<uint8_t>((ticks >> 21) | 0x80);
    if (ticks >= (1u << 14))
        *o++ = static_cast<uint8_t>(((ticks >> 14) & 0x7f) | 0x80);
    if (ticks >= (1u << 7))
        *o++ = static_cast<uint8_t>(((ticks >> 7) & 0x7f) | 0x80);
    *o++ = static_cast<uint8_t>(ticks & 0x7f);
    out = o;
}

// PutDeltaBytesInRoom with the short deltas tested first, as nearly every
// note's are.
inline void PutShortDeltaBytesInRoom(uint32_t ticks, uint8_t *&out) {
    if (ticks < 0x80) {
        *out++ = static_cast<uint8_t>(ticks);
    } else if (ticks < 0x4000) {
        out[0] = static_cast<uint8_t>((ticks >> 7) | 0x80);
        out[1] = static_cast<uint8_t>(ticks & 0x7f);
        out += 2;
    } else {
        PutDeltaBytesInRoom(ticks, out);
    }
}

// A plain note's two events, each followed by its delta, where the caller
// has checked the room (14 bytes) and that both deltas are below 2^28; the
// marks tell the delta log where the two deltas went.
inline void PutPlainNoteEvents(uint8_t *&out, uint8_t status, uint8_t key, uint8_t velocity, uint32_t on,
                               uint32_t gap, DeltaMark &onMark, DeltaMark &gapMark) {
    uint8_t *o = out;
    o[0] = status;
    o[1] = key;
    o[2] = velocity;
    uint8_t *const onStart = o + 3;
    o = onStart;
    PutShortDeltaBytesInRoom(on, o);
    onMark = DeltaMark{onStart, o, static_cast<int32_t>(on)};
    o[0] = status;
    o[1] = key;
    o[2] = 0;
    uint8_t *const gapStart = o + 3;
    o = gapStart;
    PutShortDeltaBytesInRoom(gap, o);
    gapMark = DeltaMark{gapStart, o, static_cast<int32_t>(gap)};
    out = o;
}

inline void RememberDelta(uint8_t *start, uint8_t *end, uint32_t ticks) {
    const unsigned top = (g_markTop + 1) % kDeltaLogDepth;
    const int count = g_markCount;
    g_markTop = top;
    g_marks[top] = DeltaMark{start, end, static_cast<int32_t>(ticks)};
    if (count < kDeltaLogDepth)
        g_markCount = count + 1;
}

// RememberDelta twice.
inline void RememberTwoDeltas(const DeltaMark &first, const DeltaMark &second) {
    const unsigned top = (g_markTop + 1) % kDeltaLogDepth;
    const unsigned next = (top + 1) % kDeltaLogDepth;
    const int count = g_markCount;
    g_marks[top] = first;
    g_marks[next] = second;
    g_markTop = next;
    g_markCount = count + 2 < kDeltaLogDepth ? count + 2 : kDeltaLogDepth;
}

} // namespace

ItemLogRecord ItemLog{};

void ResetDeltaLog() {
    g_markCount = 0;
    g_markTop = 0;
    ItemLog = ItemLogRecord{};
}

int DeltaLogCount() { return g_markCount; }

const DeltaMark &DeltaLogBack(int k) {
    return g_marks[(static_cast<int>(g_markTop) - k + kDeltaLogDepth) % kDeltaLogDepth];
}

void WriteDelta(uint32_t ticks, uint8_t *&out) {
    // A value of 2^28 or more cannot be written in four bytes, and a negative
    // length arrives here as such a value: refuse it rather than write a
    // wrapped delta.
    if (ticks >= 0x10000000u)
        Raise(kDeltaMessage);
    int32_t &total = CurrentTotal();
    int64_t sum = static_cast<int64_t>(total) + ticks;
    if (sum > INT32_MAX)
        Raise(kDeltaMessage);
    uint8_t *start = out;
    PutDeltaBytes(ticks, out);
    total = static_cast<int32_t>(sum);
    RememberDelta(start, out, ticks);
}

void WriteDeltaChecked(int64_t ticks, uint8_t *&out) {
    if (ticks < 0 || ticks >= 0x10000000)
        Raise(kDeltaMessage);
    WriteDelta(static_cast<uint32_t>(ticks), out);
}

int32_t TakeBackDelta(uint8_t *&out) {
    if (g_markCount == 0)
        return 0;
    const DeltaMark mark = g_marks[g_markTop];
    // Only the delta that ends at the cursor can be taken back; anything else
    // would drop the event bytes written after it.
    if (mark.end != out)
        Raise(kDeltaMessage);
    g_markTop = (g_markTop + kDeltaLogDepth - 1) % kDeltaLogDepth;
    --g_markCount;
    out = mark.start;
    int32_t &total = CurrentTotal();
    total = static_cast<int32_t>(static_cast<int64_t>(total) - mark.value);
    return mark.value;
}

void TakeBackDeltasTo(int count, uint8_t *position, uint8_t *&out) {
    if (count > g_markCount || (count > 0 && g_marks[g_markTop].end != out))
        Raise(kDeltaMessage);
    int32_t &total = CurrentTotal();
    for (int i = 0; i < count; ++i) {
        total = static_cast<int32_t>(static_cast<int64_t>(total) - g_marks[g_markTop].value);
        g_markTop = (g_markTop + kDeltaLogDepth - 1) % kDeltaLogDepth;
        --g_markCount;
    }
    out = position;
}

// ---------------------------------------------------------------------------
// Note reading

int32_t DotLength(int32_t ticks, const uint8_t *&in) {
    int32_t extra = 0;
    while (PeekCodeByte(in) == '.') {
        ++in;
        ticks >>= 1;
        extra = static_cast<int32_t>(static_cast<int64_t>(extra) + ticks);
    }
    return extra;
}

namespace {

uint8_t KeyOf(uint8_t letter) {
    // Only the low seven bits are kept, so the sum may wrap in 32 bits.
    const uint32_t key = static_cast<uint32_t>(MmlState.NoteLetterTable[(letter - 'a') & 0x0f]) +
                         static_cast<uint32_t>(MmlState.KeyShift) +
                         12u * static_cast<uint32_t>(MmlState.Octave);
    return static_cast<uint8_t>(key & 0x7f);
}

bool IsNoteLetter(uint8_t b) { return b >= 'a' && b <= 'o'; }

// Ticks of the length number at in; numbers beyond the table give 0.
int32_t ReadLength(const uint8_t *&in) { return NoteLengthTicks(CodeNumber16(in)); }

} // namespace

uint8_t ReadNoteKey(const uint8_t *&in) {
    uint8_t letter = CodeByte(in);
    if (!IsNoteLetter(letter)) {
        ErrorState.CodeNumber = letter;
        Raise("jump code err!");
    }
    return KeyOf(letter);
}

void TakeOctaveItems(const uint8_t *&in) {
    for (;;) {
        uint8_t b = PeekCodeByte(in);
        if (b == 'O') {
            ++in;
            ApplyPair(MmlState.Octave, in);
        } else if (b == '<') {
            ++in;
            ++MmlState.Octave;
        } else if (b == '>') {
            ++in;
            --MmlState.Octave;
        } else {
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Notes

namespace {

// The general way of a note's two events and deltas: a tie before the note
// extends the delta written last instead of starting the note, a tie after
// it extends the note's delta instead of ending it.
[[gnu::noinline]] int WriteNoteEvents(uint8_t status, uint8_t key, uint8_t vel, int64_t on, int64_t gap,
                                      bool tiedBefore, bool tiedAfter, uint8_t *&out) {
    if (tiedBefore) {
        int64_t x = TakeBackDelta(out);
        WriteDeltaChecked(on + x, out);
    } else {
        const uint8_t event[3] = {status, key, vel};
        PutBytes(out, event, 3);
        WriteDeltaChecked(on, out);
    }
    if (tiedAfter) {
        int64_t x = TakeBackDelta(out);
        WriteDeltaChecked(gap + x, out);
    } else {
        const uint8_t event[3] = {status, key, 0};
        PutBytes(out, event, 3);
        WriteDeltaChecked(gap, out);
    }
    return 0;
}

} // namespace

int WriteNote(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    // A tie is an '&' item before this one; the byte before the letter may be
    // the low byte of a number (V38, Q38) and never counts.
    const bool tiedBefore = PreviousItemWasTie();
    // The item is read through a local cursor, which cannot stand for the
    // code's end the way the caller's reference could.
    const uint8_t *const inEnd = CodeCursor.InEnd;
    const uint8_t *p = in;
    const uint8_t key = KeyOf(p[-1]);
    int32_t len;
    if (inEnd - p >= 4) {
        len = NoteLengthTicks(static_cast<uint32_t>((p[0] << 8) | p[1]));
        p += 4; // the second number has no use here
    } else {
        len = ReadLength(p);
        CodeNumber16(p);
    }
    len = static_cast<int32_t>(static_cast<int64_t>(len) + DotLength(len, p));
    const bool tiedAfter = p < inEnd && *p == '&';
    in = p;

    int64_t on = len;
    int64_t gap = 0;
    if (MmlState.Staccato < len) {
        on = static_cast<int64_t>(len) - MmlState.Staccato;
        gap = MmlState.Staccato;
    }
    const uint8_t vel = static_cast<uint8_t>(MmlState.KeyVelocity[key] & 0x7f);
    const uint8_t status = ChannelStatus(0x90, channel);

    // A note without ties whose two deltas pass every check of
    // WriteDeltaChecked and WriteDelta, with room for both events and two
    // four-byte deltas, is written straight; any other note goes the general
    // way below, which fails where it should.
    int32_t *const total = TrackTotal();
    if (!tiedBefore && !tiedAfter && total != nullptr && CodeCursor.OutEnd - out >= 14 && on >= 0 &&
        on < 0x10000000 && gap >= 0 && gap < 0x10000000 &&
        static_cast<int64_t>(*total) + on + gap <= INT32_MAX) {
        *total = static_cast<int32_t>(*total + on + gap);
        DeltaMark onMark, gapMark;
        PutPlainNoteEvents(out, status, key, vel, static_cast<uint32_t>(on), static_cast<uint32_t>(gap),
                           onMark, gapMark);
        RememberTwoDeltas(onMark, gapMark);
        return 0;
    }

    return WriteNoteEvents(status, key, vel, on, gap, tiedBefore, tiedAfter, out);
}

// The operand pair of an item where the caller has checked that its four
// bytes lie before the code's end.
inline ParamPair ReadPairInRoom(const uint8_t *&in) {
    ParamPair pair;
    pair.relative = static_cast<int16_t>((in[0] << 8) | in[1]);
    pair.absolute = static_cast<uint16_t>((in[2] << 8) | in[3]);
    in += 4;
    return pair;
}

// The same notes as WriteNote, many in a row: a letter with its two
// numbers, optional dots and no tie on either side, whose deltas pass every
// check, and with room for both events and two four-byte deltas. The state
// the notes read is fetched once for the run; the item log and the delta
// log end exactly as the one-note-at-a-time way leaves them. Stops at the
// first item that is anything else (or is near the code's end), which the
// caller then hands to the general way. Octave items between the notes are
// taken on the way.
int WritePlainNotes(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    // A tie before the first note is for WriteNote to take.
    if (ItemLog.current == '&')
        return 0;
    int32_t *const total = TrackTotal();
    if (total == nullptr)
        return 0;
    const uint8_t *const inEnd = CodeCursor.InEnd;
    uint8_t *const outEnd = CodeCursor.OutEnd;
    const uint8_t status = ChannelStatus(0x90, channel);
    const int32_t staccato = MmlState.Staccato;
    const uint32_t keyShift = static_cast<uint32_t>(MmlState.KeyShift);
    int32_t octave = MmlState.Octave;
    uint32_t keyBase = keyShift + 12u * static_cast<uint32_t>(octave);
    const uint8_t *p = in;
    uint8_t *o = out;
    int64_t sum = *total;
    uint8_t previous = ItemLog.current;
    uint8_t current = previous;
    unsigned top = g_markTop;
    int count = g_markCount;
    int written = 0;
    // Six bytes: the letter, its two numbers and the byte after them, which
    // tells whether dots or a tie follow.
    while (inEnd - p >= 6 && outEnd - o >= 14) {
        const uint8_t letter = p[0];
        if (!IsNoteLetter(letter)) {
            // Octave items between the notes are taken here too, as SetOctave,
            // OctaveUp and OctaveDown take them.
            if (letter == 'O') {
                const uint8_t *q = p + 1;
                ApplyPair(octave, ReadPairInRoom(q));
                p = q;
            } else if (letter == '<') {
                ++octave;
                ++p;
            } else if (letter == '>') {
                --octave;
                ++p;
            } else {
                break;
            }
            keyBase = keyShift + 12u * static_cast<uint32_t>(octave);
            previous = current;
            current = letter;
            ++written;
            continue;
        }
        const uint8_t *q = p + 5;
        int32_t len = NoteLengthTicks(static_cast<uint32_t>((p[1] << 8) | p[2]));
        if (*q == '.')
            len = static_cast<int32_t>(static_cast<int64_t>(len) + DotLength(len, q));
        if (q < inEnd && *q == '&')
            break;
        int64_t on = len;
        int64_t gap = 0;
        if (staccato < len) {
            on = static_cast<int64_t>(len) - staccato;
            gap = staccato;
        }
        if (on < 0 || on >= 0x10000000 || gap < 0 || gap >= 0x10000000 || sum + on + gap > INT32_MAX)
            break;
        const uint8_t key = static_cast<uint8_t>(
            (static_cast<uint32_t>(MmlState.NoteLetterTable[(letter - 'a') & 0x0f]) + keyBase) & 0x7f);
        sum += on + gap;
        top = (top + 1) % kDeltaLogDepth;
        const unsigned gapTop = (top + 1) % kDeltaLogDepth;
        PutPlainNoteEvents(o, status, key, static_cast<uint8_t>(MmlState.KeyVelocity[key] & 0x7f),
                           static_cast<uint32_t>(on), static_cast<uint32_t>(gap), g_marks[top],
                           g_marks[gapTop]);
        top = gapTop;
        count = count + 2 < kDeltaLogDepth ? count + 2 : kDeltaLogDepth;
        previous = current;
        current = letter;
        p = q;
        ++written;
    }
    if (written > 0) {
        MmlState.Octave = octave;
        *total = static_cast<int32_t>(sum);
        g_markTop = top;
        g_markCount = count;
        ItemLog.previous = previous;
        ItemLog.current = current;
        in = p;
        out = o;
    }
    return written;
}

// ---------------------------------------------------------------------------
// Chord groups

namespace {

constexpr int kChordNotes = 256;
constexpr int kNoMark = -1;

struct ChordNote {
    uint8_t key;
    int64_t len;
    int64_t second;
    int64_t third;
    uint8_t channel;
    int pre;
    int post;
};

ChordNote g_chord[kChordNotes];

bool AtGroupEnd(const uint8_t *in) {
    uint8_t b = PeekCodeByte(in);
    return b == ')' || b == '}';
}

// Scans the group up to its next note. Returns '&' or '/' for a mark met,
// ')' at a closing bracket, '(' at an opening one, '&' at a note letter that
// directly follows a consumed '&' (else 0), and kNoMark for any other byte,
// which is consumed. tie tells whether the last thing consumed was '&'.
int ScanNoteGroup(const uint8_t *&in, bool &tie) {
    for (;;) {
        if (in >= CodeCursor.InEnd)
            RaiseLimit();
        uint8_t b = *in;
        if (b == '^') {
            ++in;
            tie = false;
        } else if (b == '<') {
            ++in;
            ++MmlState.Octave;
            tie = false;
        } else if (b == '>') {
            ++in;
            --MmlState.Octave;
            tie = false;
        } else if (b == '&' || b == '/') {
            ++in;
            tie = b == '&';
            return b;
        } else if (b == ')' || b == '}') {
            return ')';
        } else if (b == '(' || b == '{') {
            return '(';
        } else if (IsNoteLetter(b)) {
            return tie ? '&' : 0;
        } else {
            ++in;
            tie = false;
            return kNoMark;
        }
    }
}

// Reads the notes of a group into g_chord; returns the number read.
int ParseChord(const uint8_t *&in) {
    bool tie = false;
    int count = 0;
    while (!Matches(in, CodeCursor.InEnd, "//")) {
        int pre = ScanNoteGroup(in, tie);
        if (AtGroupEnd(in))
            break;
        if (count == kChordNotes)
            Raise(kChordMessage);
        ChordNote &note = g_chord[count];
        note.pre = pre;
        note.key = ReadNoteKey(in);
        tie = false;
        note.len = ReadLength(in);
        note.second = NoteLengthTicks(CodeNumber16(in));
        note.third = 0;
        note.len += DotLength(static_cast<int32_t>(note.len), in);
        note.post = ScanNoteGroup(in, tie);
        ++count;
        if (AtGroupEnd(in))
            break;
    }
    return count;
}

// Merges tied repetitions of a key and assigns the channels; returns the
// number of entries left.
int MergeChord(int count, uint8_t channel, bool brace, int before, int after) {
    int j = 0;
    int c = 0;
    uint8_t ch = channel;
    auto store = [&](int from) {
        ChordNote n = g_chord[from];
        if (brace) {
            n.pre = before;
            n.post = after;
        }
        n.channel = ch;
        ch = static_cast<uint8_t>(ch + MmlState.GuiterMode);
        g_chord[j++] = n;
    };
    for (int p = 1; p < count; ++p) {
        if (g_chord[p].key == g_chord[c].key && g_chord[p].pre == '&') {
            g_chord[c].len += g_chord[p].len;
            g_chord[c].second += g_chord[p].second;
            g_chord[c].third += g_chord[p].third;
            g_chord[c].post = g_chord[p].post;
        } else {
            store(c);
            c = p;
        }
    }
    store(c);
    return j;
}

void PlayChord(int count, uint8_t *&out) {
    const int n = count - 1; // index of the last entry
    int64_t ko = MmlState.KeyOnTiming;
    int64_t st = MmlState.Staccato;

    int64_t lo = g_chord[0].len;
    int64_t hi = g_chord[0].len;
    for (int k = 1; k <= n; ++k) {
        int64_t len = g_chord[k].len;
        if (len > 0 && len < lo)
            lo = len;
        if (len > 0 && len > hi)
            hi = len;
    }
    if (lo - st < 3) {
        st = 0;
        ko = 0;
    }
    if (ko * n > st)
        st += ko * n;

    for (int m = 0; m <= n; ++m) {
        const ChordNote &note = g_chord[m];
        int64_t d = m == n ? lo - st : ko;
        if (note.pre == '&') {
            int64_t x = TakeBackDelta(out);
            WriteDeltaChecked(d + x, out);
        } else {
            const uint8_t event[3] = {ChannelStatus(0x90, note.channel), note.key,
                                      static_cast<uint8_t>(MmlState.KeyVelocity[note.key] & 0x7f)};
            PutBytes(out, event, 3);
            WriteDeltaChecked(d, out);
        }
    }

    for (int round = 0; round <= n; ++round) {
        int64_t step = -1;
        for (int k = 0; k <= n; ++k)
            if (g_chord[k].len > 0 && (step < 0 || g_chord[k].len < step))
                step = g_chord[k].len;
        if (step < 0)
            step = hi;
        for (int k = 0; k <= n; ++k)
            if (g_chord[k].len > 0)
                g_chord[k].len -= step;
        int64_t next = -1;
        for (int k = 0; k <= n; ++k)
            if (g_chord[k].len > 0 && (next < 0 || g_chord[k].len < next))
                next = g_chord[k].len;
        if (next < 0)
            next = st - ko * n;
        int z = 0;
        for (int k = 0; k <= n; ++k)
            if (g_chord[k].len == 0)
                ++z;
        for (int k = 0; k <= n && z > 0; ++k) {
            ChordNote &note = g_chord[k];
            if (note.len != 0)
                continue;
            --z;
            int64_t d = z == 0 ? next : 0;
            if (note.post == '&') {
                int64_t x = TakeBackDelta(out);
                WriteDeltaChecked(d + x, out);
            } else {
                const uint8_t event[3] = {ChannelStatus(0x90, note.channel), note.key, 0};
                PutBytes(out, event, 3);
                WriteDeltaChecked(d, out);
            }
            note.len = -1;
        }
    }
}

int WriteChord(uint8_t channel, const uint8_t *&in, uint8_t *&out, bool brace) {
    const int before = brace && PreviousItemWasTie() ? '&' : 0;
    int count = ParseChord(in);
    // The parse stops at the closing bracket, which the interpreter skips; the
    // item after it may tie the whole group.
    const int after = AtGroupEnd(in) ? PeekCodeByte(in + 1) : 0;
    // A group without notes has nothing to play and takes no time.
    if (count == 0)
        return 0;
    count = MergeChord(count, channel, brace, before, after);
    PlayChord(count, out);
    return 0;
}

} // namespace

int WriteParenChord(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteChord(channel, in, out, false);
}

int WriteBraceChord(uint8_t channel, const uint8_t *&in, uint8_t *&out) {
    return WriteChord(channel, in, out, true);
}

// ---------------------------------------------------------------------------
// Rests and waits

int WriteRest(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.RestLength, in);
    if (MmlState.RestLength == 0)
        MmlState.RestLength = 127;
    int32_t ticks =
        MmlState.RestLength >= 0 ? NoteLengthTicks(static_cast<uint32_t>(MmlState.RestLength)) : 0;
    int64_t total = static_cast<int64_t>(ticks) + DotLength(ticks, in);
    int64_t x = TakeBackDelta(out);
    WriteDeltaChecked(total + x, out);
    return 0;
}

int WriteWait(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.Wait, in);
    int64_t x = TakeBackDelta(out);
    WriteDeltaChecked(static_cast<int64_t>(MmlState.Wait) + x, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Letter commands

namespace {

void SetDefaultSlot() {
    MmlState.NoteLengthTable[127] =
        MmlState.DefaultLength >= 0 ? NoteLengthTicks(static_cast<uint32_t>(MmlState.DefaultLength)) : 0;
}

void SetAllVelocities(int32_t velocity) {
    for (int32_t &v : MmlState.KeyVelocity)
        v = velocity;
}

} // namespace

int SetLength(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.DefaultLength, in);
    SetDefaultSlot();
    return 0;
}

int SetKey(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.KeyShift, in);
    return 0;
}

int SetOctave(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.Octave, in);
    return 0;
}

int OctaveUp(uint8_t, const uint8_t *&, uint8_t *&) {
    ++MmlState.Octave;
    return 0;
}

int OctaveDown(uint8_t, const uint8_t *&, uint8_t *&) {
    --MmlState.Octave;
    return 0;
}

int SetStaccato(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.Staccato, in);
    return 0;
}

int SetTrackVolume(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.TrackVolume, in);
    if (MmlState.MusicStopped != 1)
        SetAllVelocities(MmlState.TrackVolume & 0x7f);
    return 0;
}

int SetNoteVolume(uint8_t, const uint8_t *&in, uint8_t *&) {
    TakeOctaveItems(in);
    uint8_t key = ReadNoteKey(in);
    uint32_t a = CodeNumber16(in);
    uint32_t b = CodeNumber16(in);
    if (MmlState.MusicStopped != 1)
        MmlState.KeyVelocity[key] = static_cast<int32_t>((a + b) & 0x7f);
    return 0;
}

int MusicStop(uint8_t, const uint8_t *&, uint8_t *&) {
    MmlState.TrackVolume = 0;
    MmlState.MusicStopped = 1;
    SetAllVelocities(0);
    return 0;
}

int SkipSign(uint8_t, const uint8_t *&, uint8_t *&) { return 0; }

// ---------------------------------------------------------------------------
// Tempo

namespace {

void WriteTempoEvent(int64_t microseconds, uint8_t *&out) {
    // The event holds three bytes; a slower tempo than they can express is
    // written as the slowest one rather than as its wrapped low bytes.
    if (microseconds > 0xffffff)
        microseconds = 0xffffff;
    const uint8_t event[6] = {0xff,
                              0x51,
                              0x03,
                              static_cast<uint8_t>(microseconds >> 16),
                              static_cast<uint8_t>(microseconds >> 8),
                              static_cast<uint8_t>(microseconds)};
    PutBytes(out, event, 6);
    WriteDelta(0, out);
}

} // namespace

int WriteTempo(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.Tempo, in);
    if (MmlState.Tempo == 0)
        Raise(kTempoZeroMessage);
    // The whole value counts: cutting it to its low byte would turn T294 into a
    // tempo of 38 and T256 into a division by zero. A negative tempo has no
    // meaning.
    if (MmlState.Tempo < 0)
        Raise(kTempoMessage);
    WriteTempoEvent(60000000 / MmlState.Tempo, out);
    return 0;
}

int WriteTempoWord(uint8_t, const uint8_t *&in, uint8_t *&out) {
    ApplyPair(MmlState.TempoWord, in);
    if (MmlState.TempoWord == 0)
        Raise(kTempoZeroMessage);
    if (MmlState.TempoWord < 0)
        Raise(kTempoMessage);
    WriteTempoEvent(600000000 / MmlState.TempoWord, out);
    return 0;
}

// ---------------------------------------------------------------------------
// Track and phrase marks

int StartTrack(uint8_t, const uint8_t *&, uint8_t *&out) {
    ++ErrorState.Track;
    ResetTrack();
    static const uint8_t kTrackHead[] = {0xff, 0x2f, 0x00, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    PutBytes(out, kTrackHead, sizeof kTrackHead);
    // The new track's events never rework those of the track before.
    ResetDeltaLog();
    WriteDelta(0, out);
    return 0;
}

int NextPhrase(uint8_t, const uint8_t *&, uint8_t *&) {
    int slot = CurrentTrackSlot();
    if (slot >= 0 && slot < kTrackSlots)
        ++CurrentTrackEntry().PhraseCount[slot];
    ++ErrorState.Phrase;
    return 0;
}

// ---------------------------------------------------------------------------
// Default-length stack

int PushLength(uint8_t, const uint8_t *&, uint8_t *&) {
    MmlState.LengthStack[MmlState.LengthDepth] = MmlState.DefaultLength;
    ++MmlState.LengthDepth;
    if (MmlState.LengthDepth >= kLengthStackSize)
        Raise("\"[\",\"]\" \x82\xcc\x90\x94\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42");
    return 0;
}

int PopLength(uint8_t, const uint8_t *&, uint8_t *&) {
    --MmlState.LengthDepth;
    if (MmlState.LengthDepth < 0)
        Raise("\"[\",\"]\" "
              "\x82\xcd\x93\xaf\x90\x94\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42");
    MmlState.DefaultLength = MmlState.LengthStack[MmlState.LengthDepth];
    SetDefaultSlot();
    return 0;
}

// ---------------------------------------------------------------------------
// Converter commands that only set state

int SetDeviceID(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.DeviceID, in);
    return 0;
}

int SetDevision(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.Devision, in);
    ComputeNoteLengthTable();
    return 0;
}

int SetMetaType(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.MetaType, in);
    return 0;
}

int SetKeyOffTime(uint8_t, const uint8_t *&in, uint8_t *&) {
    // The command is written with three parameters; all of them are consumed
    // so that none is read as an item. Nothing uses their values.
    for (int i = 0; i < 3; ++i)
        ReadPair(in);
    return 0;
}

int SetKeyOnTiming(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.KeyOnTiming, in);
    return 0;
}

int SetGuiterMode(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.GuiterMode, in);
    if (MmlState.GuiterMode != 0)
        MmlState.GuiterMode = 1;
    return 0;
}

int SetChannel(uint8_t, const uint8_t *&in, uint8_t *&) {
    ApplyPair(MmlState.Channel, in);
    CodeCursor.MidiChannel = static_cast<uint8_t>(MmlState.Channel & 0xff);
    return 0;
}

} // namespace rendix
