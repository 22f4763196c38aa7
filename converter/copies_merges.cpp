// Whole-text stages that turn the channel blocks into one block per channel:
// copy and space commands brought to one spelling, copies filled in, blocks
// merged track by track, empty phrases filled with the space pattern.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "copies_merges.h"
#include "core.h"
#include "stages.h"

namespace rendix {

namespace {

constexpr char kLabelErr[] = "label err!";
constexpr char kCodeParameterErr[] = "code parameter err!";
constexpr char kPhraseCopyErr[] = "phrase copy err!";
constexpr char kCopyPhraseParameter[] = "copy phrase parameter err!";
constexpr char kCopyPhraseTag[] = "copy phrase tag err!              ";
constexpr char kCopyPhraseChannel[] = "copy phrase channel or phrase err!";
constexpr char kCopyPhraseTrack[] = "copy phrase track err!            ";
constexpr char kCopyPhraseMerge[] = "copy phrase marge err!            ";
constexpr char kCopyTrackParameter[] = "copy track parameter err!";
constexpr char kCopyTrackTag[] = "copy track tag err!              ";
constexpr char kCopyTrackTrack[] = "copy track track err!            ";
constexpr char kCopyTrackMerge[] = "copy track marge err!            ";
constexpr char kCopyChannelParameter[] = "\"copy channel parameter err!";
constexpr char kCopyChannelMml[] = "copy channel mml err!    ";
constexpr char kCopyChannelTag[] = "copy channel tag err!    ";
constexpr char kCopyChannelMerge[] = "copy channel marge err!  ";
constexpr char kMergeErr[] = "marge err!";
constexpr char kMergeDataErr[] = "marge data err!";
constexpr char kSpaceErr[] = "space err!";
constexpr char kSpaceLengthOver[] = "space length over err!";

// The copy messages are padded with blanks to a fixed width.
static_assert(sizeof(kCopyPhraseTag) - 1 == 34 && sizeof(kCopyPhraseTrack) - 1 == 34 &&
              sizeof(kCopyPhraseMerge) - 1 == 34);
static_assert(sizeof(kCopyTrackTag) - 1 == 33 && sizeof(kCopyTrackTrack) - 1 == 33 &&
              sizeof(kCopyTrackMerge) - 1 == 33);
static_assert(sizeof(kCopyChannelMml) - 1 == 25 && sizeof(kCopyChannelTag) - 1 == 25 &&
              sizeof(kCopyChannelMerge) - 1 == 25);

constexpr int32_t kSpaceLimit = 2047;

inline const uint8_t *EndOf(const uint8_t *in, long length) { return in + (length > 0 ? length : 0); }

// Appends n bytes, failing with the running stage's message when they do not
// fit: one step may append whole phrases, tracks or channels.
inline void PutBytes(uint8_t *&out, uint8_t *outEnd, const void *data, size_t n) {
    if (static_cast<size_t>(outEnd - out) < n)
        RaiseLimit();
    std::memcpy(out, data, n);
    out += n;
}
inline void PutString(uint8_t *&out, uint8_t *outEnd, const char *text) {
    PutBytes(out, outEnd, text, std::strlen(text));
}
inline long Finish(uint8_t *out, uint8_t *&o, uint8_t *outEnd, const char *mark) {
    PutString(o, outEnd, mark);
    *o = 0;
    return o - out;
}

// ---------------------------------------------------------------------------
// Where the marks of a text stand. The copy and merge searches all scan from
// the start of the text for tags, "=", "//" and "</mtrk>"; answering them
// from sorted positions keeps many commands and many tracks from rescanning
// the whole text each time. Blanking a copy command never touches these
// marks, so the index stays true while CopyPhrases blanks its input.
class MarkIndex {
  public:
    static constexpr int32_t kNone = INT32_MAX;

    void Build(const uint8_t *text, long length) {
        const int32_t n = static_cast<int32_t>(std::max(0L, length));
        equals_.clear();
        ends_.clear();
        mtrks_.clear();
        for (auto &t : tags_)
            t.clear();
        static constexpr StopBytes marks([](uint8_t c) { return c == '=' || c == '/' || c == '<'; });
        const uint8_t *const last = text + n;
        for (const uint8_t *at = marks.Find(text, last); at < last; at = marks.Find(at + 1, last)) {
            const int32_t i = static_cast<int32_t>(at - text);
            switch (text[i]) {
            case '=':
                equals_.push_back(i);
                break;
            case '/':
                if (i + 1 < n && text[i + 1] == '/')
                    ends_.push_back(i);
                break;
            case '<': {
                const uint8_t *end = text + n;
                if (Matches(text + i, end, "</mtrk>")) {
                    mtrks_.push_back(i);
                    break;
                }
                const int k = ChannelTagAt(text + i, end);
                if (k >= 0)
                    tags_[k].push_back(i);
                break;
            }
            default:
                break;
            }
        }
    }

