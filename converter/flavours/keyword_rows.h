// Keyword rows in which the XG, GM2 and GM1 builds differ from the GS table.
//
// XG: the GS rows and one more spelling of the program change.
// GM2: the XG rows, with the sound-controller words writing control changes
//      71 to 78; their rows stand before the part NRPN rows of the same
//      words, so a word in both takes the control change. The lower-case
//      "release" is no keyword.
// GM1: the GM2 rows without the control-change sound controllers and without
//      the words of bank select, portamento control, GM2 system on, GS reset,
//      system mode and XG system on; the sound-controller words reach the part
//      NRPN rows again. The writers stay: only the words are gone.
#pragma once

#include "keyword_table.h"

namespace rendix {

inline constexpr char kXgRowsAfter[] = "Inst";
inline constexpr LabelRow kXgRows[] = {
    {"INST", 4, "\x0c$c000", 1},
};

inline constexpr char kGm2RowsBefore[] = "VibratoRate"; // first part NRPN row
inline constexpr LabelRow kGm2Rows[] = {
    {"Timbre", 6, "\x0b$b047", 1},        {"TIMBRE", 6, "\x0b$b047", 1},
    {"Harmonic", 8, "\x0b$b047", 1},      {"HARMONIC", 8, "\x0b$b047", 1},
    {"Timb", 4, "\x0b$b047", 1},          {"TIMB", 4, "\x0b$b047", 1},
    {"Resonance", 9, "\x0b$b047", 1},     {"RESONANCE", 9, "\x0b$b047", 1},
    {"Reso", 4, "\x0b$b047", 1},          {"RESO", 4, "\x0b$b047", 1},
    {"ReleaseTime", 11, "\x0b$b048", 1},  {"Release", 7, "\x0b$b048", 1},
    {"RELEASE", 7, "\x0b$b048", 1},       {"Rel", 3, "\x0b$b048", 1},
    {"REL", 3, "\x0b$b048", 1},           {"AttackTime", 10, "\x0b$b049", 1},
    {"Attack", 6, "\x0b$b049", 1},        {"ATTACK", 6, "\x0b$b049", 1},
    {"Atk", 3, "\x0b$b049", 1},           {"ATK", 3, "\x0b$b049", 1},
    {"Brightness", 10, "\x0b$b04a", 1},   {"Bright", 6, "\x0b$b04a", 1},
    {"BRIGHT", 6, "\x0b$b04a", 1},        {"LCut", 4, "\x0b$b04a", 1},
    {"LCUT", 4, "\x0b$b04a", 1},          {"DecayTime", 9, "\x0b$b04b", 1},
    {"Decay", 5, "\x0b$b04b", 1},         {"DECAY", 5, "\x0b$b04b", 1},
    {"Dcy", 3, "\x0b$b04b", 1},           {"DCY", 3, "\x0b$b04b", 1},
    {"VibratoRate", 11, "\x0b$b04c", 1},  {"Vib.R", 5, "\x0b$b04c", 1},
    {"VIB.R", 5, "\x0b$b04c", 1},         {"VibratoDepth", 12, "\x0b$b04d", 1},
    {"Vib.Dep", 7, "\x0b$b04d", 1},       {"VIB.DEP", 7, "\x0b$b04d", 1},
    {"VibratoDelay", 12, "\x0b$b04e", 1}, {"Vib.Del", 7, "\x0b$b04e", 1},
    {"VIB.DEL", 7, "\x0b$b04e", 1},
};
inline constexpr const char *kGm2RemovedKeywords[] = {"release"};

inline constexpr const char *kGm1RemovedKeywords[] = {
    // bank select (control changes 0 and 32)
    "BankSelectMSB",
    "BankSelectLSB",
    "BankMSB",
    "BankLSB",
    "Bank",
    "BANK",
    "Map",
    "MAP",
    // portamento control (controller 84)
    "PortamentoCtrl",
    "Port.C",
    "PORT.C",
    "Po.C",
    "PO.C",
    "PTC",
    // GM2 system on
    "GM2SystemOn",
    "GML2SystemOn",
    "GM2_On",
    "GM2_ON",
    // GS reset and system mode
    "GS_Reset",
    "GS_RESET",
    "GS_SystemOn",
    "SystemMode[88]",
    "Sys88_Mode",
    "SYS88_MODE",
    "Sys88Mode",
    "SYS88MODE",
    // XG system on
    "XG_SystemOn",
    "XG_On",
    "XG_ON",
};

} // namespace rendix
