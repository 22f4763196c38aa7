// The seven functions every converter library exports, under its prefix.
// Programs include this header and link GS_Rendix, XG_Rendix, GM1_Rendix and
// GM2_Rendix; the strings are owned by the caller and filled by the library.
#pragma once

#include <string>

#define RENDIX_DECLARE_EXPORTS(P)                                                                            \
    int P##Version(char *versionText, char *secondText);                                                     \
    int P##DllCheck(char *tag);                                                                              \
    int P##Convert(char *smfFileName, char *mmlText, long mmlLength, std::string &log);                      \
    int P##MMLTime(char *fragment, std::string &out);                                                        \
    int P##TotalTime(std::string &report);                                                                   \
    int P##ErrHandle(int &kind, int &stage, char *&message, int &channel, int &track, int &phrase,           \
                     char *&code);                                                                           \
    int P##MaxTrack(char *smfFileName, char *mmlText, long mmlLength, std::string &log);

extern "C" {
RENDIX_DECLARE_EXPORTS(GS_)
RENDIX_DECLARE_EXPORTS(XG_)
RENDIX_DECLARE_EXPORTS(GM1_)
RENDIX_DECLARE_EXPORTS(GM2_)
}

#undef RENDIX_DECLARE_EXPORTS

// The seven functions as a program that binds a library at run time holds them: one type each,
// whatever the prefix.
namespace rendix {
using VersionFn = decltype(&GS_Version);
using DllCheckFn = decltype(&GS_DllCheck);
using ConvertFn = decltype(&GS_Convert);
using MmlTimeFn = decltype(&GS_MMLTime);
using TotalTimeFn = decltype(&GS_TotalTime);
using ErrHandleFn = decltype(&GS_ErrHandle);
using MaxTrackFn = decltype(&GS_MaxTrack);

// A library's seven functions once bound (null until then).
struct Functions {
    VersionFn Version = nullptr;
    DllCheckFn DllCheck = nullptr;
    ConvertFn Convert = nullptr;
    MmlTimeFn MMLTime = nullptr;
    TotalTimeFn TotalTime = nullptr;
    ErrHandleFn ErrHandle = nullptr;
    MaxTrackFn MaxTrack = nullptr;
};
} // namespace rendix