    // First position at or after from, or kNone.
    static int32_t Next(const std::vector<int32_t> &v, int32_t from) {
        auto it = std::lower_bound(v.begin(), v.end(), from);
        return it == v.end() ? kNone : *it;
    }
    int32_t NextEqual(int32_t from) const { return Next(equals_, from); }
    int32_t NextEnd(int32_t from) const { return Next(ends_, from); }
    int32_t NextMtrk(int32_t from) const { return Next(mtrks_, from); }
    int32_t NextTag(int k, int32_t from) const { return Next(tags_[k], from); }
    // The n-th (from 1) "=" at or after from, or kNone.
    int32_t NthEqual(int32_t from, int32_t n) const {
        if (n < 1)
            return kNone;
        const size_t first =
            static_cast<size_t>(std::lower_bound(equals_.begin(), equals_.end(), from) - equals_.begin());
        const size_t i = first + static_cast<size_t>(n - 1);
        return i < equals_.size() ? equals_[i] : kNone;
    }
    // The n-th (from 1) occurrence of tag k, or kNone.
    int32_t NthTag(int k, int32_t n) const {
        if (n < 1 || static_cast<size_t>(n) > tags_[k].size())
            return kNone;
        return tags_[k][static_cast<size_t>(n - 1)];
    }

  private:
    std::vector<int32_t> equals_, ends_, mtrks_;
    std::array<std::vector<int32_t>, kChannelTags> tags_;
};

MarkIndex &SharedIndex() {
    static MarkIndex index;
    return index;
}

// ---------------------------------------------------------------------------
// Stage 0x207: every written form of the copy and space commands to one
// keyword.

struct LabelForm {
    const char *form;
    int32_t formLength;
    const char *keyword;
    int32_t parameters;
};

#define FORM(text, keyword, parameters)                                                                      \
    { text, static_cast<int32_t>(sizeof(text) - 1), keyword, parameters }
constexpr LabelForm kLabelForms[] = {
    FORM("COPY_PHRASE", "COPY_PHRASE", 3),
    FORM("PHRASE_COPY", "COPY_PHRASE", 3),
    FORM("CopyPhrase", "COPY_PHRASE", 3),
    FORM("PhraseCopy", "COPY_PHRASE", 3),
    FORM("COPY_TRACK", "COPY_TRACK", 3),
    FORM("TRACK_COPY", "COPY_TRACK", 3),
    FORM("CopyTrack", "COPY_TRACK", 3),
    FORM("TrackCopy", "COPY_TRACK", 3),
    FORM("COPY_CHANNEL", "COPY_CHANNEL", 3),
    FORM("CHANNEL_COPY", "COPY_CHANNEL", 3),
    FORM("CopyChannel", "COPY_CHANNEL", 3),
    FORM("ChannelCopy", "COPY_CHANNEL", 3),
    FORM("SPACE_CODE", "SPACE", 0),
    FORM("CODE_SPACE", "SPACE", 0),
    FORM("SpaceCode", "SPACE", 0),
    FORM("CodeSpace", "SPACE", 0),
    FORM("SPACE", "SPACE", 0),
    FORM("Space", "SPACE", 0),
};
#undef FORM

// Rewrites form (when it stands at in) as keyword and "," followed by its
// numbers as written; returns 1 when it did. A parameter count of -1 takes
// any number of numbers.
int ChangeLabel(const char *form, int32_t formLength, const char *keyword, int32_t parameters,
                const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd) {
    if (!Matches(in, limit, form, static_cast<size_t>(formLength)))
        return 0;
    in += formLength;
    PutString(out, outEnd, keyword);
    PutBytes(out, outEnd, ",", 1);
    const uint8_t *end;
    int base;
    if (parameters == 0 && ScanNumber(in, limit, end, base) == -1)
        return 1;
    int32_t count = 0;
    for (;;) {
        if (ScanNumber(in, limit, end, base) != -1) {
            PutBytes(out, outEnd, in, static_cast<size_t>(end - in));
            in = end;
            ++count;
        }
        if (in < limit && *in == ',') {
            PutBytes(out, outEnd, ",", 1);
            ++in;
            continue;
        }
        break;
    }
    if (parameters != -1 && count != parameters) {
        ErrorState.CodeText = form;
        Raise(kCodeParameterErr);
    }
    return 1;
}

} // namespace

long ChangeLabels(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageChangeLabels, -1, -1, kLabelErr);
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    // Every form starts with C, P, T or S; every other byte is copied as it is.
    static constexpr StopBytes stops([](uint8_t c) {
        return c == '"' || c == '\'' || c == '<' || c == 'C' || c == 'P' || c == 'T' || c == 'S';
    });
    for (;;) {
        CopyRun(stops, p, end, o, outEnd);
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kLabelErr);
        bool changed = false;
        // Every form starts with one of these letters.
        if (*p == 'C' || *p == 'P' || *p == 'T' || *p == 'S') {
            for (const LabelForm &f : kLabelForms) {
                if (static_cast<uint8_t>(f.form[0]) != *p)
                    continue;
                if (ChangeLabel(f.form, f.formLength, f.keyword, f.parameters, p, end, o, outEnd)) {
                    changed = true;
                    break;
                }
            }
        }
        if (!changed)
            *o++ = *p++;
    }
}

