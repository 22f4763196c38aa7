// Runs the same inputs through two builds of one converter flavour and stops
// at the first input on which they differ. Speed work on the converter must
// not change a single byte of what it hands out; this is how a change is
// checked against the build before it:
//
//   compare_builds <old lib dir> <new lib dir> [options] [file or folder ...]
//     --flavour GS|XG|GM1|GM2   (default GS)
//     --mutations N             N random variants of the inputs (default 0)
//     --seed S                  seed of the variants (default 1)
//     --pieces                  add the reference piece at 64 KB, 256 KB, 1 MB
//
// Every input goes through Convert, MaxTrack and MMLTime of both builds; the
// results, the logs, TotalTime's report, ErrHandle's fields and texts and the
// written file's bytes must be equal. On a difference the input is saved as
// compare-diff.mml in the current folder and the tool exits 1.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "build_outcome.h"
#include "reference_piece.h"

namespace {

using namespace rendix_compare;

// A small mutator: byte flips, cut-outs, duplicated spans and tokens of the
// language put in at random places.
class Mutator {
  public:
    explicit Mutator(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::string Mutate(std::string s) {
        static const char *const kTokens[] = {
            "c",          "d8",        "e4.",      "r",           "o4",         "<",
            ">",          "l16",       "v100",     "q80",         "&",          "(",
            ")",          "{",         "}",        "[",           "]",          "|:",
            ":|",         "=",         "^",        "//",          "/*",         "*/",
            "\"",         "'",         "$",        ",",           "+",          "-",
            "%",          "~",         "_",        "T120",        "Program5",   "ChannelVolume100",
            "Bend,5",     "@",         "\\",       "COPY_PHRASE", "COPY_TRACK", "COPY_CHANNEL",
            "SPACE\"8\"", "#define",   "#include", "<1>=",        "<2>=",       "</mtrk>",
            "\r\n",       " ",         "0",        "9",           "255",        "-1",
            "$ff",        "\x83\x5e",  "\x82\xa0", "PORT",        "NOTE",       "CODE",
            "Title\"x\"", "MetaEvent", "K",        "@c",          "y"};
        const int rounds = 1 + static_cast<int>(Next() % 4);
        for (int i = 0; i < rounds; ++i) {
            const size_t at = s.empty() ? 0 : Next() % (s.size() + 1);
            switch (Next() % 5) {
            case 0:
                if (!s.empty() && at < s.size())
                    s[at] = static_cast<char>(Next());
                break;
            case 1:
                if (!s.empty() && at < s.size())
                    s.erase(at, 1 + Next() % 16);
                break;
            case 2:
                if (!s.empty() && at < s.size()) {
                    const size_t n = 1 + Next() % 32;
                    s.insert(at, s.substr(at, n));
                }
                break;
            default:
                s.insert(at, kTokens[Next() % (sizeof kTokens / sizeof kTokens[0])]);
                break;
            }
        }
        return s;
    }

  private:
    uint32_t state_;
};

void AddPath(const std::filesystem::path &p, std::vector<std::string> &inputs) {
    namespace fs = std::filesystem;
    if (fs::is_directory(p)) {
        for (const auto &e : fs::recursive_directory_iterator(p))
            if (e.is_regular_file())
                inputs.push_back(ReadFile(e.path().string()));
    } else if (fs::is_regular_file(p)) {
        inputs.push_back(ReadFile(p.string()));
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <old lib dir> <new lib dir> [--flavour F] [--mutations N] [--seed S] "
                     "[--pieces] [file or folder ...]\n",
                     argv[0]);
        return 2;
    }
    std::string flavour = "GS";
    long mutations = 0;
    uint32_t seed = 1;
    std::vector<std::string> inputs;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--flavour" && i + 1 < argc) {
            flavour = argv[++i];
        } else if (a == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--pieces") {
            for (size_t bytes : {65536u, 262144u, 1048575u})
                inputs.push_back(rendix_bench::MakeReferencePiece(bytes));
        } else {
            AddPath(a, inputs);
        }
    }
    // Fuzz corpus entries start with the byte that picks an export; the tool
    // runs all three exports anyway, so both the whole entry and the rest are
    // useful inputs.
    const Library oldLib = Load(argv[1], flavour);
    const Library newLib = Load(argv[2], flavour);
    const std::string smfPath =
        (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) + "/compare-builds-" +
        std::to_string(getpid()) + ".mid";
    Mutator mutator(seed);
    long checked = 0;
    auto check = [&](const std::string &input) {
        const std::string a = Outcome(oldLib, input, smfPath);
        const std::string b = Outcome(newLib, input, smfPath);
        ++checked;
        if (a == b)
            return true;
        std::ofstream("compare-diff.mml", std::ios::binary) << input;
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        const size_t from = at > 200 ? at - 200 : 0;
        std::fprintf(stderr, "difference after %ld inputs (saved as compare-diff.mml, %zu bytes)\n", checked,
                     input.size());
        std::fprintf(stderr, "--- old (from byte %zu)\n%s\n--- new\n%s\n", from, a.substr(from, 600).c_str(),
                     b.substr(from, 600).c_str());
        return false;
    };
    for (const std::string &input : inputs)
        if (!check(input))
            return 1;
    for (long i = 0; i < mutations && !inputs.empty(); ++i)
        if (!check(mutator.Mutate(inputs[mutator.Next() % inputs.size()])))
            return 1;
    std::printf("%s: %ld inputs, no difference\n", flavour.c_str(), checked);
    return 0;
}
