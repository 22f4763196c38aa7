// Helpers the whole-text stages share beyond the frame's.
#pragma once

#include <cstdint>

#include "core.h"

namespace rendix {

// Index of the channel tag ("<0>" ... "<96>") that starts at p, or -1. The
// same answer as comparing the tag table in order, each tag over its own
// length, read straight from the digits: a number written without leading
// zeros, at most 96, closed by ">".
inline int ChannelTagAt(const uint8_t* p, const uint8_t* end) {
  if (end - p < 3 || p[0] != '<' || p[1] < '0' || p[1] > '9') return -1;
  if (p[1] == '0') return p[2] == '>' ? 0 : -1;
  int value = p[1] - '0';
  if (p[2] == '>') return value;
  if (end - p < 4 || p[2] < '0' || p[2] > '9' || p[3] != '>') return -1;
  value = value * 10 + (p[2] - '0');
  return value < kChannelTags ? value : -1;
}

}  // namespace rendix
