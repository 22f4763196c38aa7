// Build constants of one converter library. The build defines exactly one of
// RENDIX_FLAVOUR_GS, RENDIX_FLAVOUR_XG, RENDIX_FLAVOUR_GM2, RENDIX_FLAVOUR_GM1.
//
// Each flavour header defines, inside namespace rendix:
//   kFlavour           the Flavour value (the keyword table picks its rows by it)
//   kVersionText       text handed out by X_Version
//   kFlavourTag        text handed out by X_DllCheck
//   kLogBanner         first line of the conversion log
// and the macro RENDIX_EXPORT(name) that gives an export its prefix.
#pragma once

namespace rendix {

enum class Flavour { GS, XG, GM2, GM1 };

// Handed out beside the version text by every build.
inline constexpr char kSecondVersionText[] = "Vexmora MML converter - free software, provided as is";

} // namespace rendix

#if defined(RENDIX_FLAVOUR_XG)
#include "flavours/xg.h"
#elif defined(RENDIX_FLAVOUR_GM2)
#include "flavours/gm2.h"
#elif defined(RENDIX_FLAVOUR_GM1)
#include "flavours/gm1.h"
#else
#ifndef RENDIX_FLAVOUR_GS
#define RENDIX_FLAVOUR_GS 1
#endif
namespace rendix {
inline constexpr Flavour kFlavour = Flavour::GS;
inline constexpr char kVersionText[] = "GS MIDI\xa5"
                                       "CONVERTER Version 2.0";
inline constexpr char kFlavourTag[] = "GS";
inline constexpr char kLogBanner[] = "--- Roland GS-CONVERTER ver1.3 ---\n";
} // namespace rendix
#define RENDIX_EXPORT(name) GS_##name
#endif
