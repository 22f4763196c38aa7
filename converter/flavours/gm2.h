// Build constants of the GM2 converter library (included by flavour.h).
// The keyword rows in which this build differs stand in keyword_rows.h; the
// keyword table picks them by kFlavour.
#pragma once

namespace rendix {
inline constexpr Flavour kFlavour = Flavour::GM2;
inline constexpr char kVersionText[] = "GM2MIDI\xa5"
                                       "CONVERTER Version 2.0";
inline constexpr char kFlavourTag[] = "GM2";
inline constexpr char kLogBanner[] = "--- GML1/GML2-CONVERTER ver1.3 ---\n";
} // namespace rendix
#define RENDIX_EXPORT(name) GM2_##name
