// Error state, the raise helpers and the three result texts.
#include <cstring>

#include "core.h"
#include "stages.h"

namespace rendix {

ErrorStateRecord ErrorState{};
ConversionResultsRecord ConversionResults{};
// Stays in force until the next BeginStage, so a RaiseLimit before any stage has begun reports
// this default text.
const char *LimitMessage = "code err!";

namespace {
// Storage for a code text that must outlive the stage that failed.
char codeTextStorage[1024];
} // namespace

// Every failure leaves the stage by throwing, so the caller that catches StageFailure gets the
// message and the stage's output is left as it was when the throw happened.
void Raise(const char *message) { throw StageFailure{message}; }

void RaiseLimit() { Raise(LimitMessage); }

// Records where the conversion is for ErrorReport. Only Kind 1 makes the report print channel,
// track and phrase, and Channel is not set here.
void BeginStage(int32_t kind, int32_t stage, int32_t track, int32_t phrase, const char *limitMessage) {
    ErrorState.Kind = kind;
    ErrorState.Stage = stage;
    ErrorState.Track = track;
    ErrorState.Phrase = phrase;
    LimitMessage = limitMessage;
}

// Cuts the text to 1023 bytes and ends it with a zero. The storage is shared, so each call
// replaces the text of the call before.
void SetCodeTextCopy(const char *text, size_t length) {
    if (length >= sizeof codeTextStorage)
        length = sizeof codeTextStorage - 1;
    std::memcpy(codeTextStorage, text, length);
    codeTextStorage[length] = 0;
    ErrorState.CodeText = codeTextStorage;
}

void LogText(std::string &log, const char *text) {
    if (text)
        log.append(text);
}

void LogText(std::string &log, const char *text, size_t length) { log.append(text, length); }

// Printed as unsigned: -1 is logged as 4294967295.
void LogNumber(std::string &log, int32_t v) { log.append(std::to_string(static_cast<uint32_t>(v))); }

// Writes the low byte as a character, then the whole value in lowercase hex without leading zeros:
// 0x41 gives "A ($41)". Eight digits cover a 32-bit value, so the buffer is never overrun.
void LogCode(std::string &log, int32_t v) {
    static const char hex[] = "0123456789abcdef";
    log.push_back(static_cast<char>(v & 0xff));
    log.append(" ($");
    uint32_t u = static_cast<uint32_t>(v);
    char digits[8];
    int n = 0;
    do {
        digits[n++] = hex[u & 0xf];
        u >>= 4;
    } while (u != 0);
    while (n > 0)
        log.push_back(digits[--n]);
    log.push_back(')');
}

void ErrorReport(const char *message) {
    std::string &s = ConversionResults.ErrorLog;
    ErrorState.Message = message;
    LogText(s, "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n");
    LogText(s, " \xa5Message: ");
    LogText(s, message);
    LogText(s, "\n");
    if (ErrorState.Kind == 1) {
        LogText(s, " \xa5"
                   "Channel: ");
        LogNumber(s, ErrorState.Channel);
        LogText(s, "\n \xa5Track  : ");
        LogNumber(s, ErrorState.Track);
        LogText(s, "\n \xa5Phrase : ");
        LogNumber(s, ErrorState.Phrase);
        LogText(s, "\n");
    }
    // Only one code line is printed, chosen in this order: number, then text, then character.
    if (ErrorState.CodeNumber != 0) {
        LogText(s, " \xa5"
                   "Code   : ");
        LogCode(s, ErrorState.CodeNumber);
    } else if (ErrorState.CodeText != nullptr) {
        LogText(s, " \xa5"
                   "Code   : ");
        LogText(s, ErrorState.CodeText);
    } else if (ErrorState.CodeChar != 0) {
        LogText(s, " \xa5"
                   "Code   : ");
        // The byte is sign-extended first, so 0x90 is shown as "($ffffff90)".
        LogCode(s, static_cast<int8_t>(ErrorState.CodeChar));
    }
    LogText(s, "\n");
}

// Appends to the log, so repeated calls add to the text already there. Returns the data length, or
// 0 after the failure line when no data was made.
int32_t TrackDataReport() {
    std::string &s = ConversionResults.TrackData;
    LogText(s, "--- CONVERTER TRACK-DATA ---\n");
    if (ConversionResults.DataLength == 0) {
        LogText(s, " \xa5\x83\x66\x81\x5b\x83\x5e\x8d\xec\x90\xac\x82\xc9\x8e\xb8\x94\x73"
                   "\x82\xb5\x82\xdc\x82\xb5\x82\xbd!\n");
        return 0;
    }
    for (const ChannelTrackEntry &e : ChannelTrackData) {
        if (e.TrackCount == 0)
            continue;
        LogText(s, "Ch.");
        LogNumber(s, e.ChannelTag);
        LogText(s, "\n");
        // Counts above kTrackSlots are clamped so the per-track arrays are never read past their
        // end.
        int slots = e.TrackCount < kTrackSlots ? e.TrackCount : kTrackSlots;
        for (int i = 0; i < slots; ++i) {
            LogText(s, " Track");
            LogNumber(s, e.TrackNo[i]);
            LogText(s, " Phrase");
            LogNumber(s, e.PhraseCount[i]);
            LogText(s, " Devision");
            LogNumber(s, e.Division[i]);
            LogText(s, " Total");
            LogNumber(s, e.TotalTicks[i]);
            LogText(s, "\n");
        }
    }
    LogText(s, "TotalTrack ");
    LogNumber(s, ConversionResults.TotalTrack);
    LogText(s, "\nDataLength ");
    LogNumber(s, ConversionResults.DataLength);
    LogText(s, "Byte");
    return ConversionResults.DataLength;
}

} // namespace rendix
