// Whole-text stages between the MThd header and the copy stages: included
// files and "#define" lines are gathered and cleaned, defined names replaced,
// blanks dropped, channel end marks set and the tracks of every channel
// counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "copies_merges.h"
#include "core.h"
#include "stages.h"

namespace rendix {

namespace {

constexpr char kIncludeErr[] = "#include err!";
constexpr char kIncludeArgument[] =
    "#include \x82\xcc\x88\xf8\x90\x94\x82\xc9\x8c\xeb\x82\xe8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7";
constexpr char kDefineArgument[] =
    "#define \x82\xcc\x88\xf8\x90\x94\x82\xc9\x8c\xeb\x82\xe8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7";
constexpr char kIncludeOpen[] = "\"#include\" file open err!";
constexpr char kIncludeRead[] = "\"#include\" file read err!";
constexpr char kIncDefInit[] = "inc_def init  err!";
constexpr char kNestedInclude[] =
    "\x91\xbd\x8f"
    "d\"#include\"\x82\xcd\x83T\x83|\x81[\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
constexpr char kDefineTooFew[] =
    "\"#define\"\x82\xcc\x88\xf8\x90\x94\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
constexpr char kDefineTooMany[] =
    "\"#define\"\x82\xcc\x88\xf8\x90\x94\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7";
constexpr char kDefineTableFull[] =
    "\"#define\"\x82\xcc\x8bL\x8fq\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xdc\x82\xb7";
constexpr char kDefineErr[] = "#define err!";
constexpr char kEscapeErr[] = "escape err!";
constexpr char kMtrkEndErr[] = "mtrk end err!";
constexpr char kNoTrack[] = "track('=') not find err\x81I";

// Include names and paths are held in texts of 512 bytes with their zero.
constexpr size_t kPathLimit = 511;
constexpr int kDefineLimit = 32000;

// Appends n bytes, failing with the running stage's message when they do not
// fit: a single step may append a whole file or value.
inline void PutBytes(uint8_t *&out, uint8_t *outEnd, const void *data, size_t n) {
    if (static_cast<size_t>(outEnd - out) < n)
        RaiseLimit();
    std::memcpy(out, data, n);
    out += n;
}
template <size_t N> inline void PutMark(uint8_t *&out, uint8_t *outEnd, const char (&text)[N]) {
    PutBytes(out, outEnd, text, N - 1);
}
// Writes the end mark and the uncounted zero byte after it (the buffers keep
// a guard for that byte).
template <size_t N> inline long Finish(uint8_t *out, uint8_t *&o, uint8_t *outEnd, const char (&mark)[N]) {
    PutMark(o, outEnd, mark);
    *o = 0;
    return o - out;
}

inline const uint8_t *EndOf(const uint8_t *in, long length) { return in + (length > 0 ? length : 0); }

// ---------------------------------------------------------------------------
// Include files

// The folder of "#include <name>": the kit's data folder beside the library
// (share/vexmora/include under the install prefix or the build tree), else
// none.
std::string IncludeFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path binary;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&IncludeFolder), &info) && info.dli_fname &&
        std::strchr(info.dli_fname, '/'))
        binary = fs::canonical(info.dli_fname, ec);
    if (binary.empty())
        binary = fs::read_symlink("/proc/self/exe", ec);
    // The library sits in <prefix>/lib or <prefix>/lib/<multiarch>.
    fs::path prefix = binary.parent_path().parent_path();
    for (int up = 0; up < 2 && !binary.empty(); ++up, prefix = prefix.parent_path()) {
        fs::path installed = prefix / "share" / "vexmora" / "include";
        if (fs::is_directory(installed, ec))
            return installed.string() + "/";
    }
    return std::string();
}

// Include names arrive as CP932 bytes; the system names its files in UTF-8.
// A name that does not convert is used as it is.
std::string FileSystemName(const char *name, size_t length) {
    bool ascii = true;
    for (size_t i = 0; i < length; ++i)
        if (static_cast<uint8_t>(name[i]) >= 0x80)
            ascii = false;
    if (ascii)
        return std::string(name, length);
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(name, length);
    std::string result(length * 3 + 4, '\0');
    char *inPtr = const_cast<char *>(name);
    size_t inLeft = length;
    char *outPtr = result.data();
    size_t outLeft = result.size();
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return std::string(name, length);
    result.resize(result.size() - outLeft);
    return result;
}

