// Converts the reference piece once through GS_Convert, writing its file:
//   reference_convert <document bytes> <smf path> [document copy path]
// The callgrind budget script counts the instructions of this one call. The
// program also prints the heap the call uses beside the work buffers (every
// operator new of the process is counted while the call runs), which must
// not grow with the document.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "reference_piece.h"
#include "rendix.h"

namespace {

bool counting = false;
size_t liveBytes = 0;
size_t peakBytes = 0;
size_t allocations = 0;

// Each block carries its size in front so that delete can count it back.
constexpr size_t kHeader = alignof(std::max_align_t);

} // namespace

void *operator new(size_t size) {
    auto *block = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<size_t *>(block) = size;
    if (counting) {
        liveBytes += size;
        if (liveBytes > peakBytes)
            peakBytes = liveBytes;
        ++allocations;
    }
    return block + kHeader;
}

void operator delete(void *p) noexcept {
    if (p == nullptr)
        return;
    auto *block = static_cast<unsigned char *>(p) - kHeader;
    const size_t size = *reinterpret_cast<size_t *>(block);
    if (counting)
        liveBytes = liveBytes >= size ? liveBytes - size : 0;
    std::free(block);
}

void operator delete(void *p, size_t) noexcept { operator delete(p); }

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <document bytes> <smf path> [document copy path]\n", argv[0]);
        return 2;
    }
    std::string text = rendix_bench::MakeReferencePiece(std::strtoul(argv[1], nullptr, 10));
    if (argc > 3) {
        std::FILE *f = std::fopen(argv[3], "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        std::fclose(f);
    }
    std::string log;
    log.reserve(4096);
    counting = true;
    const int written = GS_Convert(argv[2], text.data(), static_cast<long>(text.size()), log);
    counting = false;
    std::printf("document %zu bytes, file %d bytes\n", text.size(), written);
    std::printf("heap during the call: peak %zu bytes, %zu allocations\n", peakBytes, allocations);
    if (written == 0) {
        std::fprintf(stderr, "%s\n", log.c_str());
        return 1;
    }
    return 0;
}
