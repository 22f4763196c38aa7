// The course of one conversion: the stages in their order over the seven work
// buffers, the file, and the three calls that convert.
#include "driver.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core.h"
#include "flavour.h"
#include "stages.h"
#include "whole_file.h"

// Under AddressSanitizer the slack in front of each buffer is marked as
// unusable, so even a one-byte run before a buffer is reported.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RENDIX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RENDIX_ASAN 1
#endif
#ifdef RENDIX_ASAN
#include <sanitizer/asan_interface.h>
#define RENDIX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RENDIX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RENDIX_POISON(p, n) ((void)(p), (void)(n))
#define RENDIX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rendix {

namespace {

// The work buffers come straight from anonymous system memory: it arrives
// zero-filled page by page as it is first touched, so a short document pays
// for the few pages it uses instead of clearing seven megabytes. Each buffer (kBufferSize usable bytes and
// its zero guard) ends flush against a page that cannot be touched, and another such page lies before it, so
// a run past either end stops at once instead of damaging memory.
struct BufferLayout {
    size_t page;
    size_t mapped; // whole mapping, both fences included
    size_t offset; // first usable byte from the mapping's start
};
const BufferLayout &Layout() {
    static const BufferLayout layout = [] {
        long pageSize = sysconf(_SC_PAGESIZE);
        const size_t page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
        const size_t body = static_cast<size_t>(kBufferSize + kBufferGuard);
        const size_t rounded = (body + page - 1) / page * page;
        return BufferLayout{page, rounded + 2 * page, page + rounded - body};
    }();
    return layout;
}

struct BufferFree {
    void operator()(uint8_t *p) const {
        const BufferLayout &l = Layout();
        uint8_t *base = p - l.offset;
        // The slack before the buffer was fenced off for the address checker.
        RENDIX_UNPOISON(base + l.page, l.offset - l.page);
        munmap(base, l.mapped);
    }
};
using Buffer = std::unique_ptr<uint8_t, BufferFree>;

// Zero-filled, with a guard behind the kBufferSize usable bytes.
Buffer AllocateBuffer() {
    const BufferLayout &l = Layout();
    void *m = mmap(nullptr, l.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    auto *base = static_cast<uint8_t *>(m);
    if (mprotect(base, l.page, PROT_NONE) != 0 ||
        mprotect(base + l.mapped - l.page, l.page, PROT_NONE) != 0) {
        munmap(base, l.mapped);
        throw std::bad_alloc();
    }
    RENDIX_POISON(base + l.page, l.offset - l.page);
    return Buffer(base + l.offset);
}

// The seven work buffers. They are made once and kept for the library's
// lifetime: mapping and unmapping seven megabytes per call cost far more
// than a small conversion itself. What an earlier call left in them is never
// read, because every stage reads only the text the stage before it wrote.
struct WorkBuffers {
    Buffer source = AllocateBuffer();
    Buffer include = AllocateBuffer();
    Buffer define = AllocateBuffer();
    Buffer stageA = AllocateBuffer();
    Buffer stageB = AllocateBuffer();
    Buffer channel = AllocateBuffer();
    Buffer smf = AllocateBuffer();
};

// Made at the first call; when memory is short then, that call fails with
// the memory message and the next one tries again.
WorkBuffers &Buffers() {
    static WorkBuffers buffers;
    return buffers;
}

// Bytes from p to the end of a text of n bytes that starts at base.
long Remaining(const uint8_t *base, long n, const uint8_t *p) {
    long r = n - (p - base);
    return r > 0 ? r : 0;
}

struct FrontResult {
    long headerLength;  // m: the MThd bytes
    long markedLength;  // length returned by MarkChannelEnds
    int32_t trackTotal; // result of CountTracks
};

// Steps 3 to 5 up to CountTracks, shared by X_Convert and X_MaxTrack.
FrontResult RunFront(const char *smfFileName, const uint8_t *mml, long mmlLength, WorkBuffers &b,
                     uint8_t *&smfCursor) {
    uint8_t *source = b.source.get();
    long n = RemoveComments(mml, source, mmlLength);
    n = CheckTags(source, n);

    const uint8_t *mthd = TagTable[kTagMthd].Found;
    smfCursor = b.smf.get();
    long m = ConvertMThd(mthd, smfCursor, Remaining(source, n, mthd));
    Log(" ...data check!\n");

    // The bound k = n - m handed to the track stages can lie past the end of
    // the text; none of them may read beyond it.
    const uint8_t *mtrk = TagTable[kTagMtrk].Found;
    long k = std::min(n - m, Remaining(source, n, mtrk));
    if (k < 0)
        k = 0;
    long len = LoadIncludes(mtrk, b.include.get(), k, smfFileName);
    len = InitIncludeBuffer(b.include.get(), b.define.get(), len);
    len = ExpandDefines(mtrk, b.stageA.get(), k, b.define.get(), len);
    len = ConvertEscapes(b.stageA.get(), b.stageB.get(), len);
    len = MarkChannelEnds(b.stageB.get(), b.stageA.get(), len);
    int32_t tracks = CountTracks(b.stageA.get(), len);
    return {m, len, tracks};
}

// One channel block through the channel stages, the interpreter and the
// chunk writer; returns the bytes appended to the image.
long ConvertChannel(const ChannelTagEntry &tag, long bound, WorkBuffers &b, uint8_t *&smfCursor) {
    uint8_t *A = b.stageA.get();
    uint8_t *B = b.stageB.get();
    long len = InitCodes(tag.Start, A, bound);
    len = ConvertWordCodes(A, B, len);
    len = ConvertKanaNotes(B, A, len);
    len = ExpandLoops(A, B, len);
    len = ConvertLabels(B, A, len);
    len = OptimizeSigns(A, B, len);
    len = InitNotes(B, A, len);
    len = ConvertNoteCodes(A, B, len);
    len = ConvertPortamento(B, A, len);
    len = ConvertNotes(A, B, len);
    len = ConvertNoteData(B, A, len);
    len = ConvertNoteOffTime(A, B, len);
    len = OptimizeNotes(B, A, len);
    len = ConvertNoteCommas(A, B, len);
    len = ConvertNumbers(B, A, len);
    len = ConvertCodes(static_cast<uint8_t>(tag.MidiChannel), A, B, len);
    len = MakeRunningStatus(B, A, len);
    return WriteMTrk(A, smfCursor, b.smf.get(), len);
}

const char *NonNull(const char *s) { return s ? s : ""; }

} // namespace

void ResetConversion() {
    ResetConversionState();
    ErrorState = ErrorStateRecord{};
    ConversionResults.ConvertLog.clear();
    ConversionResults.TrackData.clear();
    ConversionResults.ErrorLog.clear();
    ConversionResults.DataLength = 0;
}

namespace {

// Writes all bytes to fd; false on any failed or short write.
bool WriteAll(int fd, const uint8_t *data, long length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= n;
    }
    return true;
}

// A device or a pipe has no old content to keep and cannot be replaced by a rename (that would put
// an ordinary file where the device node was): it takes the bytes where it is.
long WriteToDevice(const char *fileName, const uint8_t *data, long length) {
    const int fd = ::open(fileName, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        Raise("file write open err!");
    const bool ok = length > 0 && WriteAll(fd, data, length);
    if (::close(fd) != 0 || !ok)
        Raise("file write data err!");
    return length;
}

} // namespace

// The file goes through the kit's one writer: written beside its final name (without a name until
// then, where the file system allows it) and renamed over the old one once every byte is on disk, so
// a full disk, a failed write or a killed conversion leaves the previous SMF file exactly as it was.
// Where no file can be made beside it (a read-only folder, no inodes left) an existing file is
// written in place, only once the room for every byte is taken, and its old bytes are put back when
// a write fails. A file its user may not write is left alone, though its folder would take a new one.
long WriteSmfFile(const char *fileName, const uint8_t *data, long length) {
    if (fileName == nullptr || fileName[0] == 0 || fileName[0] == ' ')
        return 0;
    struct stat info;
    const bool exists = ::stat(fileName, &info) == 0;
    if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return WriteToDevice(fileName, data, length);
    // What the system would refuse to open for writing (a write-protected file, one of another user)
    // is not replaced by a rename either; a link is judged by the file it names.
    if (exists && S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, fileName, W_OK, AT_EACCESS) != 0)
        Raise("file write open err!");
    if (length <= 0)
        Raise("file write data err!"); // no byte could be written
    using rendix_wholefile::Step;
    const rendix_wholefile::Outcome out = rendix_wholefile::writeWholeFile(
        rendix_wholefile::FileOperations::system(), fileName, data, static_cast<size_t>(length),
        rendix_wholefile::InPlace::WhenNoFileBeside);
    if (out.error == 0)
        return length;
    // Nothing could be opened to write into: neither a new file beside it nor the file itself.
    if (out.step == Step::LookingUp || out.step == Step::IsFolder || out.step == Step::Creating ||
        out.step == Step::OpeningInPlace)
        Raise("file write open err!");
    Raise("file write data err!");
}

