// The keyword table: every word of the MML language with the intermediate
// code it compiles to and the number of parameters it takes, and the lookup
// that picks the row for the text at a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flavour.h"

namespace rendix {

struct LabelRow {
    const char *Keyword;   // compared byte by byte, case-sensitive
    int32_t KeywordLength; // bytes compared and consumed
    const char *Code;      // group byte + "$" + sub-code, command byte, letter or word
    int32_t ParamCount;    // 0..5, or -1 for any number
};

// The rows of a build, in table order. The table of this library is built
// once, for kFlavour; other flavours' tables are built on request (tests).
std::vector<LabelRow> BuildLabelRows(Flavour flavour);
const std::vector<LabelRow> &LabelTable();

// The row that the text at p begins with: the longest keyword wins, and of
// two rows with the same keyword the first. Null when no keyword matches.
// Never reads at or past limit.
const LabelRow *MatchLabel(const uint8_t *p, const uint8_t *limit);

// Writes the row's code and its parameters as (relative, absolute) pairs
// when the text at in begins with the keyword, moving both cursors; returns
// 1 then, and 0 (nothing consumed or written) otherwise. A parameter count
// that does not fit the row raises "code parameter err!" with the keyword.
int ConvertLabel(const char *keyword, int32_t keywordLength, const char *code, int32_t paramCount,
                 const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd);

// A lookup structure over any row list, for the tables of other flavours.
class LabelIndex {
  public:
    explicit LabelIndex(const std::vector<LabelRow> &rows);
    const LabelRow *Match(const uint8_t *p, const uint8_t *limit) const;

  private:
    struct Node {
        int32_t row;        // first row whose keyword ends here, -1 for none
        uint32_t firstEdge; // children, sorted by byte
        uint32_t edgeCount;
    };
    struct Edge {
        uint8_t byte;
        uint32_t node;
    };
    const std::vector<LabelRow> &rows_;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    uint32_t root_[256]; // child of the root by first byte, 0 for none
};

} // namespace rendix
