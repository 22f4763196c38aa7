// The SMF files a converter test writes and reads back as bytes, and the reports of a conversion
// whose file could not be written.
#pragma once

#include <string>

namespace rendix_test {

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string &path);

// Makes or replaces a file with these bytes.
void WriteFile(const std::string &path, const std::string &bytes);

// The error report after the file could not be opened, and after its bytes could not be written.
extern const std::string kWriteOpenErrorReport;
extern const std::string kWriteDataErrorReport;

} // namespace rendix_test