// Copies the folder part of path (up to and including its last "/" or "\")
// into folder; empty when there is none.
void IncludeDirectory(const char *path, std::string &folder) {
    folder.clear();
    if (!path)
        return;
    size_t cut = 0;
    for (size_t i = 0; i < kPathLimit && path[i]; ++i)
        if (path[i] == '/' || path[i] == '\\')
            cut = i + 1;
    folder.assign(path, cut);
}

// Appends the bytes of the file at path (a CP932 text whose last nameLength
// bytes are the include name) to the include text, at most the room left.
void ReadIncludeFile(const std::string &path, size_t nameLength, uint8_t *&out, uint8_t *outEnd) {
    std::string opened = path.substr(0, path.size() - nameLength) +
                         FileSystemName(path.data() + path.size() - nameLength, nameLength);
    // Only regular files: a folder, device or pipe is no include text, and
    // opening without blocking keeps a pipe from stalling the conversion.
    int fd = open(opened.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            close(fd);
        SetCodeTextCopy(path.data(), path.size());
        Raise(kIncludeOpen);
    }
    size_t room = static_cast<size_t>(outEnd - out);
    size_t total = 0;
    while (total < room) {
        ssize_t n = read(fd, out + total, room - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += static_cast<size_t>(n);
    }
    close(fd);
    if (total == 0) {
        SetCodeTextCopy(path.data(), path.size());
        Raise(kIncludeRead);
    }
    out += total;
}

// Reads "#include" with its name from p (just after the word) and appends the
// file; returns the position after the name's closing mark.
const uint8_t *IncludeFile(const uint8_t *p, const uint8_t *end, uint8_t *&out, uint8_t *outEnd,
                           const char *smfFileName) {
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p >= end || (*p != '"' && *p != '<'))
        Raise(kIncludeArgument);
    const uint8_t close = *p == '"' ? '"' : '>';
    const bool fixedFolder = *p == '<';
    const uint8_t *name = ++p;
    for (;; ++p) {
        if (p >= end)
            Raise(kIncludeArgument);
        if (*p == close)
            break;
        // A zero byte would silently cut the file name short.
        if (*p == '\t' || *p == '\n' || *p == '\r' || *p == 0)
            Raise(kIncludeArgument);
    }
    const size_t nameLength = static_cast<size_t>(p - name);
    ++p;
    if (nameLength > kPathLimit)
        Raise(kIncludeArgument);

    std::string path;
    if (fixedFolder)
        path = IncludeFolder();
    else
        IncludeDirectory(smfFileName, path);
    path.append(reinterpret_cast<const char *>(name), nameLength);
    if (path.size() > kPathLimit)
        Raise(kIncludeArgument);

    ReadIncludeFile(path, nameLength, out, outEnd);
    PutMark(out, outEnd, "\r\n");
    Log(" #include \"");
    LogText(ConversionResults.ConvertLog, reinterpret_cast<const char *>(name), nameLength);
    Log("\" ...load!\n");
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// Stage 0x201: gathers included files and "#define" lines of the track block.

long LoadIncludes(const uint8_t *in, uint8_t *out, long length, const char *smfFileName) {
    BeginStage(0, kStageLoadIncludes, -1, -1, kIncludeErr);
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    // Every other byte is only stepped over.
    static constexpr StopBytes stops([](uint8_t c) { return c == '"' || c == '\'' || c == '<' || c == '#'; });
    static constexpr StopBytes quoteStops([](uint8_t c) {
        // The lead bytes of two-byte characters, as IsLeadByte.
        return c == '^' || c == '"' || c == '\'' || (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
    });
    for (;;) {
        if (p < end && (*p == '"' || *p == '\'')) {
            // Names inside quoted texts are text, not commands.
            ++p;
            for (;;) {
                // Other bytes are stepped over one at a time.
                p = quoteStops.Find(p, end);
                if (p >= end || *p == '^') {
                    ErrorState.CodeText = kQuoteCodeText;
                    Raise(kQuoteMessage);
                }
                if (*p == '"' || *p == '\'')
                    break;
                p += (IsLeadByte(*p) && end - p >= 2) ? 2 : 1;
            }
            ++p;
        }
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</include>");
        if (o >= outEnd || p >= end)
            Raise(kIncludeErr);
        if (Matches(p, end, "#include"))
            p = IncludeFile(p + 8, end, o, outEnd, smfFileName);
        if (Matches(p, end, "#define")) {
            // Held as "#define" plus the whole line, so that ExpandDefines finds
            // the same layout for lines of the track block and of included files.
            PutMark(o, outEnd, "#define");
            for (;; ++p) {
                if (p >= end)
                    Raise(kDefineArgument);
                if (*p == '\n' || *p == '\r')
                    break;
                PutText(o, outEnd, *p);
            }
            PutMark(o, outEnd, "\r\n");
        }
        if (p < end)
            ++p;
        if (o < outEnd)
            p = stops.Find(p, end);
    }
}

// ---------------------------------------------------------------------------
// Stage 0x202: comments out, white space shrunk, nested includes refused.

long InitIncludeBuffer(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageInitIncludeBuffer, -1, -1, kIncDefInit);
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    for (;;) {
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</include>"))
            return Finish(out, o, outEnd, "</include>");
        if (o >= outEnd || p >= end)
            Raise(kIncDefInit);
        if (SkipComment(p, end))
            continue;
        if (Matches(p, end, "#include"))
            Raise(kNestedInclude);
        const uint8_t c = *p++;
        if (o > out) {
            const uint8_t prev = o[-1];
            if ((c == '\t' || c == '\n' || c == '\r') && prev == c)
                continue;
            if (prev == ' ' && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
                continue;
        }
        *o++ = c;
    }
}

// ---------------------------------------------------------------------------
// Stage 0x203: definitions and their replacement.

namespace {

struct DefineEntry {
    const uint8_t *Name;
    const uint8_t *Value;
    int32_t NameLength;
    int32_t ValueLength;
};

// Finds, at a position of the track text, the first definition (from a given
// one on, in definition order) whose name starts there.
//
// The names form a trie; one walk along the text meets every name that
// starts at the position. A walk stops once no entry at or after `from` lies
// below it. Deep parts of long names are not walked byte by byte: below
// kWalkDepth every node is also found by its length and hash, and the deepest
// node the text reaches is found by a galloping search over hashes of the
// text (prefix hashes make each probe O(1)); the names met on the way down
// are that node's chain of name-ending ancestors. So a name of thousands of
// bytes that recurs in the text costs no more than a short one. Two
// independent 61-bit hashes make a false match practically impossible, and a
// name found that way is still compared byte by byte.
class DefineIndex {
  public:
    void Build(const std::vector<DefineEntry> &entries) {
        entries_ = &entries;
        nodes_.assign(1, Node{});
        std::fill(std::begin(root_), std::end(root_), -1);
        maxLength_ = 0;
        size_t deepBytes = 1;
        for (const DefineEntry &e : entries) {
            maxLength_ = std::max(maxLength_, e.NameLength);
            if (e.NameLength > kWalkDepth)
                deepBytes += static_cast<size_t>(e.NameLength - kWalkDepth);
        }
        hashed_ = maxLength_ > kWalkDepth;
        slots_.clear();
        if (hashed_) {
            size_t capacity = 16;
            while (capacity < 2 * deepBytes)
                capacity *= 2;
            slots_.assign(capacity, Slot{});
        }

        std::vector<std::pair<int32_t, int32_t>> ends; // node, entry
        ends.reserve(entries.size());
        for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
            int32_t node = 0;
            Key key{0, 0, 0};
            nodes_[0].last = i;
            for (int32_t j = 0; j < entries[i].NameLength; ++j) {
                const uint8_t byte = entries[i].Name[j];
                if (hashed_)
                    key = Extend(key, byte);
                int32_t child = ChildOf(node, byte);
                if (child < 0) {
                    child = AddChild(node, byte);
                    if (hashed_ && key.length > kWalkDepth)
                        Insert(key, child);
                }
                node = child;
                nodes_[node].last = i;
            }
            ends.emplace_back(node, i);
        }

        // Entries per node in definition order (a stable counting sort).
        for (auto &e : ends)
            ++nodes_[e.first].count;
        int32_t offset = 0;
        for (auto &n : nodes_) {
            n.first = offset;
            offset += n.count;
            n.count = 0;
        }
        order_.assign(ends.size(), 0);
        for (auto &e : ends) {
            Node &n = nodes_[e.first];
            order_[n.first + n.count++] = e.second;
        }
        // A parent is always made before its children.
        for (size_t i = 0; i < nodes_.size(); ++i) {
            Node &n = nodes_[i];
            const Node *up = n.parent >= 0 ? &nodes_[n.parent] : nullptr;
            n.nameUp = n.count ? static_cast<int32_t>(i) : (up ? up->nameUp : -1);
            n.chainLast = up ? up->chainLast : -1;
            if (n.count)
                n.chainLast = std::max(n.chainLast, order_[n.first + n.count - 1]);
        }
    }

    // Hashes of every prefix of the text, for the probes below kWalkDepth;
    // needed only when some name is that long.
    void Prepare(const uint8_t *text, const uint8_t *end) {
        text_ = text;
        if (!hashed_)
            return;
        const size_t n = static_cast<size_t>(end - text);
        prefix1_.resize(n + 1);
        prefix2_.resize(n + 1);
        prefix1_[0] = prefix2_[0] = 0;
        for (size_t i = 0; i < n; ++i) {
            prefix1_[i + 1] = AddMod(MulMod(prefix1_[i], kBase1), text[i] + 1u);
            prefix2_[i + 1] = AddMod(MulMod(prefix2_[i], kBase2), text[i] + 1u);
        }
        const size_t powers = static_cast<size_t>(maxLength_) + 1;
        power1_.resize(powers);
        power2_.resize(powers);
        power1_[0] = power2_[0] = 1;
        for (size_t i = 1; i < powers; ++i) {
            power1_[i] = MulMod(power1_[i - 1], kBase1);
            power2_[i] = MulMod(power2_[i - 1], kBase2);
        }
    }

    // The first entry, not before `from`, whose name starts at p; its index or
    // -1, with the name's length.
    int32_t Find(const uint8_t *p, const uint8_t *end, int32_t from, int32_t &nameLength) const {
        int32_t best = -1;
        auto consider = [&](const Node &n) {
            if (!n.count)
                return;
            const int32_t *b = order_.data() + n.first;
            const int32_t *e = b + n.count;
            const int32_t *it = std::lower_bound(b, e, from);
            if (it != e && (best < 0 || *it < best)) {
                best = *it;
                nameLength = n.depth;
            }
        };
        int32_t node = 0;
        for (const uint8_t *q = p;; ++q) {
            const Node &n = nodes_[node];
            if (n.last < from)
                return best;
            consider(n);
            if (q >= end)
                return best;
            if (n.depth == kWalkDepth)
                break;
            node = ChildOf(node, *q);
            if (node < 0)
                return best;
        }

        // Below kWalkDepth: the deepest node the text reaches, by hashes.
        const int32_t limit = static_cast<int32_t>(std::min<long>(maxLength_, end - p));
        const size_t at = static_cast<size_t>(p - text_);
        int32_t reached = kWalkDepth;
        int32_t missing = limit + 1;
        for (int32_t d = 2 * kWalkDepth; d <= limit; d *= 2) {
            const int32_t found = Lookup(Slice(at, d));
            if (found < 0) {
                missing = d;
                break;
            }
            reached = d;
            node = found;
            if (d > limit / 2)
                break;
        }
        while (missing - reached > 1) {
            const int32_t mid = reached + (missing - reached) / 2;
            const int32_t found = Lookup(Slice(at, mid));
            if (found < 0) {
                missing = mid;
            } else {
                reached = mid;
                node = found;
            }
        }
        const int32_t walked = best;
        for (int32_t y = nodes_[node].nameUp;
             y >= 0 && nodes_[y].depth > kWalkDepth && nodes_[y].chainLast >= from;) {
            consider(nodes_[y]);
            y = nodes_[nodes_[y].parent].nameUp;
        }
        if (best != walked && !Matches(p, end, reinterpret_cast<const char *>((*entries_)[best].Name),
                                       static_cast<size_t>(nameLength)))
            return FindByCompare(p, end, from, nameLength);
        return best;
    }

  private:
    static constexpr int32_t kWalkDepth = 32;
    static constexpr uint64_t kMod = (uint64_t{1} << 61) - 1;
    static constexpr uint64_t kBase1 = 0x1f3d5b79a2c4e6f1ULL % kMod;
    static constexpr uint64_t kBase2 = 0x0b8e6c4a29d7f35dULL % kMod;

    struct Key {
        uint64_t h1, h2;
        int32_t length;
    };
    struct Slot {
        uint64_t h1 = 0, h2 = 0;
        int32_t length = -1; // -1: empty slot
        int32_t node = -1;
    };
    struct Node {
        int32_t child = -1;   // first child (not used at the root)
        int32_t sibling = -1; // next child of the same parent
        int32_t parent = -1;
        int32_t depth = 0;
        int32_t last = -1; // last entry whose name passes through here
        int32_t first = 0; // entries ending here: order_[first, first + count)
        int32_t count = 0;
        int32_t nameUp = -1;    // nearest node at or above this one that ends a name
        int32_t chainLast = -1; // last entry ending at or above this node
        uint8_t byte = 0;
    };

    int32_t ChildOf(int32_t node, uint8_t byte) const {
        if (node == 0)
            return root_[byte];
        for (int32_t c = nodes_[node].child; c >= 0; c = nodes_[c].sibling)
            if (nodes_[c].byte == byte)
                return c;
        return -1;
    }
    int32_t AddChild(int32_t node, uint8_t byte) {
        const int32_t c = static_cast<int32_t>(nodes_.size());
        Node n;
        n.byte = byte;
        n.parent = node;
        n.depth = nodes_[node].depth + 1;
        if (node == 0) {
            root_[byte] = c;
        } else {
            n.sibling = nodes_[node].child;
            nodes_[node].child = c;
        }
        nodes_.push_back(n);
        return c;
    }

    static uint64_t MulMod(uint64_t a, uint64_t b) {
        const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
        uint64_t x = static_cast<uint64_t>(r & kMod) + static_cast<uint64_t>(r >> 61);
        while (x >= kMod)
            x -= kMod;
        return x;
    }
    static uint64_t AddMod(uint64_t a, uint64_t b) {
        const uint64_t x = a + b;
        return x >= kMod ? x - kMod : x;
    }
    static Key Extend(const Key &k, uint8_t byte) {
        return Key{AddMod(MulMod(k.h1, kBase1), byte + 1u), AddMod(MulMod(k.h2, kBase2), byte + 1u),
                   k.length + 1};
    }
    // Key of text_[at, at + length).
    Key Slice(size_t at, int32_t length) const {
        const size_t to = at + static_cast<size_t>(length);
        const size_t n = static_cast<size_t>(length);
        return Key{AddMod(prefix1_[to], kMod - MulMod(prefix1_[at], power1_[n])),
                   AddMod(prefix2_[to], kMod - MulMod(prefix2_[at], power2_[n])), length};
    }
    size_t SlotOf(const Key &k) const {
        const uint64_t mixed = k.h1 ^ (k.h2 * 0x9e3779b97f4a7c15ULL) ^ static_cast<uint64_t>(k.length);
        return static_cast<size_t>(mixed & (slots_.size() - 1));
    }
    int32_t Lookup(const Key &k) const {
        for (size_t s = SlotOf(k);; s = (s + 1) & (slots_.size() - 1)) {
            const Slot &slot = slots_[s];
            if (slot.length < 0)
                return -1;
            if (slot.length == k.length && slot.h1 == k.h1 && slot.h2 == k.h2)
                return slot.node;
        }
    }
    void Insert(const Key &k, int32_t node) {
        size_t s = SlotOf(k);
        while (slots_[s].length >= 0)
            s = (s + 1) & (slots_.size() - 1);
        slots_[s] = Slot{k.h1, k.h2, k.length, node};
    }
    // Byte-by-byte search, should two texts ever share both hashes.
    int32_t FindByCompare(const uint8_t *p, const uint8_t *end, int32_t from, int32_t &nameLength) const {
        for (int32_t i = from; i < static_cast<int32_t>(entries_->size()); ++i) {
            const DefineEntry &e = (*entries_)[i];
            if (Matches(p, end, reinterpret_cast<const char *>(e.Name), static_cast<size_t>(e.NameLength))) {
                nameLength = e.NameLength;
                return i;
            }
        }
        return -1;
    }

    const std::vector<DefineEntry> *entries_ = nullptr;
    const uint8_t *text_ = nullptr;
    int32_t maxLength_ = 0;
    bool hashed_ = false;
    std::vector<Node> nodes_;
    int32_t root_[256];
    std::vector<int32_t> order_;
    std::vector<Slot> slots_;
    std::vector<uint64_t> prefix1_, prefix2_;
    std::vector<uint64_t> power1_, power2_;
};

// The bytes at which CopyNumbers takes anything: code bytes, a blank, "$",
// ",", a sign or a digit.
constexpr bool MayTakeNumber(uint8_t c) {
    return c <= 0x0f || c == ' ' || c == '$' || c == ',' || c == '+' || c == '-' || (c >= '0' && c <= '9');
}

inline bool AtIncludeEnd(const uint8_t *p, const uint8_t *end) {
    return p >= end || Matches(p, end, "</include>");
}

// Reads the definitions of the cleaned include text. A line of the track
// block reads "#define#define NAME VALUE\r\n", a line of an included file
// "#define NAME VALUE\r\n": the part up to the first blank is stepped over.
void ReadDefinitions(const uint8_t *d, const uint8_t *end, std::vector<DefineEntry> &entries) {
    entries.clear();
    while (d < end) {
        if (Matches(d, end, "</define>") || Matches(d, end, "</include>"))
            return;
        if (!Matches(d, end, "#define")) {
            ++d;
            continue;
        }
        d += 7;
        // The word before the name, then the name: each runs to a blank, and a
        // line that ends first lacks an argument. The value runs to the line end
        // and may hold no blank. None of them runs past the include text.
        const uint8_t *name = nullptr;
        for (int part = 0; part < 2; ++part) {
            if (part == 1)
                name = d;
            for (;; ++d) {
                if (AtIncludeEnd(d, end))
                    Raise(kDefineTooFew);
                if (*d == ' ')
                    break;
                if (d + 1 < end && d[1] == '\r')
                    Raise(kDefineTooFew);
            }
            if (part == 0)
                ++d;
        }
        const uint8_t *nameEnd = d++;
        const uint8_t *value = d;
        for (;; ++d) {
            if (AtIncludeEnd(d, end))
                Raise(kDefineTooFew);
            if (*d == '\r')
                break;
            if (d + 1 < end && d[1] == ' ')
                Raise(kDefineTooMany);
        }
        if (static_cast<int>(entries.size()) >= kDefineLimit)
            Raise(kDefineTableFull);
        entries.push_back(
            DefineEntry{name, value, static_cast<int32_t>(nameEnd - name), static_cast<int32_t>(d - value)});
        ++d;
    }
}

} // namespace

long ExpandDefines(const uint8_t *in, uint8_t *out, long length, const uint8_t *defines, long defineLength) {
    BeginStage(0, kStageExpandDefines, -1, -1, kDefineErr);
    // Kept between runs so that their memory is reused.
    static std::vector<DefineEntry> entries;
    static DefineIndex index;
    ReadDefinitions(defines, EndOf(defines, defineLength), entries);
    index.Build(entries);
    const int32_t count = static_cast<int32_t>(entries.size());

    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    if (count > 0)
        index.Prepare(in, end);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    if (count == 0) {
        // Nothing to replace: the text is copied as it is, up to "</mtrk>"
        // outside quoted texts. The number runs the loop below copies whole hold
        // no quote and no "<", so they are copied with the rest.
        static constexpr StopBytes stops([](uint8_t c) { return c == '"' || c == '\'' || c == '<'; });
        for (;;) {
            CopyRun(stops, p, end, o, outEnd);
            CopyQuoted(p, end, o, outEnd);
            if (Matches(p, end, "</mtrk>"))
                return Finish(out, o, outEnd, "</mtrk>");
            if (o >= outEnd || p >= end)
                Raise(kDefineErr);
            *o++ = *p++;
        }
    }
    // A byte that starts no name, no number run and no quoted text or
    // "</mtrk>" is only copied by the loop below. An empty name starts
    // everywhere: then every byte is looked at.
    bool startsName[256] = {};
    bool emptyName = false;
    for (const DefineEntry &e : entries) {
        if (e.NameLength == 0)
            emptyName = true;
        else
            startsName[e.Name[0]] = true;
    }
    const StopBytes stops([&](uint8_t c) {
        return emptyName || startsName[c] || c == '"' || c == '\'' || c == '<' || MayTakeNumber(c);
    });
    for (;;) {
        CopyRun(stops, p, end, o, outEnd);
        CopyNumbers(p, end, o, outEnd);
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kDefineErr);
        // Every entry is tried once, in definition order, each at the position
        // the previous replacements reached; a value is not searched again.
        for (int32_t from = 0; from < count;) {
            int32_t nameLength = 0;
            const int32_t i = index.Find(p, end, from, nameLength);
            if (i < 0)
                break;
            p += nameLength;
            PutBytes(o, outEnd, entries[i].Value, static_cast<size_t>(entries[i].ValueLength));
            from = i + 1;
        }
        if (p >= end)
            Raise(kDefineErr);
        PutText(o, outEnd, *p++);
    }
}