// ---------------------------------------------------------------------------
// Stage 0x208: copy commands replaced by the texts they name.

namespace {

// Appends text[from, to) to the output.
inline void AppendRange(const uint8_t *text, int32_t from, int32_t to, uint8_t *&out, uint8_t *outEnd) {
    PutBytes(out, outEnd, text + from, static_cast<size_t>(to - from));
}

// Appends track tr of phrase ph of channel tag ch. Returns 0 when it did;
// -1 when ch names no channel tag, -2 when the channel has no phrase ph, -3
// when that phrase has no track tr, -4 when the text ends inside the track.
// Phrase and track numbers count from 1; lower ones name nothing.
int FindPhrase(int32_t ch, int32_t tr, int32_t ph, const uint8_t *text, const MarkIndex &index, uint8_t *&out,
               uint8_t *outEnd) {
    if (ch < 0 || ch >= kChannelTags)
        return -1;
    const int32_t firstMtrk = index.NextMtrk(0);
    const int32_t tag = index.NthTag(ch, ph);
    if (tag == MarkIndex::kNone || tag > firstMtrk)
        return -2;
    const int32_t equal = index.NthEqual(tag, tr);
    const int32_t stop = std::min(index.NextEnd(tag), index.NextMtrk(tag));
    if (equal == MarkIndex::kNone || stop < equal)
        return -3;
    const int32_t to = std::min(index.NextEqual(equal + 1), index.NextEnd(equal + 1));
    if (to == MarkIndex::kNone)
        return -4;
    AppendRange(text, equal + 1, to, out, outEnd);
    return 0;
}

// Where a run of phrases whose track is empty ends, by (channel, track,
// first phrase of the run). Whether a track is empty depends only on the
// marks, so a run walked once is jumped over by every later COPY_CHANNEL:
// many commands over a channel of many empty phrases stay linear.
class EmptyRuns {
  public:
    void Clear() { next_.clear(); }
    static uint64_t Key(int32_t ch, int32_t tr, int32_t ph) {
        return (static_cast<uint64_t>(ch) << 40) | (static_cast<uint64_t>(tr & 0xff) << 32) |
               static_cast<uint32_t>(ph);
    }
    // The phrase to try instead of ph.
    int32_t Resume(int32_t ch, int32_t tr, int32_t ph) const {
        auto it = next_.find(Key(ch, tr, ph));
        return it == next_.end() ? ph : it->second;
    }
    void Walked(int32_t ph) { walked_.push_back(ph); }
    // Every phrase walked since the last call leads to ph.
    void Settle(int32_t ch, int32_t tr, int32_t ph) {
        for (int32_t w : walked_)
            next_[Key(ch, tr, w)] = ph;
        walked_.clear();
    }

