// The seven exported functions. Each one is a wall: whatever fails inside a
// conversion, also an allocation, becomes a result of 0 and an error report;
// nothing is thrown across the library boundary.
#include <cstring>
#include <new>
#include <string>

#include "core.h"
#include "driver.h"
#include "flavour.h"
#include "rendix.h"
#include "stages.h"

// C linkage keeps the export names unmangled, and default visibility keeps them exported even when
// the library is built with hidden symbols.
#define RENDIX_API extern "C" __attribute__((visibility("default")))

namespace {

using namespace rendix;

// Reports a failure that no stage raised (memory, or anything unforeseen).
int Fail(const char *message, std::string *log) {
    // The conversion state is reset before reporting, so the log holds just this message. If the
    // reset or the report throws in turn, the caller gets an empty log instead of an exception,
    // and the result stays 0.
    try {
        ResetConversion();
        ErrorReport(message);
        if (log)
            *log = ConversionResults.ErrorLog;
    } catch (...) {
        if (log)
            log->clear();
    }
    return 0;
}

// A normal return passes the call's value through unchanged. An allocation failure and any other
// exception both become Fail's result of 0, with a different message.
template <typename Call> int Guard(std::string *log, Call call) {
    try {
        return call();
    } catch (const std::bad_alloc &) {
        return Fail("memory alloc err!", log);
    } catch (...) {
        return Fail("convert err!", log);
    }
}

// Lives at namespace scope so the pointer ErrHandle hands out stays valid after it returns. It
// holds the low byte of the code number and a terminator.
char errHandleCode[2];

} // namespace

// Either pointer may be null and is then skipped. Each text is copied by sizeof, so its
// terminating zero comes too and the caller's buffer must hold all of it.
RENDIX_API int RENDIX_EXPORT(Version)(char *versionText, char *secondText) {
    if (versionText)
        std::memcpy(versionText, kVersionText, sizeof kVersionText);
    if (secondText)
        std::memcpy(secondText, kSecondVersionText, sizeof kSecondVersionText);
    return 0;
}

RENDIX_API int RENDIX_EXPORT(DllCheck)(char *tag) {
    if (tag)
        std::memcpy(tag, kFlavourTag, sizeof kFlavourTag);
    return 0;
}

// The same log reference reaches both the call and Guard, so on failure Guard overwrites whatever
// the call had written with the error log.
RENDIX_API int RENDIX_EXPORT(Convert)(char *smfFileName, char *mmlText, long mmlLength, std::string &log) {
    return Guard(&log, [&] { return Convert(smfFileName, mmlText, mmlLength, log); });
}

RENDIX_API int RENDIX_EXPORT(MMLTime)(char *fragment, std::string &out) {
    return Guard(&out, [&] { return MmlTime(fragment, out); });
}

RENDIX_API int RENDIX_EXPORT(TotalTime)(std::string &report) {
    // No log is given here, so on failure the report keeps its old contents and only 0 comes back.
    return Guard(nullptr, [&] {
        // Each call hands out one fresh report of the last conversion.
        ConversionResults.TrackData.clear();
        int32_t result = TrackDataReport();
        report = ConversionResults.TrackData;
        return static_cast<int>(result);
    });
}

// Reads the last error state without Guard. The code is chosen in order: a nonzero code number as
// a one-byte text, else the code text, else the code character. When none is set, code is left as
// the caller passed it. The result is the data length, not a status.
RENDIX_API int RENDIX_EXPORT(ErrHandle)(int &kind, int &stage, char *&message, int &channel, int &track,
                                        int &phrase, char *&code) {
    const ErrorStateRecord &e = ErrorState;
    kind = e.Kind;
    stage = e.Stage;
    message = const_cast<char *>(e.Message);
    channel = e.Channel;
    track = e.Track;
    phrase = e.Phrase;
    // Only the low byte of the code number survives; 0x141 becomes 0x41.
    errHandleCode[0] = static_cast<char>(e.CodeNumber & 0xff);
    errHandleCode[1] = 0;
    static char codeChar[2];
    if (e.CodeNumber != 0) {
        code = errHandleCode;
    } else if (e.CodeText != nullptr) {
        code = const_cast<char *>(e.CodeText);
    } else if (e.CodeChar != 0) {
        codeChar[0] = e.CodeChar;
        codeChar[1] = 0;
        code = codeChar;
    }
    return ConversionResults.DataLength;
}

RENDIX_API int RENDIX_EXPORT(MaxTrack)(char *smfFileName, char *mmlText, long mmlLength, std::string &log) {
    return Guard(&log, [&] { return MaxTrack(smfFileName, mmlText, mmlLength, log); });
}
