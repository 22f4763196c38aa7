#pragma once
// The texts of the two converter checks: the header check, which tells the value of the MThd
// track-count field, and the note-length calculator, which breaks a fragment's length in ticks
// down into whole, half, quarter ... 64th notes (480 ticks to a quarter note).

#include <QString>

namespace vexmora::editor {

// The header check's result line for the track count the converter returned (0: the text is
// faulty).
QString trackCountText(int tracks);
// The header check's line for a page without text.
QString noTrackTextText();

// The length in 64th notes (30 ticks each), truncated towards zero.
inline int sixtyFourths(int ticks) { return ticks / 30; }

// The breakdown of `ticks` into note values: "L1=1  L2=1  ..." for the values that are not 0,
// empty when there are fewer than 30 ticks.
QString noteBreakdownText(int ticks);
// The total: ticks with the 64th notes in brackets ("1530(51)"), "ERR!" for 0 ticks.
QString noteTotalText(int ticks);

} // namespace vexmora::editor
