#include "Fatal.h"

#include "IconBaloonTray.h"
#include "clsINI.h"
#include "platform/Jobs.h"
#include "platform/MsgBox.h"

#include <cstdio>
#include <unistd.h>

QString ProductName() { return QStringLiteral("Tessaryn"); }

void FatalEnd(const QString& message)
{
    const QString text = NoNul(message);
    if (!text.isEmpty())
        MsgBox(text, vbCritical, ProductName());
    EndProcess(1);
}

void EndProcess(int status)
{
    // A job ends before the process does: a file it was writing is not left half made.
    Jobs::DropAll();
    TrayDelete();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}