// ---------------------------------------------------------------------------
// Stage 0x204: blanks and control characters out, one blank kept after a
// capital letter, full-width blanks to blanks.

long ConvertEscapes(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageConvertEscapes, -1, -1, kEscapeErr);
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    auto fullWidthBlank = [&](const uint8_t *q) { return end - q >= 2 && q[0] == 0x81 && q[1] == 0x40; };
    // What the loop below does with a byte on its own: blanks and control
    // characters are dropped, a capital letter, "\x81", a quote or "<" goes to
    // the full rule, everything else is copied.
    enum : uint8_t { kDrop = 0, kCopy = 1, kRule = 2 };
    static constexpr auto action = [] {
        std::array<uint8_t, 256> a{};
        for (int c = 0; c < 256; ++c)
            a[c] = c <= 0x20                                                                  ? kDrop
                   : (c >= 'A' && c <= 'Z') || c == 0x81 || c == '"' || c == '\'' || c == '<' ? kRule
                                                                                              : kCopy;
        return a;
    }();
    for (;;) {
        // Dropped and copied bytes without the full rule. Every byte is stored
        // and the output steps on only for a copied one. The output never grows
        // faster than the input is read, so neither bound can be passed before
        // `stop`. Local cursors, so that the compiler keeps them in registers.
        const uint8_t *q = p;
        uint8_t *w = o;
        const uint8_t *const stop = q + std::min(end - q, outEnd - w);
        while (stop - q >= 4) {
            const uint8_t c0 = q[0], c1 = q[1], c2 = q[2], c3 = q[3];
            const uint8_t a0 = action[c0], a1 = action[c1], a2 = action[c2], a3 = action[c3];
            if ((a0 | a1 | a2 | a3) & kRule)
                break;
            *w = c0;
            w += a0;
            *w = c1;
            w += a1;
            *w = c2;
            w += a2;
            *w = c3;
            w += a3;
            q += 4;
        }
        while (q < stop) {
            const uint8_t c = *q;
            const uint8_t a = action[c];
            if (a == kRule)
                break;
            *w = c;
            w += a;
            ++q;
        }
        p = q;
        o = w;
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kEscapeErr);
        const uint8_t c = *p;
        if (c <= 0x20) {
            ++p;
        } else if (c >= 'A' && c <= 'Z') {
            *o++ = c;
            ++p;
            if (p < end && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t' || *p == 0)) {
                PutText(o, outEnd, ' ');
                ++p;
            } else if (fullWidthBlank(p)) {
                PutText(o, outEnd, ' ');
                p += 2;
            }
        } else if (fullWidthBlank(p)) {
            *o++ = ' ';
            p += 2;
        } else {
            *o++ = c;
            ++p;
        }
    }
}

