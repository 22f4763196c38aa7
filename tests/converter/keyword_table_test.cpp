// The keyword stage: every spelling of the table, the matching rule and the
// parameter forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel_stage_runner.h"
#include "keyword_table.h"
#include "stages.h"

using rendix_test::RunStage;

namespace {

// One row of the table: the text the stage writes in place of a spelling, how many values it
// takes, and the spellings that map to it.
struct KeywordGroup {
    // Written after "=" and followed by a comma: a group byte with "$" and four hex digits, a
    // single byte, or a letter or word.
    const char *code;
    // Zero writes only the code and its comma; -1 marks the rows that take any number of values,
    // tested here with a single one.
    int params;
    // One spelling may be a prefix of another in any row; matching takes the longest, as
    // LongestKeywordWinsAndIsNeverCutShort checks.
    std::vector<const char *> spellings;
};

// The table as the language documents it: one line per code and parameter
// count, the spellings in table order.
const std::vector<KeywordGroup> kGsKeywords = {
    {"\x07$0000", 1, {"SequenceNumber", "SequenceNo.", "SequenceNo"}},
    {"\x07$0001", 0, {"TextEvent", "Text", "TEXT"}},
    {"\x07$0002", 0, {"CopyRightNotice", "CopyRight"}},
    {"\x07$0003", 0, {"SequenceName", "Sequence", "SEQUENCE", "TrackName"}},
    {"\x07$0004", 0, {"InstrumentName", "Inst.Name"}},
    {"\x07$0005", 0, {"LyricMetaEvent", "Lyric", "LYRIC"}},
    {"\x07$0006", 0, {"Marker", "MARKER"}},
    {"\x07$0007", 0, {"CuePoint", "Cue", "CUE"}},
    {"\x07$0020", 1, {"MidiCh.Prefix", "MidiChannel"}},
    {"\x07$002f", 0, {"EndOfTrack", "EndTrack", "TrackEnd"}},
    {"\x07$0051", 3, {"SetTempo", "CarridgeReturn", "CR", "LineFeed", "LF"}},
    {"\x07$0054", 5, {"SMPTE.OffSet", "SmpteOffSet"}},
    {"\x07$0058", 4, {"TimeSingnature"}},
    {"\x07$0059", 2, {"KeySignature"}},
    {"\x07$007f", -1, {"SpecificMetaEvent", "SpecificEvent"}},
    {"\x0a$a000", 2, {"Polyphonic", "POLYPHONIC", "Poly.KP", "POLY.KP"}},
    {"\x0c$c000",
     1,
     {"ProgramChange", "Program", "PROGRAM", "Prog", "PROG", "INSTRUMENT", "Instrument", "Inst", "PN", "Pn",
      "@"}},
    {"\x0d$d000", 1, {"ChannelPressure", "Chan.Prss", "CHAN.Prss", "Ch.Prss", "CH.Prss", "ChPrss", "CHPrss"}},
    {"\x0e$e000", 2, {"PitchBend", "Bend", "BEND", "Ben", "BEN"}},
    {"\x0b$b000", 1, {"BankSelectMSB", "BankMSB", "Bank", "BANK"}},
    {"\x0b$b020", 1, {"BankSelectLSB", "BankLSB", "Map", "MAP"}},
    {"\x0b$b001", 1, {"Modulation", "MODULATION", "Modu", "MODU", "Mod", "MOD"}},
    {"\x0b$b002", 1, {"BreathType", "Breath", "BREATH"}},
    {"\x0b$b004", 1, {"Foot", "FOOT"}},
    {"\x0b$b005", 1, {"PortamentoTime", "Port.T", "PORT.T", "Po.T", "PO.T"}},
    {"\x0b$b006", 1, {"Data.MSB", "DATA.MSB", "Data.M", "DATA.M"}},
    {"\x0b$b026", 1, {"Data.LSB", "DATA.LSB", "Data.L", "DATA.L"}},
    {"\x0b$b007", 1, {"ChannelVolume", "MainVolume", "CVol", "CVOL"}},
    {"\x0b$b008", 1, {"Balance", "BALANCE", "Bal", "BAL"}},
    {"\x0b$b00a", 1, {"Panpot", "PANPOT", "Pan", "PAN", "p", "P"}},
    {"\x0b$b00b", 1, {"Expression", "EXPRESSION", "Exp", "EXP"}},
    {"\x0b$b00c", 1, {"ReverbControl", "Reverb.C", "REVERB.C", "Rev.C", "REV.C"}},
    {"\x0b$b00d", 1, {"TremoloControl", "Tremolo.C", "TREMOLO.C", "Tre.C", "TRE.C"}},
    {"\x0b$b040", 1, {"Hold", "HOLD", "Damper", "DAMPER"}},
    {"\x0b$b045", 1, {"Freez", "FREEZ"}},
    {"\x0b$b041", 1, {"PortamentoSW", "PORT.S", "Port.S", "PO.S"}},
    {"\x0b$b042", 1, {"Sostenuto", "SOSTENUTO", "Sost", "SOST", "Sos", "SOS"}},
    {"\x0b$b043", 1, {"SoftPedal", "Soft", "SOFT"}},
    {"\x0b$b044", 1, {"Legato", "LEGATO"}},
    {"\x0b$b046", 1, {"SoundVariation", "Sound", "SOUND"}},
    {"\x0b$b050", 1, {"Tone1Level", "Tone1", "TONE1"}},
    {"\x0b$b051", 1, {"Tone2Level", "Tone2", "TONE2"}},
    {"\x0b$b052", 1, {"Tone3Level", "Tone3", "TONE3"}},
    {"\x0b$b053", 1, {"Tone4Level", "Tone4", "TONE4"}},
    {"\x0b$b054", 1, {"PortamentoCtrl", "Port.C", "PORT.C", "Po.C", "PO.C", "PTC"}},
    {"\x0b$b05b", 1, {"Reverb", "REVERB", "Rev", "REV"}},
    {"\x0b$b05c", 1, {"Tremopo", "TREMORO", "Tre", "TRE"}},
    {"\x0b$b05d", 1, {"Chorus", "CHORUS", "Cho", "CHO"}},
    {"\x0b$b05e", 1, {"Delay", "DELAY", "Celeste", "CELESTE", "Del", "DEL", "Cel", "CEL"}},
    {"\x0b$b05f", 1, {"Phaser", "PHASER"}},
    {"\x0b$b060", 1, {"Increment", "INCREMENT", "Inc", "INC"}},
    {"\x0b$b061", 1, {"Decrement", "DECREMENT", "Dec", "DEC"}},
    {"\x0b$b063", 1, {"NRPN.MSB", "NRPN.M"}},
    {"\x0b$b062", 1, {"NRPN.LSB", "NRPN.L"}},
    {"\x0b$b065", 1, {"RPN.MSB", "RPN.M"}},
    {"\x0b$b064", 1, {"RPN.LSB", "RPN.L"}},
    {"\x0b$b078", 0, {"AllSoundOff", "AS.Off", "AS.OFF", "A.SOff", "A.SOFF"}},
    {"\x0b$b079", 0, {"ResetAllCtrl", "RA.Ct", "RA.CT", "R.ACt", "R.ACT"}},
    {"\x0b$b07a", 1, {"LocalCtrl", "Local", "LOCAL"}},
    {"\x0b$b07b", 0, {"AllNoteOff", "AN.Off", "AN.OFF"}},
    {"\x0b$b07c", 0, {"OMNI.Off", "OMNI.OFF"}},
    {"\x0b$b07d", 0, {"OMNI.On", "OMNI.ON"}},
    {"\x0b$b07e", 1, {"MONO", "Mono"}},
    {"\x0b$b07f", 0, {"POLY", "Poly"}},
    {"\x08$0000", 1, {"PitchBendSens", "Bend.S", "BEND.S", "Ben.S", "BEN.S"}},
    {"\x08$0001", 2, {"FineTune", "Fine", "FINE"}},
    {"\x08$0002", 1, {"CoaseTune", "Coase", "CORSE"}},
    {"\x08$0003", 1, {"TunningProgram", "T.Prog", "T.PROG"}},
    {"\x08$0004", 1, {"TunningBank", "T.Bank", "T.BANK"}},
    {"\x08$0005", 2, {"ModulationDepth", "Modu.D", "MODU.D", "Mod.D", "MOD.D"}},
    {"\x08$7f7f", 0, {"NULL", "Null"}},
    {"\x09$0108", 1, {"VibratoRate", "Vib.R", "VIB.R", "Vib.Rate", "VIB.Rate"}},
    {"\x09$0109", 1, {"VibratoDepth", "Vib.Dep", "VIB.DEP"}},
    {"\x09$010a", 1, {"VibratoDelay", "Vib.Del", "VIB.DEL"}},
    {"\x09$0120", 1, {"Brightness", "Bright", "BRIGHT", "LCut", "LCUT"}},
    {"\x09$0121",
     1,
     {"Timbre", "TIMBRE", "Harmonic", "HARMONIC", "Timb", "TIMB", "Resonance", "RESONANCE", "Reso", "RESO"}},
    {"\x09$0124", 1, {"HighPassFCutOff", "HCut", "HCUT"}},
    {"\x09$0130", 1, {"EqBassGain", "BassGain", "BASSGAIN", "BasG", "BASG"}},
    {"\x09$0131", 1, {"EqTrebleGain", "TrebleGain", "TREBLEGAIN", "TrbG", "TRBG"}},
    {"\x09$0134", 1, {"EqBassFrequency", "BassFrequency", "BASSFREQUENCY", "BasF", "BASF"}},
    {"\x09$0135", 1, {"TrebleFrequency", "TrbF", "TRBF"}},
    {"\x09$0163", 1, {"AttackTime", "Attack", "ATTACK", "Atk", "ATK"}},
    {"\x09$0164", 1, {"DecayTime", "Decay", "DECAY", "Dcy", "DCY"}},
    {"\x09$0166", 1, {"ReleaseTime", "release", "RELEASE", "Rel", "REL", "Release"}},
    {"\x09$1400",
     0,
     {"DrumLowPassFCut", "Dr.Bright", "DR.BRIGHT", "Dr.LCut", "DR.LCUT", "!Bright", "!BRIGHT", "!LCUT"}},
    {"\x09$1500",
     0,
     {"DrumLowPassReso", "Dr.Harmonic", "DR.HARMONIC", "Dr.Resonance", "DR.RESONANCE", "DR.Timbre",
      "Dr.TIMBRE", "DR.Timb", "Dr.TIMB", "Dr.Reso", "DR.RESO", "!Timble", "!TIMBLE", "!Timb", "!TIMB",
      "!Reso", "!RESO"}},
    {"\x09$1600",
     0,
     {"DrumAttack", "Dr.Attack", "DR.ATTACK", "Dr.Atk", "DR.ATK", "!Attack", "!ATTACK", "!Atk", "!ATK"}},
    {"\x09$1700",
     0,
     {"DrumDecayRate", "Dr.Decay", "DR.DECAY", "Dr.Dcy", "DR.DCY", "!Decay", "!DECAY", "!Dcy", "!DCY"}},
    {"\x09$1800",
     0,
     {"DrumPitchCoase", "Dr.PCoase", "DR.PCOASE", "Dr.Coase", "DR.COASE", "Dr.Coa", "DR.COA", "!Coase",
      "!COASE", "!Coa", "!COA"}},
    {"\x09$1900",
     0,
     {"DrumPitchFine", "Dr.PFine", "DR.PFINE", "Dr.Fine", "DR.FINE", "Dr.PF", "DR.PF", "!Fine", "!FINE",
      "!Fin", "!FIN"}},
    {"\x09$1a00",
     0,
     {"DrumInstrument", "DR.TVA", "Dr.TVA", "Dr.Inst", "DR.INST", "!Tva", "!TVA", "!Inst", "!INST", "!Ins",
      "!INS"}},
    {"\x09$1c00",
     0,
     {"DrumPanpot", "Dr.Panpot", "DR.PANPOT", "Dr.Pan", "DR.PAN", "!Panpot", "!PANPOT", "!Pan", "!PAN"}},
    {"\x09$1d00",
     0,
     {"DrumReverb", "Dr.Reverb", "DR.REVERB", "Dr.Rev", "DR.REV", "!Reverb", "!REVERB", "!Rev", "!REV"}},
    {"\x09$1e00",
     0,
     {"DrumChorus", "Dr.Chorus", "DR.CHORUS", "Dr.Cho", "DR.CHO", "!Chorus", "!CHORUS", "!Cho", "!CHO"}},
    {"\x09$1f00",
     0,
     {"DrumDelay", "Dr.Delay", "DR.DELAY", "Dr.Del", "DR.DEL", "!Delay", "!DELAY", "!Del", "!DEL"}},
    {"\x09$2400", 0, {"DrumHighPassCut", "Dr.HCut", "DR.HCUT", "!HCut", "!HCUT"}},
    {"\x09$3000", 0, {"DrumBassGain", "Dr.BassGain", "Dr.BasG", "DR.BASG", "!BasG", "!BASG"}},
    {"\x09$3100", 0, {"DrumTrebleGain", "Dr.TrebleGain", "Dr.TrbG", "DR.TRBG", "!TrbG", "!TRBG"}},
    {"\x09$3400", 0, {"DrumBassFrequency", "Dr.BasF", "DR.BASF", "!BasF", "!BASF"}},
    {"\x09$3500", 0, {"DrumTrebleFrequency", "Dr.TrbF", "DR.TRBF", "!TrbF", "!TRBF"}},
    {"\x0f$f000", 0, {"GM1SystemOn", "GML1SystemOn", "GMSystemOn", "GM1_ON", "GM1_On", "GM_On", "GM_ON"}},
    {"\x0f$f001", 0, {"GM2SystemOn", "GML2SystemOn", "GM2_On", "GM2_ON"}},
    {"\x0f$f002", 0, {"GMSystemOff", "GM_Off", "GM_OFF"}},
    {"\x0f$f003", 0, {"GS_Reset", "GS_RESET", "GS_SystemOn"}},
    {"\x0f$f004", 1, {"SystemMode[88]", "Sys88_Mode", "SYS88_MODE", "Sys88Mode", "SYS88MODE"}},
    {"\x0f$f005", 0, {"XG_SystemOn", "XG_On", "XG_ON"}},
    {"\x0f$f006", 1, {"MasterVolune", "M.Vol", "M.VOL", "MVol", "MVOL"}},
    {"\x0f$f007", 2, {"MasterFineTune", "M.FineTune", "Mas.FT", "MAS.FT"}},
    {"\x0f$f008", 1, {"MasterCoaseTune", "M.CoaseTune", "Mas.CT", "MAS.CT"}},
    {"\x10", 1, {"DeviceID", "Device", "DEVICE", "ID"}},
    {"\x11", 1, {"Devision", "DEVISION", "Dev", "DEV"}},
    {"\x12", 0, {"Title", "TITLE"}},
    {"\x13", 1, {"MetaEvent", "Meta", "META"}},
    {"\x14", 1, {"MetaType", "Type", "TYPE"}},
    {"\x15", 3, {"KeyOffTime", "Time", "TIME"}},
    {"\x16", 1, {"KeyOnTiming", "KeyTiming", "Key", "KEY"}},
    {"\x17", 1, {"GuiterMode", "Guiter", "GUITER", "Gtr", "GTR"}},
    {"\x18", 2, {"ChannelFadeIn", "CFadeIn", "CFADE_IN"}},
    {"\x19", 2, {"MasterFadeIn", "MFadeIn", "MFADE_IN"}},
    {"\x1a", 2, {"ChannelFadeOut", "CFadeOut", "CFADE_OUT"}},
    {"\x1b", 2, {"MasterFadeOut", "MFadeOut", "MFADE_OUT"}},
    {"\x1c", 1, {"TempoWord", "TempoW", "Tempo%", "TEMPO%", "t%", "T%"}},
    {"\x1d", 0, {"DrumBank", "Drum", "DRUM"}},
    {"\x1e", 0, {"BasicBank", "Basic", "BASIC"}},
    {"\x1f", 1, {"Channel", "CHANNEL", "Ch", "Ch.", "CH"}},
    {"L", 1, {"l", "L"}},
    {"M", 1, {"m", "M"}},
    {"N", 0, {"NoteVolume", "NVol", "NVOL", "n", "N"}},
    {"O", 1, {"o", "O"}},
    {"Q", 1, {"q", "Q"}},
    {"R", 1, {"Rest", "REST"}},
    {"R", -1, {"r", "R"}},
    {"S", 0, {"MusicStop", "TrackStop", "Stop", "STOP", "s", "S"}},
    {"T", 1, {"Tempo", "TEMPO", "t", "T"}},
    {"V", 1, {"TrackVolume", "Volume", "VOLUME", "TVol", "TVOL", "Vol", "VOL", "v", "V"}},
    {"W", 1, {"Wait", "WAIT", "w", "W"}},
    {"CODE", 1, {"CodeNote", "CodeMode", "Code", "CODE"}},
    {"NOTE", 1, {"NoteCode", "NoteMode", "Note", "NOTE"}},
    {"PORT", 1, {"Portamento", "PORTAMENTO", "Port", "PORT", "!"}},
    {"%", 0, {"%"}},
    {"\\", 0, {"\\"}},
    {"(", 0, {"("}},
    {")", 0, {")"}},
    {"{", 0, {"{"}},
    {"}", 0, {"}"}},
    {"<", 0, {"<"}},
    {">", 0, {">"}},
    {"[", 0, {"["}},
    {"]", 0, {"]"}},
    {"~", 0, {"~"}},
    {"_", 0, {"_"}},
    {"-", 0, {"-"}},
    {"&", 0, {"&"}},
};

// The parameters written after a spelling for a row of n parameters, and the
// pairs the stage should write for them.
std::string ParameterText(int n) {
    // Rows with any count get a single value, 5.
    if (n < 0)
        return "5";
    // Zero parameters give empty text, so "//" follows the spelling directly.
    std::string text;
    // For 3 this builds "1,2,3".
    for (int i = 1; i <= n; ++i)
        text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}
// Each value i comes back as the pair "0,i,", relative 0 and absolute i, so 3 gives
// "0,1,0,2,0,3,".
std::string PairText(int n) {
    // Matches the single 5 that ParameterText writes.
    if (n < 0)
        return "0,5,";
    // With no parameter only the comma after the code remains.
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "0," + std::to_string(i) + ",";
    return text;
}

// Every spelling followed by its parameters must become "=", the row's code, a comma, the pairs
// and "//"; a failing check prints the spelling.
TEST(KeywordTable, EverySpellingWritesItsCodeAndPairs) {
    // Counts every spelling tried, so the size check after the loop shows that the stage's table
    // holds no entry the test leaves out.
    size_t spellings = 0;
    for (const KeywordGroup &g : kGsKeywords) {
        for (const char *keyword : g.spellings) {
            ++spellings;
            std::string input = std::string("=") + keyword + ParameterText(g.params) + "//";
            auto r = RunStage(rendix::ConvertLabels, input);
            EXPECT_EQ(r.message, "") << keyword;
            EXPECT_EQ(r.text, std::string("=") + g.code + "," + PairText(g.params) + "//") << keyword;
        }
    }
    // Nothing in the table beyond the documented spellings.
    EXPECT_EQ(rendix::LabelTable().size(), spellings);
}

// Several spellings are prefixes of longer ones; the longest that fits wins, and a shorter
// spelling never takes the front of a longer word that matches.
TEST(KeywordTable, LongestKeywordWinsAndIsNeverCutShort) {
    struct Case {
        const char *input;
        const char *expected;
    } cases[] = {
        {"=PitchBendSens2//", "=\x08$0000,0,2,//"},
        {"=PitchBend1,2//", "=\x0e$e000,0,1,0,2,//"},
        {"=Vib.Rate10//", "=\x09$0108,0,10,//"},
        {"=TrebleGain70//", "=\x09$0131,0,70,//"},
        {"=Tre70//", "=\x0b$b05c,0,70,//"},
        {"=MetaType5//", "=\x14,0,5,//"},
        {"=Meta5//", "=\x13,0,5,//"},
        {"=Ch.3//", "=\x1f,0,3,//"},
        {"=Release40//", "=\x09$0166,0,40,//"},
        {"=t%1200//", "=\x1c,0,1200,//"},
        {"=TempoWord1200//", "=\x1c,0,1200,//"},
        {"=T120c//", "=T,0,120,c//"},
        {"=EXPRESSION64//", "=\x0b$b00b,0,64,//"},
        {"=BasG64//", "=\x09$0130,0,64,//"},
        {"=Dr.Resonance c64//", "=\x09$1500, c64//"},
        {"=ModulationDepth64,0//", "=\x08$0005,0,64,0,0,//"},
        {"=!Rev c64//", "=\x09$1d00, c64//"},
        {"=!1c//", "=PORT,0,1,c//"},
    };
    // "PitchBendSens2" takes PitchBendSens with one value, not PitchBend followed by "Sens2";
    // "Tre70" takes Tre of controller 5c while "TrebleGain70" takes the gain row; "Ch.3" takes
    // "Ch.", so ".3" is not read as the value; in "T120c" the number stops at c, which passes as a
    // note.
    for (const Case &c : cases) {
        // Zero-parameter drum rows write their code and comma and leave the rest, " c64", as it
        // stands; "!" alone is a Portamento spelling, while "!Rev" takes the drum reverb row.
        auto r = RunStage(rendix::ConvertLabels, c.input);
        EXPECT_EQ(r.message, "") << c.input;
        // "t%1200" takes the TempoWord row rather than "t", and "Release" matches even though it
        // comes last in its row after the shorter "Rel".
        EXPECT_EQ(r.text, c.expected) << c.input;
    }
}

TEST(ConvertLabel, ParameterForms) {
    struct Case {
        const char *input;
        const char *expected;
    } cases[] = {
        {"=T+10//", "=T,+10,0,//"}, // relative
        {"=T-10//", "=T,-10,0,//"},
        {"=T+$1F//", "=T,$+1F,0,//"}, // hexadecimal relative
        {"=T$1F//", "=T,0,$1F,//"},   // hexadecimal absolute
        {"=T+0//", "=T,+0,0,//"},
        {"=T-0//", "=T,-0,0,//"},
        {"=T0//", "=T,0,0,//"},
        {"=Bend-,$40//", "=\x0e$e000,1,1,0,$40,//"}, // keep, then absolute
        {"=Bend+5,-//", "=\x0e$e000,+5,0,1,1,//"},   // keep at the end of a list
        {"=Bend+5,-c//", "=\x0e$e000,+5,0,1,1,c//"},
        {"=GS_Reset//", "=\x0f$f003,//"}, // no parameter
        {"=GS_Resetc//", "=\x0f$f003,c//"},
        {"=Rc//", "=R,0,0,c//"}, // any number: missing pair kept
        {"=R8,4c//", "=R,0,8,0,4,c//"},
        {"=CFadeIn0,127,\"r1r1\"//", "=\x18,0,0,0,127,0,0,\"r1r1\"//"},
        {"=SetTempo1,2,3//", "=\x07$0051,0,1,0,2,0,3,//"},
    };
    // A sign is written with its number, so "+0" stays apart from "0", which is written "0,0"; in
    // hex the "$" moves ahead of the sign, as "+$1F" becomes "$+1F", while an absolute hex value
    // keeps its "$" in the second place.
    for (const Case &c : cases) {
        // A lone "-" keeps the value and is written as the pair "1,1", which ParameterRule reads
        // as keep; it may stand first or last in a list and may be followed by note text.
        auto r = RunStage(rendix::ConvertLabels, c.input);
        // CFadeIn's two values become "0,0," and "0,127,", and the quoted text after them gets one
        // more "0,0," pair before it is copied unchanged.
        EXPECT_EQ(r.message, "") << c.input;
        EXPECT_EQ(r.text, c.expected) << c.input;
    }
}

// A wrong count fails with "code parameter err!" at stage 0x305, and CodeText names the spelling
// that matched, not the whole word.
TEST(ConvertLabel, WrongParameterCountNamesTheKeyword) {
    struct Case {
        const char *input;
        const char *keyword;
    } cases[] = {
        {"=TempoX//", "Tempo"}, // the missing parameter is not counted
        {"=tempo120//", "t"},   // case-sensitive: "t", then "empo120" as its parameter
        {"=GS_Reset5//", "GS_Reset"},
        {"=Restc//", "Rest"},
        {"=Bend,5//", "Bend"},
        {"=CR//", "CR"},
        {"=T1,2//", "T"},
        // a sign with no number after it
        {"=T-c//", "T"},
        {"=T+//", "T"},
        {"=T+$g//", "T"},
    };
    // "CR" is a SetTempo spelling and needs three values; "Bend,5" leaves its first value empty;
    // "T1,2" gives one value too many; a sign or "$" with no digit after it counts as no number.
    for (const Case &c : cases) {
        auto r = RunStage(rendix::ConvertLabels, c.input);
        EXPECT_EQ(r.message, "code parameter err!") << c.input;
        ASSERT_NE(rendix::ErrorState.CodeText, nullptr) << c.input;
        EXPECT_STREQ(rendix::ErrorState.CodeText, c.keyword) << c.input;
        EXPECT_EQ(rendix::ErrorState.Stage, 0x305);
    }
}

// Note letters with their signs and lengths, and the marks "^" and "=", pass unchanged; each
// bracket, tie and other mark row writes itself followed by a comma.
TEST(ConvertLabels, NotesSignsAndMarksPass) {
    struct Case {
        const char *input;
        const char *expected;
    } cases[] = {
        {"=b-8//", "=b-8//"},
        {"=b-c//", "=b-,c//"},
        {"=C R4//", "=C R,0,4,//"},
        {"=c4.e+8 g#//", "=c4.e+8 g#//"},
        {"=c^d=e//", "=c^d=e//"},
        {"=(ceg)<c>//", "=(,ceg),<,c>,//"},
        {"=c&c[d]~_%\\{e}//", "=c&,c[,d],~,_,%,\\,{,e},//"},
        {"=\"Tempo\"c//", "=\"Tempo\"c//"},
    };
    // A "-" after a note stays part of it when a length follows, as in "b-8", but otherwise it
    // becomes the "-" row and gains a comma, as in "b-c"; quoted text passes even when it holds a
    // spelling.
    for (const Case &c : cases) {
        auto r = RunStage(rendix::ConvertLabels, c.input);
        EXPECT_EQ(r.message, "") << c.input;
        EXPECT_EQ(r.text, c.expected) << c.input;
    }
}

TEST(ConvertLabels, CodeBytesOfEarlierStagesPass) {
    // The length is given explicitly because the code contains a zero byte: "=", 0x03, 0x00, 0x05
    // and "T1//" make 8 bytes, and only "T1" is rewritten, giving 12 in all.
    auto r = RunStage(rendix::ConvertLabels, std::string("=\x03\x00\x05T1//", 8));
    EXPECT_EQ(r.text, std::string("=\x03\x00\x05T,0,1,//", 12));
}

// An unmatched word fails with "label err!", and CodeChar holds its first character that no rule
// takes: in "Bx" the B passes as a note letter and the x fails.
TEST(ConvertLabels, UnknownWordsFailWithTheirCharacter) {
    struct Case {
        const char *input;
        char code;
        int track;
        int phrase;
    } cases[] = {
        {"=Xyz//", 'X', 1, 0},
        {"=Bx//", 'x', 1, 0},
        {"=c^d=e^f^h//", 'h', 2, 2},
        {"=c\xb1//", static_cast<char>(0xb1), 1, 0},
    };
    // Track counts each "=" and phrase counts each "^" since the last "=", so the h in "c^d=e^f^h"
    // is at track 2, phrase 2; a byte above 0x7f fails as itself.
    for (const Case &c : cases) {
        auto r = RunStage(rendix::ConvertLabels, c.input);
        EXPECT_EQ(r.message, "label err!") << c.input;
        EXPECT_EQ(rendix::ErrorState.CodeChar, c.code) << c.input;
        EXPECT_EQ(rendix::ErrorState.Track, c.track) << c.input;
        EXPECT_EQ(rendix::ErrorState.Phrase, c.phrase) << c.input;
    }
}

// A full output fails with the same message as an unknown word but leaves CodeChar at 0.
TEST(ConvertLabels, OutputFullFailsWithoutWritingPastTheBuffer) {
    // Each "T1" grows to "T,0,1,", so the output fills before the input ends.
    std::string text = "=";
    // The input stays under kBufferSize, so only the output runs out, since each "T1" grows to
    // three times its length.
    while (text.size() < rendix::kBufferSize - 8)
        text += "T1";
    auto r = RunStage(rendix::ConvertLabels, text + "//");
    EXPECT_EQ(r.message, "label err!");
    EXPECT_EQ(rendix::ErrorState.CodeChar, 0);
}

} // namespace
