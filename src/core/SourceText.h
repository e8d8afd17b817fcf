#pragma once

#include <QString>

// A text as the source spells it, in UTF-8, Cyrillic included. The program builds
// with QT_NO_CAST_FROM_ASCII, so a literal becomes a QString through this or through
// QStringLiteral (built at compile time, with no conversion when it runs).
inline QString s(const char* text) { return QString::fromUtf8(text); }
