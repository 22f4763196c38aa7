/*
 * Loads the four converter shared libraries and looks up their exported functions by name.
 * bindLibrary opens one library and fills a ConverterLibrary's function pointers through
 * bindSymbol. load runs it for GM1, GM2, GS and XG in that order and stops at the first failure.
 * find hands out only a library whose handle is set, and instance gives the one shared set.
 */
#include "converter_set.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace vexmora::editor {

namespace {

// The symbol is the prefix and suffix joined by "_", e.g. "GS_Convert"; a lookup that fails stores
// that name in `missing` for the caller's message.
template <typename Fn>
bool bindSymbol(void *handle, const QString &prefix, const char *suffix, Fn &out, QString *missing) {
    const QByteArray symbol = (prefix + "_" + suffix).toLatin1();
    out = reinterpret_cast<Fn>(dlsym(handle, symbol.constData()));
    if (!out)
        *missing = QString::fromLatin1(symbol);
    return out != nullptr;
}

bool bindLibrary(ConverterLibrary &lib, const QString &name, const QString &libDir, QString *error) {
    lib.name = name;
    // E.g. "GS" gives "libGS_Rendix.so".
    const QString file = QStringLiteral("lib%1_Rendix.so").arg(name);
    const QString local = QDir(libDir).filePath(file);
    void *handle = nullptr;
    // The copy in libDir is tried only if it exists; otherwise, or if it fails to open, the bare
    // name goes to the loader's own search path. RTLD_NOW resolves every undefined symbol at open
    // time rather than at first call.
    if (QFileInfo::exists(local))
        handle = dlopen(QFile::encodeName(local).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() can return null, so an empty reason is used instead.
        const char *why = dlerror();
        *error = QStringLiteral("%1_Rendix could not be loaded: %2")
                     .arg(name, QString::fromLocal8Bit(why ? why : ""));
        return false;
    }
    lib.handle = handle;
    QString missing;
    // The && chain stops at the first export that is missing, so the message names only that one.
    bool ok = bindSymbol(handle, name, "Version", lib.Version, &missing) &&
              bindSymbol(handle, name, "DllCheck", lib.DllCheck, &missing) &&
              bindSymbol(handle, name, "Convert", lib.Convert, &missing) &&
              bindSymbol(handle, name, "MMLTime", lib.MMLTime, &missing) &&
              bindSymbol(handle, name, "TotalTime", lib.TotalTime, &missing) &&
              bindSymbol(handle, name, "ErrHandle", lib.ErrHandle, &missing) &&
              bindSymbol(handle, name, "MaxTrack", lib.MaxTrack, &missing);
    if (!ok)
        *error = QStringLiteral("%1_Rendix lacks the export %2").arg(name, missing);
    return ok;
}

} // namespace

bool ConverterSet::load(const QString &libDir, QString *error) {
    QString message;
    // Libraries bound before a failure stay bound; `error` may be null when no message is wanted.
    const bool ok = bindLibrary(GM1, "GM1", libDir, &message) && bindLibrary(GM2, "GM2", libDir, &message) &&
                    bindLibrary(GS, "GS", libDir, &message) && bindLibrary(XG, "XG", libDir, &message);
    if (!ok && error)
        *error = message;
    return ok;
}

// A name whose library has no handle yields null, just like an unknown name.
ConverterLibrary *ConverterSet::find(const QString &name) {
    if (name == "GM1")
        return GM1.handle ? &GM1 : nullptr;
    if (name == "GM2")
        return GM2.handle ? &GM2 : nullptr;
    if (name == "GS")
        return GS.handle ? &GS : nullptr;
    if (name == "XG")
        return XG.handle ? &XG : nullptr;
    return nullptr;
}

ConverterSet &ConverterSet::instance() {
    static ConverterSet set;
    return set;
}

} // namespace vexmora::editor