// ---------------------------------------------------------------------------
// Stage 0x205: the channel end mark "//" before every channel tag and before
// "</mtrk>".

long MarkChannelEnds(const uint8_t *in, uint8_t *out, long length) {
    BeginStage(0, kStageMarkChannelEnds, -1, -1, kMtrkEndErr);
    const uint8_t *p = in;
    const uint8_t *const end = EndOf(in, length);
    uint8_t *o = out;
    uint8_t *const outEnd = out + kBufferSize;
    // Every other byte is copied as it is.
    static constexpr StopBytes stops([](uint8_t c) { return c == '"' || c == '\'' || c == '<'; });
    for (;;) {
        CopyRun(stops, p, end, o, outEnd);
        CopyQuoted(p, end, o, outEnd);
        if (Matches(p, end, "</mtrk>"))
            return Finish(out, o, outEnd, "//</mtrk>");
        if (o >= outEnd || p >= end)
            Raise(kMtrkEndErr);
        const int k = ChannelTagAt(p, end);
        if (k >= 0) {
            PutMark(o, outEnd, "//");
            PutBytes(o, outEnd, ChannelTag[k].Text, static_cast<size_t>(ChannelTag[k].Length));
            p += ChannelTag[k].Length;
            continue;
        }
        *o++ = *p++;
    }
}

