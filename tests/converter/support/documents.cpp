/*
 * Builds CRLF test documents: Document wraps a body in the smf, MThd and mtrk tags and passes the
 * whole text through Crlf, so the body's "\n" ends and the tags' own both become "\r\n".
 */
#include "support/documents.h"

#include <cstdio>

namespace rendix_test {

std::string Crlf(const std::string &text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\n" that already follows "\r" is kept as is, so text that is already CRLF passes
        // through unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

std::string MthdBlock(int tracks) {
    char numbers[64];
    // The track count goes in as two hex bytes, high then low: 3 tracks gives "$00$03".
    std::snprintf(numbers, sizeof numbers, " $00$00$00$06 $00$01 $%02X$%02X $01$E0 ", (tracks >> 8) & 0xff,
                  tracks & 0xff);
    return std::string("<mthd>\"MThd\"") + numbers + "</mthd>";
}

std::string Document(const std::string &body, int tracks) {
    return Crlf("<smf>\n" + MthdBlock(tracks) + "\n<mtrk>\n" + body + "\n</mtrk>\n</smf>\n");
}

} // namespace rendix_test
