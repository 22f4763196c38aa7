// Build constants of the XG converter library (included by flavour.h).
// The keyword rows in which this build differs stand in keyword_rows.h; the
// keyword table picks them by kFlavour.
#pragma once

namespace rendix {
inline constexpr Flavour kFlavour = Flavour::XG;
inline constexpr char kVersionText[] = "XG MIDI\xa5"
                                       "CONVERTER Version 2.0";
inline constexpr char kFlavourTag[] = "XG";
inline constexpr char kLogBanner[] = "--- YAMAHA XG-CONVERTER ver1.3 ---\n";
} // namespace rendix
#define RENDIX_EXPORT(name) XG_##name
