#pragma once
// The options' colours for Qt: the options window's colour boxes show them, the main window paints
// the editor, the gutter and the highlighting in them.

#include <QColor>

namespace vexmora::editor {

// A colour as the options store it (0x00BBGGRR, or a role of the desktop's palette as the user's
// theme colours it now) for Qt.
QColor colorFromRef(quint32 c);

} // namespace vexmora::editor