int Convert(const char *smfFileName, const char *mmlText, long mmlLength, std::string &log) {
    smfFileName = NonNull(smfFileName);
    if (mmlText == nullptr)
        mmlLength = 0;
    log.clear();
    WorkBuffers &b = Buffers();
    long result = 0;
    try {
        ResetConversion();
        Log(kLogBanner);
        Log("File \"");
        Log(smfFileName);
        Log("\"\n");
        uint8_t *smfCursor = nullptr;
        FrontResult front =
            RunFront(smfFileName, reinterpret_cast<const uint8_t *>(mmlText), mmlLength, b, smfCursor);
        long len = front.markedLength;
        len = ChangeLabels(b.stageA.get(), b.stageB.get(), len);
        len = CopyPhrases(b.stageB.get(), b.stageA.get(), len);
        len = MergeTracks(b.stageA.get(), b.stageB.get(), len);
        len = MergeSpaces(b.stageB.get(), b.channel.get(), len);
        const long L = SplitChannels(b.channel.get(), len);

        Log(" ...convert start!\n");
        long total = front.headerLength;
        ErrorState.Channel = 0;
        for (int i = 0; ChannelTag[i].Text != nullptr; ++i, ++ErrorState.Channel) {
            const ChannelTagEntry &tag = ChannelTag[i];
            if (tag.Start == nullptr)
                continue;
            Log(" ch.");
            LogNumber(ErrorState.Channel);
            Log(" convert ");
            ResetChannel();
            total += ConvertChannel(tag, Remaining(b.channel.get(), L, tag.Start), b, smfCursor);
            Log("ok!\n");
        }
        ErrorState.Stage = 0;
        ConversionResults.DataLength = static_cast<int32_t>(total);
        result = WriteSmfFile(smfFileName, b.smf.get(), total);
        Log("SaveFileLength ");
        LogNumber(ConversionResults.DataLength);
        Log("Byte");
    } catch (const StageFailure &failure) {
        ErrorReport(failure.message);
        result = 0;
    }
    log = result != 0 ? ConversionResults.ConvertLog : ConversionResults.ErrorLog;
    return static_cast<int>(result);
}

