/*
 * Remembers the locale's codeset and reports 204 when it names one of a fixed set of
 * Cyrillic-capable encodings, otherwise 0.
 */
#include "SystemCharset.h"

#include <clocale>
#include <langinfo.h>

namespace {
QByteArray codeset;
}

void RecordSystemCodeset()
{
    std::setlocale(LC_ALL, "");
    codeset = QByteArray(::nl_langinfo(CODESET)).toUpper();
}

void SetSystemCodeset(const QByteArray& name) { codeset = name.toUpper(); }

long GetSystemCharset()
{
    // Dashes and underscores are dropped before comparing, e.g. "utf-8" becomes "UTF8" and gives
    // 204, while "ISO-8859-1" becomes "ISO88591" and gives 0.
    const QByteArray name = QByteArray(codeset).replace('-', "").replace('_', "");
    for (const char* cyrillic : {"UTF8", "KOI8R", "KOI8U", "CP1251", "WINDOWS1251", "ISO88595"}) {
        if (name == cyrillic)
            return 204;
    }
    return 0;
}
