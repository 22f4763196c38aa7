#pragma once
// Readable failure output for Qt strings, points and rectangles in every test program: without it
// GoogleTest prints a QString as its bytes ("2-byte object <72-00>"). The test programs get this
// header before each of their files (vexmora_test_printers in CMakeLists.txt), so no test has to
// remember it.

#include <QPoint>
#include <QRect>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QPoint &p, std::ostream *out) { *out << p.x() << ',' << p.y(); }
inline void PrintTo(const QRect &r, std::ostream *out) {
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE
