// What one converter build hands out for one input, gathered into one text,
// so that two builds can be compared input by input (bench/compare_builds and
// the comparing fuzz targets).
#pragma once

#include <dlfcn.h>

#include "rendix.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace rendix_compare {

// The five exports a comparison runs (the version and the library check stay unbound).
using Library = rendix::Functions;

// Looks up one export; a missing one ends the process with status 2 instead of returning null, so
// every field Load fills can be called.
inline void *Bind(void *handle, const std::string &name) {
    void *f = dlsym(handle, name.c_str());
    if (f == nullptr) {
        std::fprintf(stderr, "missing export %s\n", name.c_str());
        std::exit(2);
    }
    return f;
}

// For dir "/x" and flavour "GS" this opens "/x/libGS_Rendix.so" and binds "GS_Convert" and the
// other four; RTLD_LOCAL keeps the two builds' same-named symbols reachable only through their own
// handles.
inline Library Load(const std::string &dir, const std::string &flavour) {
    const std::string path = dir + "/lib" + flavour + "_Rendix.so";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::exit(2);
    }
    Library l;
    l.Convert = reinterpret_cast<rendix::ConvertFn>(Bind(h, flavour + "_Convert"));
    l.MaxTrack = reinterpret_cast<rendix::MaxTrackFn>(Bind(h, flavour + "_MaxTrack"));
    l.MMLTime = reinterpret_cast<rendix::MmlTimeFn>(Bind(h, flavour + "_MMLTime"));
    l.TotalTime = reinterpret_cast<rendix::TotalTimeFn>(Bind(h, flavour + "_TotalTime"));
    l.ErrHandle = reinterpret_cast<rendix::ErrHandleFn>(Bind(h, flavour + "_ErrHandle"));
    return l;
}

// Reads the file's bytes whole; a file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Everything one build hands out for one input, as one text.
inline std::string Outcome(const Library &l, const std::string &input, const std::string &smfPath) {
    std::ostringstream o;
    // A zero-terminated copy, since the exports take a plain char pointer while the length is
    // passed separately.
    std::vector<char> text(input.begin(), input.end());
    text.push_back(0);
    std::string path = smfPath;
    // Appends TotalTime's report and ErrHandle's fields after each export; a null message or code
    // prints as "(null)" so both builds' texts stay comparable.
    auto tail = [&](const char *what) {
        std::string report;
        o << what << " total=" << l.TotalTime(report) << " report=" << report << '\n';
        int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
        char *message = nullptr;
        char *code = nullptr;
        int length = l.ErrHandle(kind, stage, message, channel, track, phrase, code);
        o << " err=" << length << ',' << kind << ',' << stage << ',' << channel << ',' << track << ','
          << phrase << ",[" << (message ? message : "(null)") << "],[" << (code ? code : "(null)") << "]\n";
    };
    std::string log;
    // Removed first so a file left by an earlier call is not read back as this build's output; a
    // file Convert did not write reads as empty.
    std::remove(path.c_str());
    int r = l.Convert(path.data(), text.data(), static_cast<long>(input.size()), log);
    o << "convert " << r << '\n' << log << '\n';
    o << "file[" << ReadFile(path) << "]\n";
    // Removed again so the next call, likely the other build, starts with no file.
    std::remove(path.c_str());
    tail("after convert");
    r = l.MaxTrack(path.data(), text.data(), static_cast<long>(input.size()), log);
    o << "maxtrack " << r << '\n' << log << '\n';
    tail("after maxtrack");
    r = l.MMLTime(text.data(), log);
    o << "mmltime " << r << '\n' << log << '\n';
    tail("after mmltime");
    return o.str();
}

} // namespace rendix_compare
