// The converting exports of the flavour a fuzz target is built for: the
// target's RENDIX_PREFIX (GS_, XG_, GM1_ or GM2_) names them.
#pragma once

#include <string>

#define RENDIX_CAT2(a, b) a##b
#define RENDIX_CAT(a, b) RENDIX_CAT2(a, b)
#define RENDIX_FN(name) RENDIX_CAT(RENDIX_PREFIX, name)

extern "C" {
int RENDIX_FN(Convert)(char *smfFileName, char *mmlText, long mmlLength, std::string &log);
int RENDIX_FN(MMLTime)(char *fragment, std::string &out);
int RENDIX_FN(MaxTrack)(char *smfFileName, char *mmlText, long mmlLength, std::string &log);
int RENDIX_FN(TotalTime)(std::string &report);
int RENDIX_FN(ErrHandle)(int &kind, int &stage, char *&message, int &channel, int &track, int &phrase,
                         char *&code);
}