  private:
    std::unordered_map<uint64_t, int32_t> next_;
    std::vector<int32_t> walked_;
};

EmptyRuns &SharedEmptyRuns() {
    static EmptyRuns runs;
    return runs;
}

// Appends track tr of the phrases ph, ph + 1, ... of channel ch up to the
// first one FindPhrase does not find; returns that result.
int CopyChannelTrack(int32_t ch, int32_t tr, int32_t ph, const uint8_t *text, const MarkIndex &index,
                     uint8_t *&out, uint8_t *outEnd, bool &wrote) {
    EmptyRuns &runs = SharedEmptyRuns();
    for (;; ++ph) {
        ph = runs.Resume(ch, tr, ph);
        const uint8_t *before = out;
        const int result = FindPhrase(ch, tr, ph, text, index, out, outEnd);
        if (result != 0 || out != before)
            runs.Settle(ch, tr, ph);
        if (result != 0)
            return result;
        wrote = true;
        if (out == before)
            runs.Walked(ph);
        if (ph == INT32_MAX) {
            runs.Settle(ch, tr, ph);
            return 0;
        }
    }
}

// Reads the three numbers of a copy command from p; returns false when a
// fourth follows.
bool ReadCopyNumbers(const uint8_t *&p, const uint8_t *end, int32_t (&v)[3]) {
    for (int32_t &x : v) {
        const uint8_t *after;
        int base;
        x = ScanNumber(p, end, after, base);
        p = after;
    }
    return !(p < end && *p == ',');
}

// A command, once read, is blanked in the input: a later copy of the text
// that held it copies blanks in its place.
inline void Blank(uint8_t *from, const uint8_t *to) {
    std::memset(from, ' ', static_cast<size_t>(to - from));
}

} // namespace

long CopyPhrases(uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageCopyPhrases, -1, -1, kPhraseCopyErr);
    MarkIndex &index = SharedIndex();
    index.Build(in, length);
    SharedEmptyRuns().Clear();
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    auto position = [&](const uint8_t *q) { return in + (q - in); };
    static constexpr StopBytes stops([](uint8_t c) { return c == '"' || c == '\'' || c == '<' || c == 'C'; });
    int32_t v[3];
    for (;;) {
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kPhraseCopyErr);

        if (Matches(p, end, "COPY_PHRASE")) {
            uint8_t *start = position(p);
            p += 11;
            if (!ReadCopyNumbers(p, end, v))
                Raise(kCopyPhraseParameter);
            Blank(start, p);
            switch (FindPhrase(v[0], v[1], v[2], in, index, o, outEnd)) {
            case -1:
                Raise(kCopyPhraseTag);
            case -2:
                Raise(kCopyPhraseChannel);
            case -3:
                Raise(kCopyPhraseTrack);
            case -4:
                Raise(kCopyPhraseMerge);
            default:
                break;
            }
        }

        if (Matches(p, end, "COPY_TRACK")) {
            uint8_t *start = position(p);
            p += 10;
            if (!ReadCopyNumbers(p, end, v))
                Raise(kCopyTrackParameter);
            Blank(start, p);
            // Phrases below 1 do not exist and are passed over like missing ones.
            for (int32_t ph = std::max(v[2], 1); ph <= 96; ++ph) {
                switch (FindPhrase(v[0], v[1], ph, in, index, o, outEnd)) {
                case -1:
                    Raise(kCopyTrackTag);
                case -3:
                    Raise(kCopyTrackTrack);
                case -4:
                    Raise(kCopyTrackMerge);
                default:
                    break;
                }
            }
        }

        if (Matches(p, end, "COPY_CHANNEL")) {
            uint8_t *start = position(p);
            p += 12;
            if (!ReadCopyNumbers(p, end, v))
                Raise(kCopyChannelParameter);
            Blank(start, p);
            const bool equalFollows = p < end && *p == '=';
            for (int32_t tr = v[1]; tr <= 96; ++tr) {
                bool wrote = false;
                const int result = CopyChannelTrack(v[0], tr, v[2], in, index, o, outEnd, wrote);
                if (result == -2) {
                    PutBytes(o, outEnd, "=", 1);
                    wrote = true;
                }
                if (equalFollows)
                    Raise(kCopyChannelMml);
                if (result == -1)
                    Raise(kCopyChannelTag);
                if (result == -4)
                    Raise(kCopyChannelMerge);
                // Tracks below 1 do not exist; when they wrote nothing, the ones up
                // to track 1 would write nothing either.
                if (tr < 0 && !wrote)
                    tr = 0;
            }
        }

        if (p >= end)
            Raise(kPhraseCopyErr);
        PutBytes(o, outEnd, p, 1);
        ++p;
        // Bytes that start no quoted text, "</mtrk>" or copy command are copied
        // as they are, up to the next one that may.
        CopyRun(stops, p, end, o, outEnd);
    }
}

// ---------------------------------------------------------------------------
// Stage 0x209: one block per channel, in table order, each track holding the
// same track of every block of the channel, phrase after phrase.

