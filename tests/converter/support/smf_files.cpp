/*
 * Reads and writes whole files as raw bytes, and holds the two converter error reports expected
 * when the SMF cannot be opened or its data cannot be written.
 */
#include "support/smf_files.h"

#include <fstream>
#include <iterator>

namespace rendix_test {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so an unreadable path gives an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kWriteOpenErrorReport =
    "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n "
    "\xa5Message: file write open err!\n\n";
const std::string kWriteDataErrorReport =
    "\x81\xf4\x81\xf3\x81\xf2 CONVERTER ERR! \x81\xf2\x81\xf3\x81\xf4\n "
    "\xa5Message: file write data err!\n\n";

} // namespace rendix_test
