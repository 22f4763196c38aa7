#pragma once
// How the highlighting paints: tags bold or not, the colour of text and of tags. Colours are
// 0x00BBGGRR numbers, as the options store them. The options window sets the record; the
// window's highlighting reads it at every run.

#include <QtGlobal>

namespace vexmora::editor {

struct TextAttribute {
    bool TagBold = false;
    quint32 TextColor = 0;
    quint32 TagColor = 0x880088;
};

} // namespace vexmora::editor
