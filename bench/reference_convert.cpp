// Converts the reference piece once through GS_Convert, writing its file:
//   reference_convert <document bytes> <smf path> [document copy path]
// The callgrind budget script counts the instructions of this one call.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reference_piece.h"
#include "rendix.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <document bytes> <smf path> [document copy path]\n", argv[0]);
    return 2;
  }
  std::string text = rendix_bench::MakeReferencePiece(std::strtoul(argv[1], nullptr, 10));
  if (argc > 3) {
    std::FILE* f = std::fopen(argv[3], "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
      std::fprintf(stderr, "cannot write %s\n", argv[3]);
      return 1;
    }
    std::fclose(f);
  }
  std::string log;
  const int written = GS_Convert(argv[2], text.data(), static_cast<long>(text.size()), log);
  std::printf("document %zu bytes, file %d bytes\n", text.size(), written);
  if (written == 0) {
    std::fprintf(stderr, "%s\n", log.c_str());
    return 1;
  }
  return 0;
}
