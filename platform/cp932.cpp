#include "cp932.h"

// Placeholder: Latin-1 pass-through until the table-driven codec lands.
QString Cp932::decode(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
QString Cp932::decode(const char* bytes, qsizetype length) { return QString::fromLatin1(bytes, length); }
QByteArray Cp932::encode(const QString& text, int* replaced)
{
    if (replaced) *replaced = 0;
    return text.toLatin1();
}
bool Cp932::canEncode(const QString&) { return true; }
bool Cp932::canEncode(QChar) { return true; }
qsizetype Cp932::firstUnencodable(const QString&) { return -1; }
QString Cp932::fitText(const QString& text, QChar, int* replaced)
{
    if (replaced) *replaced = 0;
    return text;
}
qsizetype Cp932::byteLength(const QString& text) { return text.size(); }
qsizetype Cp932::byteLength(const QString&, qsizetype n) { return n; }
int Cp932::charByteLength(QChar) { return 1; }
qsizetype Cp932::indexOfByte(const QString& text, qsizetype byteOffset) { return qMin(byteOffset, text.size()); }
