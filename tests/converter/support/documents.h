// Builds MML documents for tests. Converter input is CRLF text (a comment
// ends at a carriage return), so every builder writes "\r\n" line ends.
#pragma once

#include <string>

namespace rendix_test {

// Replaces every "\n" that is not already after "\r" by "\r\n".
std::string Crlf(const std::string &text);

// The MThd header block for a format-1 file of `tracks` tracks, division 480.
std::string MthdBlock(int tracks);

// A whole document: "<smf>", the header block, "<mtrk>", body, "</mtrk>",
// "</smf>". body is taken as written, with "\n" turned into "\r\n".
std::string Document(const std::string &body, int tracks = 1);

} // namespace rendix_test
