/*
 * Loads a converter library by flavour and binds its exports onto the function pointers inherited
 * from rendix::Functions. The Text wrappers then call those pointers with NUL-terminated copies of
 * std::string texts. Load must have returned true before any wrapper is called, because the
 * wrappers call the pointers directly.
 */
#include "support/rendix_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

namespace rendix_test {

std::string LibraryPath(const std::string &flavour) {
    if (flavour == "XG")
        return RENDIX_LIB_XG;
    if (flavour == "GM1")
        return RENDIX_LIB_GM1;
    if (flavour == "GM2")
        return RENDIX_LIB_GM2;
    // Any flavour other than the three named ones, "GS" included, gets the GS library path.
    return RENDIX_LIB_GS;
}

namespace {
// Casts the found symbol to the pointer type Fn and records a non-fatal test failure naming the
// export when dlsym returns null.
template <typename Fn> bool Find(void *handle, const std::string &name, Fn &fn) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name.c_str()));
    EXPECT_NE(fn, nullptr) << "missing export " << name;
    return fn != nullptr;
}
} // namespace

bool RendixLibrary::Load(const std::string &flavour) {
    handle = dlopen(LibraryPath(flavour).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (handle == nullptr)
        return false;
    // Export names carry the flavour as a prefix, for example "GS_Convert".
    const std::string p = flavour + "_";
    bool ok = Find(handle, p + "Version", Version);
    // Using &= rather than && keeps looking up the remaining names after a miss, so one run
    // reports every missing export.
    ok &= Find(handle, p + "DllCheck", DllCheck);
    ok &= Find(handle, p + "Convert", Convert);
    ok &= Find(handle, p + "MMLTime", MMLTime);
    ok &= Find(handle, p + "TotalTime", TotalTime);
    ok &= Find(handle, p + "ErrHandle", ErrHandle);
    ok &= Find(handle, p + "MaxTrack", MaxTrack);
    return ok;
}

int RendixLibrary::ConvertText(const std::string &smfPath, const std::string &mml, std::string &log) const {
    // Gives the export a char buffer ending in 0; the length passed counts the text without that
    // terminator.
    std::vector<char> path(smfPath.begin(), smfPath.end());
    path.push_back(0);
    std::vector<char> text(mml.begin(), mml.end());
    text.push_back(0);
    return Convert(path.data(), text.data(), static_cast<long>(mml.size()), log);
}

int RendixLibrary::MaxTrackText(const std::string &smfPath, const std::string &mml, std::string &log) const {
    std::vector<char> path(smfPath.begin(), smfPath.end());
    path.push_back(0);
    std::vector<char> text(mml.begin(), mml.end());
    text.push_back(0);
    return MaxTrack(path.data(), text.data(), static_cast<long>(mml.size()), log);
}

int RendixLibrary::MmlTimeText(const std::string &fragment, std::string &out) const {
    std::vector<char> text(fragment.begin(), fragment.end());
    text.push_back(0);
    return MMLTime(text.data(), out);
}

} // namespace rendix_test
