// The three converting calls behind the exports.
#pragma once

#include <string>

namespace rendix {

int Convert(const char *smfFileName, const char *mmlText, long mmlLength, std::string &log);
int MaxTrack(const char *smfFileName, const char *mmlText, long mmlLength, std::string &log);
int MmlTime(const char *fragment, std::string &out);

} // namespace rendix