namespace {

// Channel of the previous FindMergePhrase call; a new channel starts with its
// tag. Reset by each MergeTracks run, so that a channel that happens to
// equal the last one of the previous conversion still gets its tag.
int MergeLastChannel = -1;

// Appends track t of every block of channel tag k. Returns -1 after the last
// block (the normal end), 0 when a block ran into "</mtrk>", -2, -3 or -4
// when the text ended while searching a tag, the track or the track's end.
int FindMergePhrase(int &lastChannel, int k, int32_t t, const uint8_t *text, const MarkIndex &index,
                    uint8_t *&out, uint8_t *outEnd) {
    bool channelStart = k != lastChannel;
    lastChannel = k;
    bool firstPhrase = true;
    auto head = [&] {
        if (channelStart) {
            PutBytes(out, outEnd, ChannelTag[k].Text, static_cast<size_t>(ChannelTag[k].Length));
            channelStart = false;
        }
        if (firstPhrase)
            PutBytes(out, outEnd, "=^", 2);
        firstPhrase = false;
    };
    for (int32_t pos = 0;;) {
        const int32_t tag = index.NextTag(k, pos);
        const int32_t mtrk = index.NextMtrk(pos);
        if (tag == MarkIndex::kNone || mtrk < tag)
            return mtrk == MarkIndex::kNone ? -2 : -1;
        const int32_t equal = index.NthEqual(tag, t);
        const int32_t blockEnd = index.NextEnd(tag);
        const int32_t mtrkAfter = index.NextMtrk(tag);
        const int32_t first = std::min({equal, blockEnd, mtrkAfter});
        if (first == MarkIndex::kNone)
            return -3;
        if (first == mtrkAfter)
            return 0;
        if (first == blockEnd) {
            // The block has no track t: an empty phrase.
            head();
            PutBytes(out, outEnd, "^", 1);
            pos = blockEnd;
            continue;
        }
        head();
        const int32_t to = std::min(index.NextEqual(equal + 1), index.NextEnd(equal + 1));
        if (to == MarkIndex::kNone)
            return -4;
        AppendRange(text, equal + 1, to, out, outEnd);
        PutBytes(out, outEnd, "^", 1);
        pos = to;
    }
}

} // namespace

long MergeTracks(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageMergeTracks, -1, -1, kMergeErr);
    MergeLastChannel = -1;
    MarkIndex &index = SharedIndex();
    index.Build(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    for (int k = 0; k < kChannelTags; ++k) {
        if (o >= outEnd)
            Raise(kMergeErr);
        const int32_t tracks = ChannelTag[k].TrackCount;
        if (tracks == 0)
            continue;
        for (int32_t t = 1; t <= tracks; ++t)
            if (FindMergePhrase(MergeLastChannel, k, t, in, index, o, outEnd) < -1)
                Raise(kMergeDataErr);
        PutBytes(o, outEnd, "//", 2);
    }
    return Finish(out, o, outEnd, "</mtrk>");
}

// ---------------------------------------------------------------------------
// Stage 0x20a: every empty phrase filled with the space pattern.

long MergeSpaces(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageMergeSpaces, -1, -1, kSpaceErr);
    static uint8_t pattern[kSpaceLimit];
    static const char kDefaultPattern[] = "R1R1R1R1";
    size_t patternLength = sizeof(kDefaultPattern) - 1;
    std::memcpy(pattern, kDefaultPattern, patternLength);

    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    // Every other byte is copied as it is.
    static constexpr StopBytes stops(
        [](uint8_t c) { return c == '"' || c == '\'' || c == '<' || c == 'S' || c == '^'; });
    for (;;) {
        CopyRun(stops, p, end, o, outEnd);
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kSpaceErr);
        if (Matches(p, end, "SPACE")) {
            // "SPACE," then the new pattern as a quoted text (a blank before it
            // allowed); neither is copied.
            const uint8_t *q = p + 5;
            if (q < end && *q == ',')
                ++q;
            if (q < end && *q == ' ')
                ++q;
            if (q >= end || *q != '"')
                Raise(kSpaceLengthOver);
            const uint8_t *text = ++q;
            for (;; ++q) {
                if (q >= end || *q == '^' || *q == '=')
                    Raise(kSpaceLengthOver);
                if (*q == '"')
                    break;
            }
            const size_t n = static_cast<size_t>(q - text);
            if (n > static_cast<size_t>(kSpaceLimit))
                Raise(kSpaceLengthOver);
            std::memcpy(pattern, text, n);
            patternLength = n;
            p = q + 1;
            continue;
        }
        if (Matches(p, end, "^^")) {
            // The second "^" is read next, so "^^^" fills two phrases.
            PutBytes(o, outEnd, "^", 1);
            PutBytes(o, outEnd, pattern, patternLength);
            ++p;
            continue;
        }
        *o++ = *p++;
    }
}

} // namespace rendix
