/*
 * Turns a stored colour reference into a QColor: with the system flag set, its low byte is a
 * palette role; otherwise its low three bytes are red, green and blue.
 */
#include "option_colors.h"

#include <QGuiApplication>
#include <QPalette>

#include "model/editor_options.h"

namespace vexmora::editor {

static_assert(QPalette::WindowText == 0 && QPalette::Base == 9 && QPalette::Window == 10 &&
                  QPalette::AlternateBase == 16 && QPalette::ToolTipBase == 18 &&
                  QPalette::PlaceholderText == 20,
              "the stored palette roles are Qt's role numbers");

QColor colorFromRef(quint32 c) {
    if (c & kSystemColorFlag)
        return isSystemColor(c) ? QGuiApplication::palette().color(QPalette::ColorRole(c & 0xFF))
                                : QColor(Qt::black);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace vexmora::editor