int MaxTrack(const char *smfFileName, const char *mmlText, long mmlLength, std::string &log) {
    smfFileName = NonNull(smfFileName);
    if (mmlText == nullptr)
        mmlLength = 0;
    log.clear();
    WorkBuffers &b = Buffers();
    int result = 0;
    bool failed = false;
    try {
        ResetConversion();
        Log("\x81\xf4\x81\xf3\x81\xf2 CONVERTER MAX-TRACK DATA \x81\xf2\x81\xf3\x81\xf4\n");
        Log("   File \"");
        Log(smfFileName);
        Log("\"\n");
        uint8_t *smfCursor = nullptr;
        FrontResult front =
            RunFront(smfFileName, reinterpret_cast<const uint8_t *>(mmlText), mmlLength, b, smfCursor);
        result = front.trackTotal;
        Log("ok!\n");
        ErrorState.Stage = 0;
        ConversionResults.DataLength = static_cast<int32_t>(front.headerLength + front.markedLength);
    } catch (const StageFailure &failure) {
        ErrorReport(failure.message);
        result = 0;
        failed = true;
    }
    log = failed ? ConversionResults.ErrorLog : ConversionResults.ConvertLog;
    return result;
}

int MmlTime(const char *fragment, std::string &out) {
    out.clear();
    fragment = NonNull(fragment);
    static const char head[] =
        "<smf>\n<mthd> \"MThd\" $00$00$00$06 $00$01 $00$01 $01$E0 </mthd>\n<mtrk>\n < 1>=";
    static const char tail[] = "\n</mtrk>\n</smf>\n";
    const size_t fragmentLength = std::strlen(fragment);
    const size_t total = sizeof head - 1 + fragmentLength + sizeof tail; // with the zero
    if (total > static_cast<size_t>(kBufferSize)) {
        // The wrapped document must fit one page; a longer fragment is refused.
        ResetConversion();
        ErrorReport("buff over err!");
        out = ConversionResults.ErrorLog;
        return 0;
    }
    static Buffer buffer = AllocateBuffer();
    char *text = reinterpret_cast<char *>(buffer.get());
    std::memcpy(text, head, sizeof head - 1);
    std::memcpy(text + sizeof head - 1, fragment, fragmentLength);
    std::memcpy(text + sizeof head - 1 + fragmentLength, tail, sizeof tail);
    std::string log;
    Convert("", text, static_cast<long>(total), log);
    out = log;
    return ChannelTrackData[1].TotalTicks[0];
}

} // namespace rendix
