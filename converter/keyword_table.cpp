// The keyword table of the GS build and the keyword stage 0x305.
//
// The rows common to every build stand here once, in table order; the rows in
// which the XG, GM2 and GM1 builds differ are in flavours/keyword_rows.h and
// are added or left out when a build's table is put together.
#include "keyword_table.h"

#include <cstring>

#include "channel_frame.h"
#include "flavours/keyword_rows.h"
#include "stages.h"

namespace rendix {

namespace {

// Meta events, channel messages, control changes, RPN, NRPN, system
// exclusive, converter commands, letter commands, the words of the note
// stages and the signs. A group code is its group byte, "$" and the four hex
// digits of the sub-code.
constexpr LabelRow kGsRows[] = {
    {"SequenceNumber", 14, "\x07$0000", 1},
    {"SequenceNo.", 11, "\x07$0000", 1},
    {"SequenceNo", 10, "\x07$0000", 1},
    {"TextEvent", 9, "\x07$0001", 0},
    {"Text", 4, "\x07$0001", 0},
    {"TEXT", 4, "\x07$0001", 0},
    {"CopyRightNotice", 15, "\x07$0002", 0},
    {"CopyRight", 9, "\x07$0002", 0},
    {"SequenceName", 12, "\x07$0003", 0},
    {"Sequence", 8, "\x07$0003", 0},
    {"SEQUENCE", 8, "\x07$0003", 0},
    {"TrackName", 9, "\x07$0003", 0},
    {"InstrumentName", 14, "\x07$0004", 0},
    {"Inst.Name", 9, "\x07$0004", 0},
    {"LyricMetaEvent", 14, "\x07$0005", 0},
    {"Lyric", 5, "\x07$0005", 0},
    {"LYRIC", 5, "\x07$0005", 0},
    {"Marker", 6, "\x07$0006", 0},
    {"MARKER", 6, "\x07$0006", 0},
    {"CuePoint", 8, "\x07$0007", 0},
    {"Cue", 3, "\x07$0007", 0},
    {"CUE", 3, "\x07$0007", 0},
    {"MidiCh.Prefix", 13, "\x07$0020", 1},
    {"MidiChannel", 11, "\x07$0020", 1},
    {"EndOfTrack", 10, "\x07$002f", 0},
    {"EndTrack", 8, "\x07$002f", 0},
    {"TrackEnd", 8, "\x07$002f", 0},
    {"SetTempo", 8, "\x07$0051", 3},
    {"CarridgeReturn", 14, "\x07$0051", 3},
    {"CR", 2, "\x07$0051", 3},
    {"LineFeed", 8, "\x07$0051", 3},
    {"LF", 2, "\x07$0051", 3},
    {"SMPTE.OffSet", 12, "\x07$0054", 5},
    {"SmpteOffSet", 11, "\x07$0054", 5},
    {"TimeSingnature", 14, "\x07$0058", 4},
    {"KeySignature", 12, "\x07$0059", 2},
    {"SpecificMetaEvent", 17, "\x07$007f", -1},
    {"SpecificEvent", 13, "\x07$007f", -1},
    {"Polyphonic", 10, "\x0a$a000", 2},
    {"POLYPHONIC", 10, "\x0a$a000", 2},
    {"Poly.KP", 7, "\x0a$a000", 2},
    {"POLY.KP", 7, "\x0a$a000", 2},
    {"ProgramChange", 13, "\x0c$c000", 1},
    {"Program", 7, "\x0c$c000", 1},
    {"PROGRAM", 7, "\x0c$c000", 1},
    {"Prog", 4, "\x0c$c000", 1},
    {"PROG", 4, "\x0c$c000", 1},
    {"INSTRUMENT", 10, "\x0c$c000", 1},
    {"Instrument", 10, "\x0c$c000", 1},
    {"Inst", 4, "\x0c$c000", 1},
    {"PN", 2, "\x0c$c000", 1},
    {"Pn", 2, "\x0c$c000", 1},
    {"@", 1, "\x0c$c000", 1},
    {"ChannelPressure", 15, "\x0d$d000", 1},
    {"Chan.Prss", 9, "\x0d$d000", 1},
    {"CHAN.Prss", 9, "\x0d$d000", 1},
    {"Ch.Prss", 7, "\x0d$d000", 1},
    {"CH.Prss", 7, "\x0d$d000", 1},
    {"ChPrss", 6, "\x0d$d000", 1},
    {"CHPrss", 6, "\x0d$d000", 1},
    {"PitchBend", 9, "\x0e$e000", 2},
    {"Bend", 4, "\x0e$e000", 2},
    {"BEND", 4, "\x0e$e000", 2},
    {"Ben", 3, "\x0e$e000", 2},
    {"BEN", 3, "\x0e$e000", 2},
    {"BankSelectMSB", 13, "\x0b$b000", 1},
    {"BankMSB", 7, "\x0b$b000", 1},
    {"Bank", 4, "\x0b$b000", 1},
    {"BANK", 4, "\x0b$b000", 1},
    {"BankSelectLSB", 13, "\x0b$b020", 1},
    {"BankLSB", 7, "\x0b$b020", 1},
    {"Map", 3, "\x0b$b020", 1},
    {"MAP", 3, "\x0b$b020", 1},
    {"Modulation", 10, "\x0b$b001", 1},
    {"MODULATION", 10, "\x0b$b001", 1},
    {"Modu", 4, "\x0b$b001", 1},
    {"MODU", 4, "\x0b$b001", 1},
    {"Mod", 3, "\x0b$b001", 1},
    {"MOD", 3, "\x0b$b001", 1},
    {"BreathType", 10, "\x0b$b002", 1},
    {"Breath", 6, "\x0b$b002", 1},
    {"BREATH", 6, "\x0b$b002", 1},
    {"Foot", 4, "\x0b$b004", 1},
    {"FOOT", 4, "\x0b$b004", 1},
    {"PortamentoTime", 14, "\x0b$b005", 1},
    {"Port.T", 6, "\x0b$b005", 1},
    {"PORT.T", 6, "\x0b$b005", 1},
    {"Po.T", 4, "\x0b$b005", 1},
    {"PO.T", 4, "\x0b$b005", 1},
    {"Data.MSB", 8, "\x0b$b006", 1},
    {"DATA.MSB", 8, "\x0b$b006", 1},
    {"Data.M", 6, "\x0b$b006", 1},
    {"DATA.M", 6, "\x0b$b006", 1},
    {"Data.LSB", 8, "\x0b$b026", 1},
    {"DATA.LSB", 8, "\x0b$b026", 1},
    {"Data.L", 6, "\x0b$b026", 1},
    {"DATA.L", 6, "\x0b$b026", 1},
    {"ChannelVolume", 13, "\x0b$b007", 1},
    {"MainVolume", 10, "\x0b$b007", 1},
    {"CVol", 4, "\x0b$b007", 1},
    {"CVOL", 4, "\x0b$b007", 1},
    {"Balance", 7, "\x0b$b008", 1},
    {"BALANCE", 7, "\x0b$b008", 1},
    {"Bal", 3, "\x0b$b008", 1},
    {"BAL", 3, "\x0b$b008", 1},
    {"Panpot", 6, "\x0b$b00a", 1},
    {"PANPOT", 6, "\x0b$b00a", 1},
    {"Pan", 3, "\x0b$b00a", 1},
    {"PAN", 3, "\x0b$b00a", 1},
    {"p", 1, "\x0b$b00a", 1},
    {"P", 1, "\x0b$b00a", 1},
    {"Expression", 10, "\x0b$b00b", 1},
    {"EXPRESSION", 10, "\x0b$b00b", 1},
    {"Exp", 3, "\x0b$b00b", 1},
    {"EXP", 3, "\x0b$b00b", 1},
    {"ReverbControl", 13, "\x0b$b00c", 1},
    {"Reverb.C", 8, "\x0b$b00c", 1},
    {"REVERB.C", 8, "\x0b$b00c", 1},
    {"Rev.C", 5, "\x0b$b00c", 1},
    {"REV.C", 5, "\x0b$b00c", 1},
    {"TremoloControl", 14, "\x0b$b00d", 1},
    {"Tremolo.C", 9, "\x0b$b00d", 1},
    {"TREMOLO.C", 9, "\x0b$b00d", 1},
    {"Tre.C", 5, "\x0b$b00d", 1},
    {"TRE.C", 5, "\x0b$b00d", 1},
    {"Hold", 4, "\x0b$b040", 1},
    {"HOLD", 4, "\x0b$b040", 1},
    {"Damper", 6, "\x0b$b040", 1},
    {"DAMPER", 6, "\x0b$b040", 1},
    {"Freez", 5, "\x0b$b045", 1},
    {"FREEZ", 5, "\x0b$b045", 1},
    {"PortamentoSW", 12, "\x0b$b041", 1},
    {"PORT.S", 6, "\x0b$b041", 1},
    {"Port.S", 6, "\x0b$b041", 1},
    {"PO.S", 4, "\x0b$b041", 1},
    {"Sostenuto", 9, "\x0b$b042", 1},
    {"SOSTENUTO", 9, "\x0b$b042", 1},
    {"Sost", 4, "\x0b$b042", 1},
    {"SOST", 4, "\x0b$b042", 1},
    {"Sos", 3, "\x0b$b042", 1},
    {"SOS", 3, "\x0b$b042", 1},
    {"SoftPedal", 9, "\x0b$b043", 1},
    {"Soft", 4, "\x0b$b043", 1},
    {"SOFT", 4, "\x0b$b043", 1},
    {"Legato", 6, "\x0b$b044", 1},
    {"LEGATO", 6, "\x0b$b044", 1},
    {"SoundVariation", 14, "\x0b$b046", 1},
    {"Sound", 5, "\x0b$b046", 1},
    {"SOUND", 5, "\x0b$b046", 1},
    {"Tone1Level", 10, "\x0b$b050", 1},
    {"Tone1", 5, "\x0b$b050", 1},
    {"TONE1", 5, "\x0b$b050", 1},
    {"Tone2Level", 10, "\x0b$b051", 1},
    {"Tone2", 5, "\x0b$b051", 1},
    {"TONE2", 5, "\x0b$b051", 1},
    {"Tone3Level", 10, "\x0b$b052", 1},
    {"Tone3", 5, "\x0b$b052", 1},
    {"TONE3", 5, "\x0b$b052", 1},
    {"Tone4Level", 10, "\x0b$b053", 1},
    {"Tone4", 5, "\x0b$b053", 1},
    {"TONE4", 5, "\x0b$b053", 1},
    {"PortamentoCtrl", 14, "\x0b$b054", 1},
    {"Port.C", 6, "\x0b$b054", 1},
    {"PORT.C", 6, "\x0b$b054", 1},
    {"Po.C", 4, "\x0b$b054", 1},
    {"PO.C", 4, "\x0b$b054", 1},
    {"PTC", 3, "\x0b$b054", 1},
    {"Reverb", 6, "\x0b$b05b", 1},
    {"REVERB", 6, "\x0b$b05b", 1},
    {"Rev", 3, "\x0b$b05b", 1},
    {"REV", 3, "\x0b$b05b", 1},
    {"Tremopo", 7, "\x0b$b05c", 1},
    {"TREMORO", 7, "\x0b$b05c", 1},
    {"Tre", 3, "\x0b$b05c", 1},
    {"TRE", 3, "\x0b$b05c", 1},
    {"Chorus", 6, "\x0b$b05d", 1},
    {"CHORUS", 6, "\x0b$b05d", 1},
    {"Cho", 3, "\x0b$b05d", 1},
    {"CHO", 3, "\x0b$b05d", 1},
    {"Delay", 5, "\x0b$b05e", 1},
    {"DELAY", 5, "\x0b$b05e", 1},
    {"Celeste", 7, "\x0b$b05e", 1},
    {"CELESTE", 7, "\x0b$b05e", 1},
    {"Del", 3, "\x0b$b05e", 1},
    {"DEL", 3, "\x0b$b05e", 1},
    {"Cel", 3, "\x0b$b05e", 1},
    {"CEL", 3, "\x0b$b05e", 1},
    {"Phaser", 6, "\x0b$b05f", 1},
    {"PHASER", 6, "\x0b$b05f", 1},
    {"Increment", 9, "\x0b$b060", 1},
    {"INCREMENT", 9, "\x0b$b060", 1},
    {"Inc", 3, "\x0b$b060", 1},
    {"INC", 3, "\x0b$b060", 1},
    {"Decrement", 9, "\x0b$b061", 1},
    {"DECREMENT", 9, "\x0b$b061", 1},
    {"Dec", 3, "\x0b$b061", 1},
    {"DEC", 3, "\x0b$b061", 1},
    {"NRPN.MSB", 8, "\x0b$b063", 1},
    {"NRPN.M", 6, "\x0b$b063", 1},
    {"NRPN.LSB", 8, "\x0b$b062", 1},
    {"NRPN.L", 6, "\x0b$b062", 1},
    {"RPN.MSB", 7, "\x0b$b065", 1},
    {"RPN.M", 5, "\x0b$b065", 1},
    {"RPN.LSB", 7, "\x0b$b064", 1},
    {"RPN.L", 5, "\x0b$b064", 1},
    {"AllSoundOff", 11, "\x0b$b078", 0},
    {"AS.Off", 6, "\x0b$b078", 0},
    {"AS.OFF", 6, "\x0b$b078", 0},
    {"A.SOff", 6, "\x0b$b078", 0},
    {"A.SOFF", 6, "\x0b$b078", 0},
    {"ResetAllCtrl", 12, "\x0b$b079", 0},
    {"RA.Ct", 5, "\x0b$b079", 0},
    {"RA.CT", 5, "\x0b$b079", 0},
    {"R.ACt", 5, "\x0b$b079", 0},
    {"R.ACT", 5, "\x0b$b079", 0},
    {"LocalCtrl", 9, "\x0b$b07a", 1},
    {"Local", 5, "\x0b$b07a", 1},
    {"LOCAL", 5, "\x0b$b07a", 1},
    {"AllNoteOff", 10, "\x0b$b07b", 0},
    {"AN.Off", 6, "\x0b$b07b", 0},
    {"AN.OFF", 6, "\x0b$b07b", 0},
    {"OMNI.Off", 8, "\x0b$b07c", 0},
    {"OMNI.OFF", 8, "\x0b$b07c", 0},
    {"OMNI.On", 7, "\x0b$b07d", 0},
    {"OMNI.ON", 7, "\x0b$b07d", 0},
    {"MONO", 4, "\x0b$b07e", 1},
    {"Mono", 4, "\x0b$b07e", 1},
    {"POLY", 4, "\x0b$b07f", 0},
    {"Poly", 4, "\x0b$b07f", 0},
    {"PitchBendSens", 13, "\x08$0000", 1},
    {"Bend.S", 6, "\x08$0000", 1},
    {"BEND.S", 6, "\x08$0000", 1},
    {"Ben.S", 5, "\x08$0000", 1},
    {"BEN.S", 5, "\x08$0000", 1},
    {"FineTune", 8, "\x08$0001", 2},
    {"Fine", 4, "\x08$0001", 2},
    {"FINE", 4, "\x08$0001", 2},
    {"CoaseTune", 9, "\x08$0002", 1},
    {"Coase", 5, "\x08$0002", 1},
    {"CORSE", 5, "\x08$0002", 1},
    {"TunningProgram", 14, "\x08$0003", 1},
    {"T.Prog", 6, "\x08$0003", 1},
    {"T.PROG", 6, "\x08$0003", 1},
    {"TunningBank", 11, "\x08$0004", 1},
    {"T.Bank", 6, "\x08$0004", 1},
    {"T.BANK", 6, "\x08$0004", 1},
    {"ModulationDepth", 15, "\x08$0005", 2},
    {"Modu.D", 6, "\x08$0005", 2},
    {"MODU.D", 6, "\x08$0005", 2},
    {"Mod.D", 5, "\x08$0005", 2},
    {"MOD.D", 5, "\x08$0005", 2},
    {"NULL", 4, "\x08$7f7f", 0},
    {"Null", 4, "\x08$7f7f", 0},
    {"VibratoRate", 11, "\x09$0108", 1},
    {"Vib.R", 5, "\x09$0108", 1},
    {"VIB.R", 5, "\x09$0108", 1},
    {"Vib.Rate", 8, "\x09$0108", 1},
    {"VIB.Rate", 8, "\x09$0108", 1},
    {"VibratoDepth", 12, "\x09$0109", 1},
    {"Vib.Dep", 7, "\x09$0109", 1},
    {"VIB.DEP", 7, "\x09$0109", 1},
    {"VibratoDelay", 12, "\x09$010a", 1},
    {"Vib.Del", 7, "\x09$010a", 1},
    {"VIB.DEL", 7, "\x09$010a", 1},
    {"Brightness", 10, "\x09$0120", 1},
    {"Bright", 6, "\x09$0120", 1},
    {"BRIGHT", 6, "\x09$0120", 1},
    {"LCut", 4, "\x09$0120", 1},
    {"LCUT", 4, "\x09$0120", 1},
    {"Timbre", 6, "\x09$0121", 1},
    {"TIMBRE", 6, "\x09$0121", 1},
    {"Harmonic", 8, "\x09$0121", 1},
    {"HARMONIC", 8, "\x09$0121", 1},
    {"Timb", 4, "\x09$0121", 1},
    {"TIMB", 4, "\x09$0121", 1},
    {"Resonance", 9, "\x09$0121", 1},
    {"RESONANCE", 9, "\x09$0121", 1},
    {"Reso", 4, "\x09$0121", 1},
    {"RESO", 4, "\x09$0121", 1},
    {"HighPassFCutOff", 15, "\x09$0124", 1},
    {"HCut", 4, "\x09$0124", 1},
    {"HCUT", 4, "\x09$0124", 1},
    {"EqBassGain", 10, "\x09$0130", 1},
    {"BassGain", 8, "\x09$0130", 1},
    {"BASSGAIN", 8, "\x09$0130", 1},
    {"BasG", 4, "\x09$0130", 1},
    {"BASG", 4, "\x09$0130", 1},
    {"EqTrebleGain", 12, "\x09$0131", 1},
    {"TrebleGain", 10, "\x09$0131", 1},
    {"TREBLEGAIN", 10, "\x09$0131", 1},
    {"TrbG", 4, "\x09$0131", 1},
    {"TRBG", 4, "\x09$0131", 1},
    {"EqBassFrequency", 15, "\x09$0134", 1},
    {"BassFrequency", 13, "\x09$0134", 1},
    {"BASSFREQUENCY", 13, "\x09$0134", 1},
    {"BasF", 4, "\x09$0134", 1},
    {"BASF", 4, "\x09$0134", 1},
    {"TrebleFrequency", 15, "\x09$0135", 1},
    {"TrbF", 4, "\x09$0135", 1},
    {"TRBF", 4, "\x09$0135", 1},
    {"AttackTime", 10, "\x09$0163", 1},
    {"Attack", 6, "\x09$0163", 1},
    {"ATTACK", 6, "\x09$0163", 1},
    {"Atk", 3, "\x09$0163", 1},
    {"ATK", 3, "\x09$0163", 1},
    {"DecayTime", 9, "\x09$0164", 1},
    {"Decay", 5, "\x09$0164", 1},
    {"DECAY", 5, "\x09$0164", 1},
    {"Dcy", 3, "\x09$0164", 1},
    {"DCY", 3, "\x09$0164", 1},
    {"ReleaseTime", 11, "\x09$0166", 1},
    {"release", 7, "\x09$0166", 1},
    {"RELEASE", 7, "\x09$0166", 1},
    {"Rel", 3, "\x09$0166", 1},
    {"REL", 3, "\x09$0166", 1},
    {"Release", 7, "\x09$0166", 1},
    {"DrumLowPassFCut", 15, "\x09$1400", 0},
    {"Dr.Bright", 9, "\x09$1400", 0},
    {"DR.BRIGHT", 9, "\x09$1400", 0},
    {"Dr.LCut", 7, "\x09$1400", 0},
    {"DR.LCUT", 7, "\x09$1400", 0},
    {"!Bright", 7, "\x09$1400", 0},
    {"!BRIGHT", 7, "\x09$1400", 0},
    {"!LCUT", 5, "\x09$1400", 0},
    {"DrumLowPassReso", 15, "\x09$1500", 0},
    {"Dr.Harmonic", 11, "\x09$1500", 0},
    {"DR.HARMONIC", 11, "\x09$1500", 0},
    {"Dr.Resonance", 12, "\x09$1500", 0},
    {"DR.RESONANCE", 12, "\x09$1500", 0},
    {"DR.Timbre", 9, "\x09$1500", 0},
    {"Dr.TIMBRE", 9, "\x09$1500", 0},
    {"DR.Timb", 7, "\x09$1500", 0},
    {"Dr.TIMB", 7, "\x09$1500", 0},
    {"Dr.Reso", 7, "\x09$1500", 0},
    {"DR.RESO", 7, "\x09$1500", 0},
    {"!Timble", 7, "\x09$1500", 0},
    {"!TIMBLE", 7, "\x09$1500", 0},
    {"!Timb", 5, "\x09$1500", 0},
    {"!TIMB", 5, "\x09$1500", 0},
    {"!Reso", 5, "\x09$1500", 0},
    {"!RESO", 5, "\x09$1500", 0},
    {"DrumAttack", 10, "\x09$1600", 0},
    {"Dr.Attack", 9, "\x09$1600", 0},
    {"DR.ATTACK", 9, "\x09$1600", 0},
    {"Dr.Atk", 6, "\x09$1600", 0},
    {"DR.ATK", 6, "\x09$1600", 0},
    {"!Attack", 7, "\x09$1600", 0},
    {"!ATTACK", 7, "\x09$1600", 0},
    {"!Atk", 4, "\x09$1600", 0},
    {"!ATK", 4, "\x09$1600", 0},
    {"DrumDecayRate", 13, "\x09$1700", 0},
    {"Dr.Decay", 8, "\x09$1700", 0},
    {"DR.DECAY", 8, "\x09$1700", 0},
    {"Dr.Dcy", 6, "\x09$1700", 0},
    {"DR.DCY", 6, "\x09$1700", 0},
    {"!Decay", 6, "\x09$1700", 0},
    {"!DECAY", 6, "\x09$1700", 0},
    {"!Dcy", 4, "\x09$1700", 0},
    {"!DCY", 4, "\x09$1700", 0},
    {"DrumPitchCoase", 14, "\x09$1800", 0},
    {"Dr.PCoase", 9, "\x09$1800", 0},
    {"DR.PCOASE", 9, "\x09$1800", 0},
    {"Dr.Coase", 8, "\x09$1800", 0},
    {"DR.COASE", 8, "\x09$1800", 0},
    {"Dr.Coa", 6, "\x09$1800", 0},
    {"DR.COA", 6, "\x09$1800", 0},
    {"!Coase", 6, "\x09$1800", 0},
    {"!COASE", 6, "\x09$1800", 0},
    {"!Coa", 4, "\x09$1800", 0},
    {"!COA", 4, "\x09$1800", 0},
    {"DrumPitchFine", 13, "\x09$1900", 0},
    {"Dr.PFine", 8, "\x09$1900", 0},
    {"DR.PFINE", 8, "\x09$1900", 0},
    {"Dr.Fine", 7, "\x09$1900", 0},
    {"DR.FINE", 7, "\x09$1900", 0},
    {"Dr.PF", 5, "\x09$1900", 0},
    {"DR.PF", 5, "\x09$1900", 0},
    {"!Fine", 5, "\x09$1900", 0},
    {"!FINE", 5, "\x09$1900", 0},
    {"!Fin", 4, "\x09$1900", 0},
    {"!FIN", 4, "\x09$1900", 0},
    {"DrumInstrument", 14, "\x09$1a00", 0},
    {"DR.TVA", 6, "\x09$1a00", 0},
    {"Dr.TVA", 6, "\x09$1a00", 0},
    {"Dr.Inst", 7, "\x09$1a00", 0},
    {"DR.INST", 7, "\x09$1a00", 0},
    {"!Tva", 4, "\x09$1a00", 0},
    {"!TVA", 4, "\x09$1a00", 0},
    {"!Inst", 5, "\x09$1a00", 0},
    {"!INST", 5, "\x09$1a00", 0},
    {"!Ins", 4, "\x09$1a00", 0},
    {"!INS", 4, "\x09$1a00", 0},
    {"DrumPanpot", 10, "\x09$1c00", 0},
    {"Dr.Panpot", 9, "\x09$1c00", 0},
    {"DR.PANPOT", 9, "\x09$1c00", 0},
    {"Dr.Pan", 6, "\x09$1c00", 0},
    {"DR.PAN", 6, "\x09$1c00", 0},
    {"!Panpot", 7, "\x09$1c00", 0},
    {"!PANPOT", 7, "\x09$1c00", 0},
    {"!Pan", 4, "\x09$1c00", 0},
    {"!PAN", 4, "\x09$1c00", 0},
    {"DrumReverb", 10, "\x09$1d00", 0},
    {"Dr.Reverb", 9, "\x09$1d00", 0},
    {"DR.REVERB", 9, "\x09$1d00", 0},
    {"Dr.Rev", 6, "\x09$1d00", 0},
    {"DR.REV", 6, "\x09$1d00", 0},
    {"!Reverb", 7, "\x09$1d00", 0},
    {"!REVERB", 7, "\x09$1d00", 0},
    {"!Rev", 4, "\x09$1d00", 0},
    {"!REV", 4, "\x09$1d00", 0},
    {"DrumChorus", 10, "\x09$1e00", 0},
    {"Dr.Chorus", 9, "\x09$1e00", 0},
    {"DR.CHORUS", 9, "\x09$1e00", 0},
    {"Dr.Cho", 6, "\x09$1e00", 0},
    {"DR.CHO", 6, "\x09$1e00", 0},
    {"!Chorus", 7, "\x09$1e00", 0},
    {"!CHORUS", 7, "\x09$1e00", 0},
    {"!Cho", 4, "\x09$1e00", 0},
    {"!CHO", 4, "\x09$1e00", 0},
    {"DrumDelay", 9, "\x09$1f00", 0},
    {"Dr.Delay", 8, "\x09$1f00", 0},
    {"DR.DELAY", 8, "\x09$1f00", 0},
    {"Dr.Del", 6, "\x09$1f00", 0},
    {"DR.DEL", 6, "\x09$1f00", 0},
    {"!Delay", 6, "\x09$1f00", 0},
    {"!DELAY", 6, "\x09$1f00", 0},
    {"!Del", 4, "\x09$1f00", 0},
    {"!DEL", 4, "\x09$1f00", 0},
    {"DrumHighPassCut", 15, "\x09$2400", 0},
    {"Dr.HCut", 7, "\x09$2400", 0},
    {"DR.HCUT", 7, "\x09$2400", 0},
    {"!HCut", 5, "\x09$2400", 0},
    {"!HCUT", 5, "\x09$2400", 0},
    {"DrumBassGain", 12, "\x09$3000", 0},
    {"Dr.BassGain", 11, "\x09$3000", 0},
    {"Dr.BasG", 7, "\x09$3000", 0},
    {"DR.BASG", 7, "\x09$3000", 0},
    {"!BasG", 5, "\x09$3000", 0},
    {"!BASG", 5, "\x09$3000", 0},
    {"DrumTrebleGain", 14, "\x09$3100", 0},
    {"Dr.TrebleGain", 13, "\x09$3100", 0},
    {"Dr.TrbG", 7, "\x09$3100", 0},
    {"DR.TRBG", 7, "\x09$3100", 0},
    {"!TrbG", 5, "\x09$3100", 0},
    {"!TRBG", 5, "\x09$3100", 0},
    {"DrumBassFrequency", 17, "\x09$3400", 0},
    {"Dr.BasF", 7, "\x09$3400", 0},
    {"DR.BASF", 7, "\x09$3400", 0},
    {"!BasF", 5, "\x09$3400", 0},
    {"!BASF", 5, "\x09$3400", 0},
    {"DrumTrebleFrequency", 19, "\x09$3500", 0},
    {"Dr.TrbF", 7, "\x09$3500", 0},
    {"DR.TRBF", 7, "\x09$3500", 0},
    {"!TrbF", 5, "\x09$3500", 0},
    {"!TRBF", 5, "\x09$3500", 0},
    {"GM1SystemOn", 11, "\x0f$f000", 0},
    {"GML1SystemOn", 12, "\x0f$f000", 0},
    {"GMSystemOn", 10, "\x0f$f000", 0},
    {"GM1_ON", 6, "\x0f$f000", 0},
    {"GM1_On", 6, "\x0f$f000", 0},
    {"GM_On", 5, "\x0f$f000", 0},
    {"GM_ON", 5, "\x0f$f000", 0},
    {"GM2SystemOn", 11, "\x0f$f001", 0},
    {"GML2SystemOn", 12, "\x0f$f001", 0},
    {"GM2_On", 6, "\x0f$f001", 0},
    {"GM2_ON", 6, "\x0f$f001", 0},
    {"GMSystemOff", 11, "\x0f$f002", 0},
    {"GM_Off", 6, "\x0f$f002", 0},
    {"GM_OFF", 6, "\x0f$f002", 0},
    {"GS_Reset", 8, "\x0f$f003", 0},
    {"GS_RESET", 8, "\x0f$f003", 0},
    {"GS_SystemOn", 11, "\x0f$f003", 0},
    {"SystemMode[88]", 14, "\x0f$f004", 1},
    {"Sys88_Mode", 10, "\x0f$f004", 1},
    {"SYS88_MODE", 10, "\x0f$f004", 1},
    {"Sys88Mode", 9, "\x0f$f004", 1},
    {"SYS88MODE", 9, "\x0f$f004", 1},
    {"XG_SystemOn", 11, "\x0f$f005", 0},
    {"XG_On", 5, "\x0f$f005", 0},
    {"XG_ON", 5, "\x0f$f005", 0},
    {"MasterVolune", 12, "\x0f$f006", 1},
    {"M.Vol", 5, "\x0f$f006", 1},
    {"M.VOL", 5, "\x0f$f006", 1},
    {"MVol", 4, "\x0f$f006", 1},
    {"MVOL", 4, "\x0f$f006", 1},
    {"MasterFineTune", 14, "\x0f$f007", 2},
    {"M.FineTune", 10, "\x0f$f007", 2},
    {"Mas.FT", 6, "\x0f$f007", 2},
    {"MAS.FT", 6, "\x0f$f007", 2},
    {"MasterCoaseTune", 15, "\x0f$f008", 1},
    {"M.CoaseTune", 11, "\x0f$f008", 1},
    {"Mas.CT", 6, "\x0f$f008", 1},
    {"MAS.CT", 6, "\x0f$f008", 1},
    {"DeviceID", 8, "\x10", 1},
    {"Device", 6, "\x10", 1},
    {"DEVICE", 6, "\x10", 1},
    {"ID", 2, "\x10", 1},
    {"Devision", 8, "\x11", 1},
    {"DEVISION", 8, "\x11", 1},
    {"Dev", 3, "\x11", 1},
    {"DEV", 3, "\x11", 1},
    {"Title", 5, "\x12", 0},
    {"TITLE", 5, "\x12", 0},
    {"MetaEvent", 9, "\x13", 1},
    {"Meta", 4, "\x13", 1},
    {"META", 4, "\x13", 1},
    {"MetaType", 8, "\x14", 1},
    {"Type", 4, "\x14", 1},
    {"TYPE", 4, "\x14", 1},
    {"KeyOffTime", 10, "\x15", 3},
    {"Time", 4, "\x15", 3},
    {"TIME", 4, "\x15", 3},
    {"KeyOnTiming", 11, "\x16", 1},
    {"KeyTiming", 9, "\x16", 1},
    {"Key", 3, "\x16", 1},
    {"KEY", 3, "\x16", 1},
    {"GuiterMode", 10, "\x17", 1},
    {"Guiter", 6, "\x17", 1},
    {"GUITER", 6, "\x17", 1},
    {"Gtr", 3, "\x17", 1},
    {"GTR", 3, "\x17", 1},
    {"ChannelFadeIn", 13, "\x18", 2},
    {"CFadeIn", 7, "\x18", 2},
    {"CFADE_IN", 8, "\x18", 2},
    {"MasterFadeIn", 12, "\x19", 2},
    {"MFadeIn", 7, "\x19", 2},
    {"MFADE_IN", 8, "\x19", 2},
    {"ChannelFadeOut", 14, "\x1a", 2},
    {"CFadeOut", 8, "\x1a", 2},
    {"CFADE_OUT", 9, "\x1a", 2},
    {"MasterFadeOut", 13, "\x1b", 2},
    {"MFadeOut", 8, "\x1b", 2},
    {"MFADE_OUT", 9, "\x1b", 2},
    {"TempoWord", 9, "\x1c", 1},
    {"TempoW", 6, "\x1c", 1},
    {"Tempo%", 6, "\x1c", 1},
    {"TEMPO%", 6, "\x1c", 1},
    {"t%", 2, "\x1c", 1},
    {"T%", 2, "\x1c", 1},
    {"DrumBank", 8, "\x1d", 0},
    {"Drum", 4, "\x1d", 0},
    {"DRUM", 4, "\x1d", 0},
    {"BasicBank", 9, "\x1e", 0},
    {"Basic", 5, "\x1e", 0},
    {"BASIC", 5, "\x1e", 0},
    {"Channel", 7, "\x1f", 1},
    {"CHANNEL", 7, "\x1f", 1},
    {"Ch", 2, "\x1f", 1},
    {"Ch.", 3, "\x1f", 1},
    {"CH", 2, "\x1f", 1},
    {"l", 1, "L", 1},
    {"L", 1, "L", 1},
    {"m", 1, "M", 1},
    {"M", 1, "M", 1},
    {"NoteVolume", 10, "N", 0},
    {"NVol", 4, "N", 0},
    {"NVOL", 4, "N", 0},
    {"n", 1, "N", 0},
    {"N", 1, "N", 0},
    {"o", 1, "O", 1},
    {"O", 1, "O", 1},
    {"q", 1, "Q", 1},
    {"Q", 1, "Q", 1},
    {"Rest", 4, "R", 1},
    {"REST", 4, "R", 1},
    {"r", 1, "R", -1},
    {"R", 1, "R", -1},
    {"MusicStop", 9, "S", 0},
    {"TrackStop", 9, "S", 0},
    {"Stop", 4, "S", 0},
    {"STOP", 4, "S", 0},
    {"s", 1, "S", 0},
    {"S", 1, "S", 0},
    {"Tempo", 5, "T", 1},
    {"TEMPO", 5, "T", 1},
    {"t", 1, "T", 1},
    {"T", 1, "T", 1},
    {"TrackVolume", 11, "V", 1},
    {"Volume", 6, "V", 1},
    {"VOLUME", 6, "V", 1},
    {"TVol", 4, "V", 1},
    {"TVOL", 4, "V", 1},
    {"Vol", 3, "V", 1},
    {"VOL", 3, "V", 1},
    {"v", 1, "V", 1},
    {"V", 1, "V", 1},
    {"Wait", 4, "W", 1},
    {"WAIT", 4, "W", 1},
    {"w", 1, "W", 1},
    {"W", 1, "W", 1},
    {"CodeNote", 8, "CODE", 1},
    {"CodeMode", 8, "CODE", 1},
    {"Code", 4, "CODE", 1},
    {"CODE", 4, "CODE", 1},
    {"NoteCode", 8, "NOTE", 1},
    {"NoteMode", 8, "NOTE", 1},
    {"Note", 4, "NOTE", 1},
    {"NOTE", 4, "NOTE", 1},
    {"Portamento", 10, "PORT", 1},
    {"PORTAMENTO", 10, "PORT", 1},
    {"Port", 4, "PORT", 1},
    {"PORT", 4, "PORT", 1},
    {"!", 1, "PORT", 1},
    {"%", 1, "%", 0},
    {"\\", 1, "\\", 0},
    {"(", 1, "(", 0},
    {")", 1, ")", 0},
    {"{", 1, "{", 0},
    {"}", 1, "}", 0},
    {"<", 1, "<", 0},
    {">", 1, ">", 0},
    {"[", 1, "[", 0},
    {"]", 1, "]", 0},
    {"~", 1, "~", 0},
    {"_", 1, "_", 0},
    {"-", 1, "-", 0},
    {"&", 1, "&", 0},
};

} // namespace

// Starts from the GS rows and reaches the other builds by edits in a fixed order. XG adds its
// rows. GM2 takes the XG table, removes kGm2RemovedKeywords and inserts its own rows. GM1 takes
// the XG table, removes the GM2 and GM1 keywords and inserts nothing. The index keeps the first
// row of a duplicated keyword, so where rows are inserted decides which row wins.
std::vector<LabelRow> BuildLabelRows(Flavour flavour) {
    std::vector<LabelRow> rows(std::begin(kGsRows), std::end(kGsRows));
    // Linear search by exact keyword. It returns the first equal row, or end() when there is none.
    auto find = [&rows](const char *keyword) {
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (std::strcmp(it->Keyword, keyword) == 0)
                return it;
        return rows.end();
    };
    // Erases only the first row with the keyword and does nothing when none is left. A keyword
    // present twice must be listed twice to disappear.
    auto remove = [&](const char *keyword) {
        auto it = find(keyword);
        if (it != rows.end())
            rows.erase(it);
    };
    if (flavour == Flavour::GS)
        return rows;

    // The XG rows go directly after the row named by kXgRowsAfter, in their own order.
    auto after = find(kXgRowsAfter);
    rows.insert(after + 1, std::begin(kXgRows), std::end(kXgRows));
    if (flavour == Flavour::XG)
        return rows;

    // Both GM2 and GM1 pass here, so GM1 loses the GM2 keywords as well as its own.
    for (const char *keyword : kGm2RemovedKeywords)
        remove(keyword);
    if (flavour == Flavour::GM2) {
        // Unlike the XG rows, the GM2 rows go before their anchor row.
        auto before = find(kGm2RowsBefore);
        rows.insert(before, std::begin(kGm2Rows), std::end(kGm2Rows));
        return rows;
    }

    for (const char *keyword : kGm1RemovedKeywords)
        remove(keyword);
    return rows;
}

// Built once, for kFlavour, on the first call. The vector is not changed afterwards, so row
// pointers taken from it keep pointing at the same rows for the index and the stage's caches.
const std::vector<LabelRow> &LabelTable() {
    static const std::vector<LabelRow> table = BuildLabelRows(kFlavour);
    return table;
}

namespace {
// Returns the single index, built on first use over LabelTable().
const LabelIndex &BuildIndex() {
    static const LabelIndex index(LabelTable());
    return index;
}
} // namespace

// Returns the row of the longest keyword that the text at p begins with, or null.
const LabelRow *MatchLabel(const uint8_t *p, const uint8_t *limit) { return BuildIndex().Match(p, limit); }

LabelIndex::LabelIndex(const std::vector<LabelRow> &rows) : rows_(rows) {
    // Built as a tree whose children are kept in byte order in a list of
    // siblings, then flattened into two arrays.
    struct Building {
        int32_t row = -1;
        uint32_t firstChild = 0; // 0: none (the root is no child)
        // The next child of the same parent, which has a larger byte; 0 ends the list.
        uint32_t nextSibling = 0;
        uint8_t byte = 0;
    };
    std::vector<Building> tree(1);
    // Each keyword byte adds at most one node, so the total keyword length plus the root bounds
    // the tree's size.
    size_t bytes = 1;
    for (const LabelRow &row : rows)
        bytes += row.KeywordLength > 0 ? static_cast<size_t>(row.KeywordLength) : 0;
    tree.reserve(bytes);
    // Walks each keyword from the root byte by byte, following an existing child or creating one.
    for (size_t i = 0; i < rows.size(); ++i) {
        uint32_t node = 0;
        // A row with a non-positive KeywordLength runs no steps and ends at the root, whose row
        // Match never reads.
        for (int32_t j = 0; j < rows[i].KeywordLength; ++j) {
            const uint8_t b = static_cast<uint8_t>(rows[i].Keyword[j]);
            uint32_t *link = &tree[node].firstChild;
            // Stops at the first sibling whose byte is not smaller, and the new child is linked in
            // before it. With siblings 'B' and 'C', inserting 'A' puts it first, with 'B' as its
            // next sibling.
            while (*link != 0 && tree[*link].byte < b)
                link = &tree[*link].nextSibling;
            if (*link == 0 || tree[*link].byte != b) {
                // The reserve above keeps `link` valid.
                Building child;
                child.byte = b;
                child.nextSibling = *link;
                tree.push_back(child);
                *link = static_cast<uint32_t>(tree.size() - 1);
            }
            node = *link;
        }
        // Of two rows with the same keyword the first stays.
        if (tree[node].row < 0)
            tree[node].row = static_cast<int32_t>(i);
    }
    // nodes_ keeps the tree's numbering. Each node's children become a run of edges_ starting at
    // firstEdge, still in byte order, which Match's early stop relies on.
    nodes_.resize(tree.size());
    // Every node except the root has exactly one incoming edge, so tree.size() is enough room.
    edges_.reserve(tree.size());
    for (size_t n = 0; n < tree.size(); ++n) {
        nodes_[n].row = tree[n].row;
        nodes_[n].firstEdge = static_cast<uint32_t>(edges_.size());
        for (uint32_t child = tree[n].firstChild; child != 0; child = tree[child].nextSibling)
            edges_.push_back(Edge{tree[child].byte, child});
        nodes_[n].edgeCount = static_cast<uint32_t>(edges_.size()) - nodes_[n].firstEdge;
    }
    // root_ maps a first byte straight to its node. A 0 means no keyword starts with that byte,
    // and it cannot clash with a real node since the root is never a child.
    for (uint32_t &r : root_)
        r = 0;
    for (uint32_t child = tree[0].firstChild; child != 0; child = tree[child].nextSibling)
        root_[tree[child].byte] = child;
}

// With the GS rows, "Panpot64" passes the rows of "P", "Pan" and "Panpot", stops at '6' and
// returns Panpot. "Pax" stops at 'x' and returns the row of "P". "Bx" returns null, because the
// 'B' node has no row of its own.
const LabelRow *LabelIndex::Match(const uint8_t *p, const uint8_t *limit) const {
    if (p >= limit)
        return nullptr;
    // The first byte goes through the 256-entry root table, so no scan is needed for it.
    uint32_t node = root_[*p++];
    if (node == 0)
        return nullptr;
    int32_t best = nodes_[node].row;
    // Follow the text down the tree; the deepest node with a row is the
    // longest keyword the text begins with.
    while (p < limit) {
        const Node &n = nodes_[node];
        const Edge *e = edges_.data() + n.firstEdge;
        const Edge *eEnd = e + n.edgeCount;
        // Children are sorted, so the scan stops at the first edge whose byte is not below *p.
        while (e != eEnd && e->byte < *p)
            ++e;
        if (e == eEnd || e->byte != *p)
            break;
        node = e->node;
        // A node with no row of its own keeps the deepest row found above it.
        if (nodes_[node].row >= 0)
            best = nodes_[node].row;
        ++p;
    }
    return best >= 0 ? &rows_[best] : nullptr;
}

// ---- 0x305 -----------------------------------------------------------------

namespace {

// The stage's code, its copy-numbers flag and the message raised for a byte that no rule takes.
// ConvertLabels adds the rule-byte set when it builds the stage.
constexpr ChannelStage kLabels{kStageConvertLabels, true, "label err!"};
constexpr char kParameterErr[] = "code parameter err!";

// Names the keyword whose parameters are wrong, then raises.
[[noreturn]] void ParameterError(const char *keyword) {
    ErrorState.CodeText = keyword;
    Raise(kParameterErr);
}

bool IsDecimal(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsHex(uint8_t b) { return IsDecimal(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }

// Characters that stand for themselves in the channel text: tracks, phrases,
// note letters, accidentals, the dot and the blank.
bool PassesUnchanged(uint8_t b) {
    return b == '=' || b == '^' || (b >= 'a' && b <= 'g') || (b >= 'A' && b <= 'G') || b == '+' || b == '-' ||
           b == '#' || b == '.' || b == ' ';
}

} // namespace

// When keyword matches at in, consumes it and its parameters and returns 1. It writes the code and
// ",", then one pair of numbers and a "," per parameter: a plain n gives "0,n", a signed one
// "+n,0" or "$-h,0", a lone '-' gives "1,1" and an empty place "0,0". Otherwise it returns 0 with
// nothing consumed. For example, "Pan64" gives "\x0b$b00a,0,64,".
int ConvertLabel(const char *keyword, int32_t keywordLength, const char *code, int32_t paramCount,
                 const uint8_t *&in, const uint8_t *limit, uint8_t *&out, uint8_t *outEnd) {
    // The keyword must be the exact bytes at in; an empty or negative-length keyword never
    // matches.
    if (keywordLength <= 0 || !Matches(in, limit, keyword, static_cast<size_t>(keywordLength)))
        return 0;
    in += keywordLength;
    // Reads ahead without passing limit. Past the end it gives 0, which equals none of the bytes
    // tested below.
    auto peek = [&](long ahead) -> uint8_t { return limit - in > ahead ? in[ahead] : 0; };
    auto put = [&](const char *text) {
        for (; *text; ++text)
            PutText(out, outEnd, static_cast<uint8_t>(*text));
    };
    // Copies the digits after a sign, using the hex test after "$" and the decimal test otherwise.
    auto copyRun = [&](bool (*digit)(uint8_t)) {
        const uint8_t *first = in;
        while (in < limit && digit(*in))
            PutText(out, outEnd, *in++);
        // A sign with no number after it would leave half a pair, which the
        // number stage would misread as one number.
        if (in == first)
            ParameterError(keyword);
    };

    put(code);
    put(",");
    // end and base are written only by ScanNumber; end marks where an unsigned number stops.
    const uint8_t *end = in;
    int base = 10;
    // A row that takes no parameters ends after the code and "," when no number follows:
    // "AllSoundOff" gives "\x0b$b078,". If a number does follow, the loop counts it and the count
    // check raises.
    if (paramCount == 0 && ScanNumber(in, limit, end, base) == -1)
        return 1;

    int32_t counted = 0;
    for (;;) {
        uint8_t c = peek(0);
        // A '-' is written as the pair "1,1" when it stands alone. That is either straight after a
        // separating ',' with no number after it, or directly before the next ','.
        bool keep =
            c == '-' && ((in[-1] == ',' && ScanNumber(in + 1, limit, end, base) == -1) || peek(1) == ',');
        if (keep) {
            put("1,1");
            ++in;
            ++counted;
        } else if (c == '+' || c == '-') {
            // A "$" after the sign marks a hex number, and the "$" is written before the sign, so
            // "-$1F" becomes "$-1F,0".
            if (peek(1) == '$') {
                PutText(out, outEnd, '$');
                PutText(out, outEnd, c);
                in += 2;
                copyRun(IsHex);
            } else {
                PutText(out, outEnd, c);
                ++in;
                copyRun(IsDecimal);
            }
            put(",0");
            ++counted;
        } else if (ScanNumber(in, limit, end, base) != -1 || c == '0') {
            if (c == '0' && end == in)
                end = in + 1;
            put("0,");
            while (in < end)
                PutText(out, outEnd, *in++);
            ++counted;
        } else {
            // A missing parameter is written as (0, 0) but not counted.
            put("0,0");
        }
        // A ',' after the parameter means another follows. Either way a ',' closes this pair, so
        // the output always ends in ','.
        if (peek(0) == ',') {
            PutText(out, outEnd, ',');
            ++in;
            continue;
        }
        PutText(out, outEnd, ',');
        break;
    }
    // ParamCount -1 accepts any count. Otherwise the counted parameters must equal ParamCount, and
    // empty places, written as "0,0", are not counted.
    if (paramCount != -1 && counted != paramCount)
        ParameterError(keyword);
    return 1;
}

namespace {

// The bytes at which the rules below do more than answer "copy it": where a
// keyword starts, and every byte that does not stand for itself (it fails).
ByteSet LabelRuleBytes(const std::vector<LabelRow> &rows) {
    // Starts with every byte that does not stand for itself, then adds each keyword's first byte.
    // 'B', for example, passes unchanged yet starts "Bank".
    ByteSet set;
    for (int b = 0; b < 256; ++b)
        set.has[b] = !PassesUnchanged(static_cast<uint8_t>(b));
    for (const LabelRow &row : rows)
        if (row.KeywordLength > 0)
            set.has[static_cast<uint8_t>(row.Keyword[0])] = true;
    return set;
}

// The bytes the stage hands to its rules: those above, and the plain bytes
// (note letters above all), at which the rules copy what follows in one go.
ByteSet WithPlainBytes(const ByteSet &ruleBytes, const PlainStepTable &steps) {
    // Adds the bytes whose step kind is kStepPlain, so the stage also calls the rule at the start
    // of a plain run.
    ByteSet set = ruleBytes;
    for (int b = 0; b < 256; ++b)
        set.has[b] = set.has[b] || steps.kind[b] == kStepPlain;
    return set;
}

// The keyword of `row` at in with the most common parameter shape: one
// plain decimal number (no sign, "$" or separator before it) and no comma
// after it, for a row that takes one parameter or any number of them.
// ConvertLabel writes the code, ",0,", the digits and ","; this writes the
// same when it knows the output has room, and returns false (nothing done)
// for anything else.
bool ConvertOneNumberLabel(const LabelRow &row, size_t codeLength, ChannelCursor &c) {
    // Rows with no parameters, or with a fixed count above one, always take the full ConvertLabel
    // path.
    if (row.ParamCount != 1 && row.ParamCount != -1)
        return false;
    // The row must be the one matched at c.in; its keyword is not checked again here.
    const uint8_t *digits = c.in + row.KeywordLength;
    const uint8_t *p = digits;
    while (p < c.end && IsDecimal(*p))
        ++p;
    // No digits, or a ',' right after them, is another shape, which ConvertLabel handles.
    if (p == digits || (p < c.end && *p == ','))
        return false;
    const size_t count = static_cast<size_t>(p - digits);
    // Needs codeLength + 4 + count bytes (the code, ",0,", the digits and ","), and keeps at least
    // one more free. For "Pan64" the code is 6 bytes, so 12 are written and more than 12 must be
    // free.
    if (static_cast<size_t>(c.outEnd - c.out) <= codeLength + 4 + count)
        return false;
    uint8_t *o = c.out;
    CopyBytes(o, reinterpret_cast<const uint8_t *>(row.Code), codeLength);
    o += codeLength;
    o[0] = ',';
    o[1] = '0';
    o[2] = ',';
    o += 3;
    for (size_t i = 0; i < count; ++i)
        o[i] = digits[i];
    o += count;
    *o++ = ',';
    c.out = o;
    // in moves past the digits; whatever follows them is left for the caller.
    c.in = p;
    return true;
}

// The row that MatchLabel finds for every text that begins with the byte:
// the first row whose keyword is that byte alone, when no longer keyword
// begins with it. Null for the other bytes.
std::vector<const LabelRow *> SingleByteRows(const std::vector<LabelRow> &rows) {
    // With the GS rows, '@' maps to its single row and 'p' to the row of "p". 'P' stays null,
    // because "Pan" and others also begin with it.
    std::vector<const LabelRow *> single(256, nullptr);
    bool longer[256] = {};
    for (const LabelRow &row : rows) {
        if (row.KeywordLength <= 0)
            continue;
        const uint8_t b = static_cast<uint8_t>(row.Keyword[0]);
        if (row.KeywordLength > 1)
            longer[b] = true;
        else if (single[b] == nullptr)
            single[b] = &row;
    }
    // A byte that starts any longer keyword needs the longest-match walk, so its shortcut is
    // dropped.
    for (int b = 0; b < 256; ++b)
        if (longer[b])
            single[b] = nullptr;
    return single;
}

} // namespace

// All caches are function statics built on the first call from the single LabelTable. A later call
// reuses them unchanged.
long ConvertLabels(const uint8_t *in, uint8_t *out, long length) {
    const LabelIndex &index = BuildIndex();
    const std::vector<LabelRow> &rows = LabelTable();
    static const ByteSet labelBytes = LabelRuleBytes(rows);
    static const PlainStepTable steps = MakePlainStepTable(labelBytes);
    static const ByteSet ruleBytes = WithPlainBytes(labelBytes, steps);
    static const ChannelStage stage{kLabels.code, kLabels.copyNumbers, kLabels.boundMessage, &ruleBytes};
    // Code lengths by row position, so the fast path needs no strlen per keyword. A row's length
    // is found at row - rows.data(), which requires every matched row to point into rows.
    static const std::vector<size_t> codeLengths = [&rows] {
        std::vector<size_t> lengths;
        for (const LabelRow &row : rows)
            lengths.push_back(std::strlen(row.Code));
        return lengths;
    }();
    static const std::vector<const LabelRow *> singleRows = SingleByteRows(rows);
    // Single-byte keywords skip the tree walk; every other text takes the longest match.
    auto match = [&index](const uint8_t *p, const uint8_t *end) {
        const LabelRow *row = singleRows[*p];
        return row != nullptr ? row : index.Match(p, end);
    };
    // The rule returns true when it has acted at c.in, and false to leave the byte to the stage.
    return RunChannelStage(stage, in, out, length, [&](ChannelCursor &c) {
        // A run of plain bytes, mostly note letters, is copied in one call.
        if (c.in < c.end && steps.kind[*c.in] == kStepPlain)
            return CopyPlainSteps(c, steps) > 0;
        const LabelRow *row = c.in < c.end ? match(c.in, c.end) : nullptr;
        // No keyword starts here. A byte that stands for itself goes back to the stage; any other
        // byte is recorded in ErrorState.CodeChar and raises.
        if (row == nullptr) {
            uint8_t b = c.Peek();
            if (PassesUnchanged(b))
                return false;
            ErrorState.CodeChar = static_cast<char>(b);
            Raise(kLabels.boundMessage);
        }
        for (;;) {
            // The common one-number shape is written directly. Any other shape goes to
            // ConvertLabel, after which the rule returns.
            if (!ConvertOneNumberLabel(*row, codeLengths[static_cast<size_t>(row - rows.data())], c)) {
                ConvertLabel(row->Keyword, row->KeywordLength, row->Code, row->ParamCount, c.in, c.end, c.out,
                             c.outEnd);
                return true;
            }
            // Notes mostly follow a keyword's parameters, and the next
            // keyword follows them. Its step is the loop's: at a byte that is
            // no number start, quote, "/" or counted mark (those go back to
            // the loop) and with room in the output (ConvertOneNumberLabel
            // makes sure), only the rules act.
            CopyPlainSteps(c, steps);
            // '=', '^' and ' ' stand for themselves, so they end the chain and are left to the
            // stage rather than looked up.
            if (c.in >= c.end || steps.kind[*c.in] != kStepOther || kFrameBytes[*c.in] || *c.in == '=' ||
                *c.in == '^' || *c.in == ' ')
                return true;
            // No keyword at this byte: the rule returns and the stage's next step deals with the
            // byte.
            row = match(c.in, c.end);
            if (row == nullptr)
                return true;
        }
    });
}

} // namespace rendix
