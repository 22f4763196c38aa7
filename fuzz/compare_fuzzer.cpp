// libFuzzer target that checks a converter change against an earlier build:
// every input goes through this build (linked in, instrumented) and through
// the libraries in $RENDIX_OLD_LIB_DIR (loaded with dlopen), and any
// difference in what they hand out stops the run with both outcomes printed.
//   RENDIX_OLD_LIB_DIR=<dir of the earlier lib*_Rendix.so> build-fuzz/bin/fuzz_compare_gs <corpus> ...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "build_outcome.h"
#include "flavour_exports.h"

#define RENDIX_TEXT2(a) #a
#define RENDIX_TEXT(a) RENDIX_TEXT2(a)

namespace {

using namespace rendix_compare;

const Library &OldLibrary() {
    static const Library lib = [] {
        const char *dir = std::getenv("RENDIX_OLD_LIB_DIR");
        if (dir == nullptr) {
            std::fprintf(stderr, "set RENDIX_OLD_LIB_DIR to the folder of the earlier libraries\n");
            std::exit(2);
        }
        std::string flavour = RENDIX_TEXT(RENDIX_PREFIX);
        flavour.pop_back(); // the prefix ends with "_"
        return Load(dir, flavour);
    }();
    return lib;
}

const Library kNewLibrary{.Convert = RENDIX_FN(Convert),
                          .MMLTime = RENDIX_FN(MMLTime),
                          .TotalTime = RENDIX_FN(TotalTime),
                          .ErrHandle = RENDIX_FN(ErrHandle),
                          .MaxTrack = RENDIX_FN(MaxTrack)};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1048576)
        return 0;
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/vexmora-compare-" + std::to_string(getpid()) + ".mid";
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string before = Outcome(OldLibrary(), input, path);
    const std::string after = Outcome(kNewLibrary, input, path);
    if (before != after) {
        std::fprintf(stderr, "--- earlier build\n%s\n--- this build\n%s\n", before.c_str(), after.c_str());
        std::abort();
    }
    return 0;
}
