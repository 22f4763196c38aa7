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

#include "reference_piece.h"

namespace {

using ConvertFn = int (*)(char*, char*, long, std::string&);
using TimeFn = int (*)(char*, std::string&);
using TotalFn = int (*)(std::string&);
using ErrFn = int (*)(int&, int&, char*&, int&, int&, int&, char*&);

struct Library {
  ConvertFn convert;
  ConvertFn maxTrack;
  TimeFn mmlTime;
  TotalFn totalTime;
  ErrFn errHandle;
};

void* Bind(void* handle, const std::string& name) {
  void* f = dlsym(handle, name.c_str());
  if (f == nullptr) {
    std::fprintf(stderr, "missing export %s\n", name.c_str());
    std::exit(2);
  }
  return f;
}

Library Load(const std::string& dir, const std::string& flavour) {
  const std::string path = dir + "/lib" + flavour + "_Rendix.so";
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    std::exit(2);
  }
  Library l;
  l.convert = reinterpret_cast<ConvertFn>(Bind(h, flavour + "_Convert"));
  l.maxTrack = reinterpret_cast<ConvertFn>(Bind(h, flavour + "_MaxTrack"));
  l.mmlTime = reinterpret_cast<TimeFn>(Bind(h, flavour + "_MMLTime"));
  l.totalTime = reinterpret_cast<TotalFn>(Bind(h, flavour + "_TotalTime"));
  l.errHandle = reinterpret_cast<ErrFn>(Bind(h, flavour + "_ErrHandle"));
  return l;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Everything one build hands out for one input, as one text.
std::string Outcome(const Library& l, const std::string& input, const std::string& smfPath) {
  std::ostringstream o;
  std::vector<char> text(input.begin(), input.end());
  text.push_back(0);
  std::string path = smfPath;
  auto tail = [&](const char* what) {
    std::string report;
    o << what << " total=" << l.totalTime(report) << " report=" << report << '\n';
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char* message = nullptr;
    char* code = nullptr;
    int length = l.errHandle(kind, stage, message, channel, track, phrase, code);
    o << " err=" << length << ',' << kind << ',' << stage << ',' << channel << ',' << track << ','
      << phrase << ",[" << (message ? message : "(null)") << "],[" << (code ? code : "(null)")
      << "]\n";
  };
  std::string log;
  std::remove(path.c_str());
  int r = l.convert(path.data(), text.data(), static_cast<long>(input.size()), log);
  o << "convert " << r << '\n' << log << '\n';
  o << "file[" << ReadFile(path) << "]\n";
  std::remove(path.c_str());
  tail("after convert");
  r = l.maxTrack(path.data(), text.data(), static_cast<long>(input.size()), log);
  o << "maxtrack " << r << '\n' << log << '\n';
  tail("after maxtrack");
  r = l.mmlTime(text.data(), log);
  o << "mmltime " << r << '\n' << log << '\n';
  tail("after mmltime");
  return o.str();
}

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
    static const char* const kTokens[] = {
        "c", "d8", "e4.", "r", "o4", "<", ">", "l16", "v100", "q80", "&", "(", ")", "{",
        "}", "[", "]", "|:", ":|", "=", "^", "//", "/*", "*/", "\"", "'", "$", ",", "+",
        "-", "%", "~", "_", "T120", "Program5", "ChannelVolume100", "Bend,5", "@", "\\",
        "COPY_PHRASE", "COPY_TRACK", "COPY_CHANNEL", "SPACE\"8\"", "#define", "#include",
        "<1>=", "<2>=", "</mtrk>", "\r\n", " ", "0", "9", "255", "-1", "$ff", "\x83\x5e",
        "\x82\xa0", "PORT", "NOTE", "CODE", "Title\"x\"", "MetaEvent", "K", "@c", "y"};
    const int rounds = 1 + static_cast<int>(Next() % 4);
    for (int i = 0; i < rounds; ++i) {
      const size_t at = s.empty() ? 0 : Next() % (s.size() + 1);
      switch (Next() % 5) {
        case 0:
          if (!s.empty() && at < s.size()) s[at] = static_cast<char>(Next());
          break;
        case 1:
          if (!s.empty() && at < s.size()) s.erase(at, 1 + Next() % 16);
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

void AddPath(const std::filesystem::path& p, std::vector<std::string>& inputs) {
  namespace fs = std::filesystem;
  if (fs::is_directory(p)) {
    for (const auto& e : fs::recursive_directory_iterator(p))
      if (e.is_regular_file()) inputs.push_back(ReadFile(e.path().string()));
  } else if (fs::is_regular_file(p)) {
    inputs.push_back(ReadFile(p.string()));
  }
}

}  // namespace

int main(int argc, char** argv) {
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
  const std::string smfPath = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm")
                                                              : std::string("/tmp")) +
                              "/compare-builds-" + std::to_string(getpid()) + ".mid";
  Mutator mutator(seed);
  long checked = 0;
  auto check = [&](const std::string& input) {
    const std::string a = Outcome(oldLib, input, smfPath);
    const std::string b = Outcome(newLib, input, smfPath);
    ++checked;
    if (a == b) return true;
    std::ofstream("compare-diff.mml", std::ios::binary) << input;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at > 200 ? at - 200 : 0;
    std::fprintf(stderr, "difference after %ld inputs (saved as compare-diff.mml, %zu bytes)\n",
                 checked, input.size());
    std::fprintf(stderr, "--- old (from byte %zu)\n%s\n--- new\n%s\n", from,
                 a.substr(from, 600).c_str(), b.substr(from, 600).c_str());
    return false;
  };
  for (const std::string& input : inputs)
    if (!check(input)) return 1;
  for (long i = 0; i < mutations && !inputs.empty(); ++i)
    if (!check(mutator.Mutate(inputs[mutator.Next() % inputs.size()]))) return 1;
  std::printf("%s: %ld inputs, no difference\n", flavour.c_str(), checked);
  return 0;
}