// ---------------------------------------------------------------------------
// Stage 0x206: tracks per channel and in all.

int32_t CountTracks(const uint8_t *in, long length) {
    BeginStage(0, kStageCountTracks, -1, -1, kNoTrack);
    for (int k = 0; k < kChannelTags; ++k) {
        ChannelTag[k].Start = nullptr;
        ChannelTag[k].TrackCount = 0;
    }
    // A block of a tag holds the "=" from the tag to the next "//". One pass
    // over the text: the "=" seen so far are counted, and for each tag met
    // since the last "//" its earliest occurrence is kept (the one with the
    // most "=" after it), settled when the next "//" or the end comes.
    const uint8_t *const end = EndOf(in, length);
    int32_t pendingAt[kChannelTags];
    int pending[kChannelTags];
    int pendingCount = 0;
    std::fill(std::begin(pendingAt), std::end(pendingAt), -1);
    int32_t equals = 0;
    auto settle = [&] {
        for (int i = 0; i < pendingCount; ++i) {
            const int k = pending[i];
            ChannelTag[k].TrackCount = std::max(ChannelTag[k].TrackCount, equals - pendingAt[k]);
            pendingAt[k] = -1;
        }
        pendingCount = 0;
    };
    static constexpr StopBytes stops([](uint8_t c) { return c == '=' || c == '/' || c == '<'; });
    for (const uint8_t *p = stops.Find(in, end); p < end; p = stops.Find(p + 1, end)) {
        if (*p == '=') {
            ++equals;
        } else if (*p == '/') {
            if (end - p >= 2 && p[1] == '/')
                settle();
        } else if (*p == '<') {
            const int k = ChannelTagAt(p, end);
            if (k >= 0 && pendingAt[k] < 0) {
                pendingAt[k] = equals;
                pending[pendingCount++] = k;
            }
        }
    }
    settle();

    int32_t total = 0;
    for (int k = 0; k < kChannelTags; ++k) {
        const int32_t count = ChannelTag[k].TrackCount;
        if (count == 0)
            continue;
        Log(" ch.");
        LogNumber(k);
        Log(" track = ");
        LogNumber(count);
        Log("\n");
        total += count;
    }
    Log(" total track = ");
    LogNumber(total);
    Log("\n");
    if (total == 0)
        Raise(kNoTrack);
    ConversionResults.TotalTrack = total;
    return total;
}

} // namespace rendix
