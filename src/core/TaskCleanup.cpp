/*
 * Sweeps the business-task recordset once from its first record. Tasks dated more than "delwait"
 * days ago are deleted. When "notify" is 1, any remaining task dated today or earlier whose status
 * is false raises one tray balloon after the sweep. Every database result passes through check,
 * which logs a failure and ends the program unless the file is busy, in which case the sweep stops
 * early.
 */
#include "frmProcess.h"

#include "BusSettings.h"
#include "DBConfig.h"
#include "DataEnvironment.h"
#include "Fatal.h"
#include "IconBaloonTray.h"
#include "Options.h"
#include "platform/Clock.h"

namespace {

[[noreturn]] void settingsFault() { FatalEnd(GetLangText(QStringLiteral("mes294"))); }

// False when the file is in use by another program: the clean-up waits for the
// next start.
bool check(const DbResult& result)
{
    if (result.Ok())
        return true;
    LogDbFailure(QStringLiteral("task clean-up"), result);
    // Only a busy file is survivable; any other failure ends the program without returning.
    if (!result.Busy())
        settingsFault();
    return false;
}

}  // namespace

void frmProcess::BusRefresh()
{
    // An age of 0 or less turns deletion off.
    const int age = ReadBusNumber(QStringLiteral("delwait"));
    const int notify = ReadBusNumber(QStringLiteral("notify"));
    const QDate today = Clock::Today();
    bool undoneDue = false;

    Recordset& rs = DataEnvironment1().rstbl_Business;
    if (!OpenIfClosed(rs))
        return;
    // An empty recordset skips MoveFirst, and a busy file skips the whole sweep, but the recordset
    // is still closed below.
    if (rs.RecordCount() > 0 && check(rs.MoveFirst())) {
        while (!rs.Eof()) {
            const QDate date = rs.Field(QStringLiteral("bsn_Date")).toDate();
            // A task without a date has no age: it is left alone.
            if (date.isValid()) {
                // Past dates give a positive count: a task from 10 days ago with age 7 is deleted,
                // while with age 10 it is kept, because the test is strictly greater.
                const qint64 days = date.daysTo(today);
                if (age > 0 && days > age) {
                    // A deleted task is not counted for the balloon.
                    if (!check(rs.Delete()))
                        break;
                } else if (notify == 1 && days >= 0 && !rs.Field(QStringLiteral("bsn_Status")).toBool()) {
                    undoneDue = true;
                }
            }
            if (!check(rs.MoveNext()))
                break;
        }
    }
    if (undoneDue)
        TrayBalloon(ProductName(), GetLangText(QStringLiteral("mes237")), 1);
    // A failed close is logged and, unless the file is busy, ends the program like any other
    // failure.
    std::ignore = check(CloseIfOpen(rs));
}
