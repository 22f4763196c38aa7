// Least behaviour for stages whose real code lives elsewhere: copy the text
// through to the stage's end mark, so a plain document runs the whole road.
// Removed together with the last stubs file.
#pragma once

#include "core.h"

namespace rendix {

inline long StubCopyThrough(const uint8_t* in, uint8_t* out, long length, const char* mark,
                            size_t markLength, bool dropBlanks = false) {
  const uint8_t* p = in;
  const uint8_t* end = in + (length > 0 ? length : 0);
  uint8_t* o = out;
  uint8_t* outEnd = out + kBufferSize;
  while (!Matches(p, end, mark, markLength)) {
    if (p >= end) RaiseLimit();
    uint8_t c = *p++;
    if (dropBlanks && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
    PutText(o, outEnd, c);
  }
  for (size_t i = 0; i < markLength; ++i) PutText(o, outEnd, *p++);
  *o = 0;
  return o - out;
}

}  // namespace rendix
