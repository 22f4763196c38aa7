// Times every input through one converter library as the programs use it
// (Convert, MaxTrack and MMLTime one after another) and names the slowest:
//   time_inputs <lib dir> [--flavour GS|XG|GM1|GM2] [--limit seconds] <file or folder> ...
// Exits 1 when an input takes longer than the limit (default 1 second).
// The fuzz targets run instrumented and far slower; this is the check of the
// library itself on everything they found.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "build_outcome.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <lib dir> [--flavour F] [--limit seconds] <file or folder> ...\n",
                     argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::string flavour = "GS";
    double limit = 1.0;
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--flavour" && i + 1 < argc) {
            flavour = argv[++i];
        } else if (a == "--limit" && i + 1 < argc) {
            limit = std::strtod(argv[++i], nullptr);
        } else if (fs::is_directory(a)) {
            for (const auto &e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file())
                    paths.push_back(e.path().string());
        } else {
            paths.push_back(a);
        }
    }
    const rendix_compare::Library lib = rendix_compare::Load(argv[1], flavour);
    const std::string smfPath =
        (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) + "/time-inputs-" +
        std::to_string(getpid()) + ".mid";
    std::vector<std::pair<double, std::string>> times;
    for (const std::string &path : paths) {
        const std::string input = rendix_compare::ReadFile(path);
        const auto start = std::chrono::steady_clock::now();
        rendix_compare::Outcome(lib, input, smfPath);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.emplace_back(took.count(), path);
    }
    std::remove(smfPath.c_str());
    std::sort(times.rbegin(), times.rend());
    std::printf("%s: %zu inputs", flavour.c_str(), times.size());
    if (!times.empty())
        std::printf(", slowest %.3f s (%s)", times[0].first, times[0].second.c_str());
    std::printf("\n");
    return !times.empty() && times[0].first > limit ? 1 : 0;
}
