#pragma once
// The error-code table: a help text that tells, for each stage code the converter reports, which
// stage failed and what is usually wrong. Its rows follow the converter's own stage list.

#include <QString>

namespace vexmora::editor {

// The whole table, lines separated by "\n".
QString errorCodeTableText();

// The table's line for one stage code, or an empty text for a code without a line.
QString errorCodeLine(int stageCode);

} // namespace vexmora::editor
