// Stages 0x401 and 0x402: running status and the MTrk chunks, with the
// variable-length quantities of the Standard MIDI File.
#include "core.h"
#include "stages.h"

namespace rendix {

void WriteVarLen(uint32_t value, uint8_t*& cursor, uint8_t* outEnd) {
  value &= 0x0fffffff;  // four bytes carry 28 bits
  uint8_t bytes[4];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(value & 0x7f);
    value >>= 7;
  } while (value != 0);
  if (outEnd - cursor < n) RaiseLimit();
  while (n > 1) *cursor++ = static_cast<uint8_t>(bytes[--n] | 0x80);
  *cursor++ = bytes[0];
}

int32_t ReadVarLen(const uint8_t*& cursor, const uint8_t* limit) {
  uint32_t value = 0;
  for (int i = 0;; ++i) {
    if (cursor >= limit) RaiseLimit();
    uint8_t b = *cursor++;
    if ((b & 0x80) == 0) return static_cast<int32_t>((value << 7) | b);
    if (i == 4) return -1;
    value = (value << 7) | (b & 0x7f);
  }
}

namespace {

const char kRunningMessage[] = "running statas err!";
const char kMTrkMessage[] = "MTrk write err!";

void CopyBytes(const uint8_t*& in, const uint8_t* end, uint8_t*& out, uint8_t* outEnd,
               long n) {
  if (n <= 0) return;
  if (end - in < n || outEnd - out < n) RaiseLimit();
  for (long i = 0; i < n; ++i) *out++ = *in++;
}

int32_t CopyVarLen(const uint8_t*& in, const uint8_t* end, uint8_t*& out, uint8_t* outEnd) {
  int32_t v = ReadVarLen(in, end);
  WriteVarLen(static_cast<uint32_t>(v), out, outEnd);
  return v;
}

}  // namespace

long MakeRunningStatus(const uint8_t* in, uint8_t* out, long length) {
  BeginStage(0, kStageMakeRunningStatus, -1, -1, kRunningMessage);
  const uint8_t* p = in;
  const uint8_t* const end = in + (length > 0 ? length : 0);
  uint8_t* o = out;
  uint8_t* const outEnd = out + kBufferSize;
  int running = -1;
  for (;;) {
    if (Matches(p, end, "//")) {
      CopyBytes(p, end, o, outEnd, 2);
      *o = 0;
      return o - out;
    }
    if (o >= outEnd || p >= end) Raise(kRunningMessage);
    if (Matches(p, end, "MTrk")) {
      CopyBytes(p, end, o, outEnd, 8);
      running = -1;
      CopyVarLen(p, end, o, outEnd);
      continue;
    }
    const uint8_t s = *p++;
    switch (s & 0xf0) {
      case 0x80: case 0x90: case 0xa0: case 0xb0: case 0xe0:
      case 0xc0: case 0xd0:
        if (s != running) {
          PutText(o, outEnd, s);
          running = s;
        }
        CopyBytes(p, end, o, outEnd, (s & 0xf0) == 0xc0 || (s & 0xf0) == 0xd0 ? 1 : 2);
        break;
      default:
        if (s == 0xf0 || s == 0xf7) {
          PutText(o, outEnd, s);
          running = -1;
          CopyBytes(p, end, o, outEnd, CopyVarLen(p, end, o, outEnd));
        } else if (s == 0xff) {
          PutText(o, outEnd, s);
          running = -1;
          CopyBytes(p, end, o, outEnd, 1);
          if (o[-1] == 0x2f) {
            CopyVarLen(p, end, o, outEnd);
            continue;  // end of track: no delta follows
          }
          CopyBytes(p, end, o, outEnd, CopyVarLen(p, end, o, outEnd));
        } else {
          ErrorState.CodeChar = static_cast<char>(s);
          Raise(kRunningMessage);
        }
    }
    CopyVarLen(p, end, o, outEnd);
  }
}

namespace {

void PatchLength(uint8_t* lengthBytes, const uint8_t* cursor) {
  if (lengthBytes == nullptr) return;
  uint32_t n = static_cast<uint32_t>(cursor - (lengthBytes + 4));
  lengthBytes[0] = static_cast<uint8_t>(n >> 24);
  lengthBytes[1] = static_cast<uint8_t>(n >> 16);
  lengthBytes[2] = static_cast<uint8_t>(n >> 8);
  lengthBytes[3] = static_cast<uint8_t>(n);
}

// Copies one delta time (already in its shortest form).
void CopyDelta(const uint8_t*& in, const uint8_t* end, uint8_t*& out, uint8_t* outEnd) {
  for (int i = 0; i < 4; ++i) {
    if (in >= end || out >= outEnd) RaiseLimit();
    uint8_t b = *in++;
    *out++ = b;
    if ((b & 0x80) == 0) return;
  }
  RaiseLimit();
}

}  // namespace

// The compressed stream is walked event by event rather than byte by byte:
// data bytes may spell "//" or "MTrk" (key 47 at velocity 47 is 2F 2F), and
// only a position between tracks can hold the channel's end mark.
long WriteMTrk(const uint8_t* in, uint8_t*& cursor, uint8_t* cursorBase, long length) {
  BeginStage(0, kStageWriteMTrk, -1, -1, kMTrkMessage);
  const uint8_t* p = in;
  const uint8_t* const end = in + (length > 0 ? length : 0);
  uint8_t* const start = cursor;
  uint8_t* const imageEnd = cursorBase + kBufferSize;
  uint8_t* open = nullptr;
  bool inTrack = false;
  int running = 0;
  for (;;) {
    if (cursor >= imageEnd || p >= end) Raise(kMTrkMessage);
    if (!inTrack) {
      if (Matches(p, end, "//")) {
        PatchLength(open, cursor);
        *cursor = 0;  // inside the buffer guard
        return cursor - start;
      }
      if (!Matches(p, end, "MTrk")) Raise(kMTrkMessage);
      PatchLength(open, cursor);
      CopyBytes(p, end, cursor, imageEnd, 4);
      open = cursor;
      CopyBytes(p, end, cursor, imageEnd, 4);
      CopyDelta(p, end, cursor, imageEnd);
      inTrack = true;
      running = 0;
      continue;
    }
    uint8_t s = *p;
    if (s & 0x80) {
      CopyBytes(p, end, cursor, imageEnd, 1);
      running = s < 0xf0 ? s : 0;
    } else if (running != 0) {
      s = static_cast<uint8_t>(running);
    } else {
      Raise(kMTrkMessage);
    }
    if (s < 0xf0) {
      uint8_t kind = s & 0xf0;
      CopyBytes(p, end, cursor, imageEnd, kind == 0xc0 || kind == 0xd0 ? 1 : 2);
    } else if (s == 0xf0 || s == 0xf7) {
      const uint8_t* q = p;
      int32_t n = ReadVarLen(q, end);
      CopyBytes(p, end, cursor, imageEnd, q - p);
      CopyBytes(p, end, cursor, imageEnd, n);
    } else if (s == 0xff) {
      CopyBytes(p, end, cursor, imageEnd, 1);
      const bool endOfTrack = cursor[-1] == 0x2f;
      const uint8_t* q = p;
      int32_t n = ReadVarLen(q, end);
      CopyBytes(p, end, cursor, imageEnd, q - p);
      if (endOfTrack) {
        inTrack = false;
        continue;
      }
      CopyBytes(p, end, cursor, imageEnd, n);
    } else {
      Raise(kMTrkMessage);
    }
    CopyDelta(p, end, cursor, imageEnd);
  }
}

}  // namespace rendix
