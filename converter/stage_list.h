// The converter's stages by their codes (ErrorState.Stage), in the order of the codes. This one
// list makes the library's StageCode names and is what the editor's error-code table walks, so the
// two cannot drift apart. Plain data, header-only: including it pulls in nothing of the library.
#pragma once

#include <cstddef>
#include <cstdint>

// X(name, code): name is the StageCode's name without its "kStage" prefix.
#define RENDIX_STAGE_LIST(X)                                                                                 \
    X(CheckTags, 0x100)                                                                                      \
    X(SplitChannels, 0x101)                                                                                  \
    X(RemoveComments, 0x200)                                                                                 \
    X(LoadIncludes, 0x201)                                                                                   \
    X(InitIncludeBuffer, 0x202)                                                                              \
    X(ExpandDefines, 0x203)                                                                                  \
    X(ConvertEscapes, 0x204)                                                                                 \
    X(MarkChannelEnds, 0x205)                                                                                \
    X(CountTracks, 0x206)                                                                                    \
    X(ChangeLabels, 0x207)                                                                                   \
    X(CopyPhrases, 0x208)                                                                                    \
    X(MergeTracks, 0x209)                                                                                    \
    X(MergeSpaces, 0x20a)                                                                                    \
    X(ConvertMThd, 0x300)                                                                                    \
    X(InitCodes, 0x301)                                                                                      \
    X(ConvertWordCodes, 0x302)                                                                               \
    X(ConvertKanaNotes, 0x303)                                                                               \
    X(ExpandLoops, 0x304)                                                                                    \
    X(ConvertLabels, 0x305)                                                                                  \
    X(OptimizeSigns, 0x307)                                                                                  \
    X(InitNotes, 0x308)                                                                                      \
    X(ConvertNoteCodes, 0x309)                                                                               \
    X(ConvertPortamento, 0x30a)                                                                              \
    X(ConvertNotes, 0x30b)                                                                                   \
    X(ConvertNoteData, 0x30c)                                                                                \
    X(ConvertNoteOffTime, 0x30d)                                                                             \
    X(OptimizeNotes, 0x30e)                                                                                  \
    X(ConvertNoteCommas, 0x30f)                                                                              \
    X(ConvertNumbers, 0x310)                                                                                 \
    X(ConvertCodes, 0x400)                                                                                   \
    X(MakeRunningStatus, 0x401)                                                                              \
    X(WriteMTrk, 0x402)

namespace rendix {

// Stage codes (ErrorState.Stage); kStageNone after success and after a failed file write.
enum StageCode : int32_t {
    kStageNone = 0x000,
#define RENDIX_STAGE_ENUM(name, code) kStage##name = code,
    RENDIX_STAGE_LIST(RENDIX_STAGE_ENUM)
#undef RENDIX_STAGE_ENUM
};

struct StageEntry {
    StageCode code;
    const char *name; // the stage function's name
};

// Every stage, in the order of the codes.
inline constexpr StageEntry kStageList[] = {
#define RENDIX_STAGE_ENTRY(name, code) {kStage##name, #name},
    RENDIX_STAGE_LIST(RENDIX_STAGE_ENTRY)
#undef RENDIX_STAGE_ENTRY
};

// Readers (the error-code table) walk the list in the order of the codes.
constexpr bool StageListAscending() {
    for (size_t i = 1; i < sizeof kStageList / sizeof kStageList[0]; ++i)
        if (kStageList[i - 1].code >= kStageList[i].code)
            return false;
    return true;
}
static_assert(StageListAscending(), "the stage list must stand in the order of the codes");

} // namespace rendix
