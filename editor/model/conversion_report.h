#pragma once
// What the last build of a page left behind: the converter's log and track summary, the length of
// the SMF data it wrote and the library's error state. The build fills it; the conversion-log and
// return-value windows show it.

#include <QByteArray>
#include <string>

namespace vexmora::editor {

struct ConversionReport {
    std::string log;
    std::string trackSummary;
    int dataLength = 0; // bytes of SMF data written; 0 when nothing was converted
    int errorKind = 0, errorStage = 0, errorChannel = 0, errorTrack = 0, errorPhrase = 0;
    // Copies of the library's texts, taken at once: the library's own storage changes with its
    // next conversion. Null stays empty.
    QByteArray errorMessage, errorCode;
    bool hasErrorMessage = false;
    // Whether the last build left an SMF file that F8 may play (a write error does not).
    bool succeeded = false;
};

} // namespace vexmora::editor
