// Loads one converter library with dlopen and finds its seven exports by
// their prefixed names, as a program that only knows the names would.
#pragma once

#include <string>

#include "rendix.h"

namespace rendix_test {

struct RendixLibrary : rendix::Functions {
    void *handle = nullptr;

    // flavour: "GS", "XG", "GM1" or "GM2". Fails the running test (and returns
    // false) when the library or one of its exports is missing.
    bool Load(const std::string &flavour);

    // Convenience wrappers taking std::string texts.
    int ConvertText(const std::string &smfPath, const std::string &mml, std::string &log) const;
    int MaxTrackText(const std::string &smfPath, const std::string &mml, std::string &log) const;
    int MmlTimeText(const std::string &fragment, std::string &out) const;
};

// Path of the built shared library of a flavour.
std::string LibraryPath(const std::string &flavour);

} // namespace rendix_test
