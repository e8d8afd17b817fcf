/*
 * Wraps the opening, closing and updating of shared recordsets and connections. A file locked by
 * another program becomes a busy message plus a false or Busy result, while any other failure is
 * written to standard error and ends the program. OpenIfClosed builds on OpenOrBusy, which hands
 * non-busy failures to DatabaseFailure; ReportedBusy does the logging and calls ShowBusy.
 * ProbeFree detects another program's write lock by beginning an immediate transaction and rolling
 * it back, and WaitUntilFree repeats it behind a Retry/Cancel question. The two combo fillers read
 * DataEnvironment1's recordsets with the box's signals blocked, then select the first entry.
 */
#include "DBConfig.h"

#include "DataEnvironment.h"
#include "Fatal.h"
#include "Options.h"
#include "frmProcess.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <cstdio>

namespace {

[[noreturn]] void listFailure()
{
    // Reached when stepping through or closing a list's recordset fails in the middle of a fill;
    // it ends the program with message mes11.
    FatalEnd(GetLangText(QStringLiteral("mes11")));
}

// Selecting by code runs the box's handler once, as a click would.
void selectFirst(QComboBox* combo)
{
    if (combo->count() == 0)
        return;
    {
        // Moving to -1 with signals blocked makes the later setCurrentIndex(0) a real change, so
        // the handler fires even when entry 0 was already current. An empty box is left untouched.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(0);
}

bool isGeneralGroupName(const QString& name)
{
    // Any of these three stored names marks the general group.
    return name == QLatin1String("System") || name == QStringLiteral("Общая") || name == QLatin1String("General");
}

}  // namespace

// OpenOrBusy returns no other failure than a file in use.
bool OpenIfClosed(Recordset& recordset)
{
    const DbResult result = OpenOrBusy(recordset);
    // The busy message is shown here and not in OpenOrBusy, which leaves Busy for its caller to
    // report.
    if (!result.Ok())
        ReportedBusy(recordset.ActiveConnection(), result);
    return result.Ok();
}

bool OpenIfClosed(Connection& connection)
{
    const DbResult result = OpenOrBusy(connection);
    if (!result.Ok())
        ReportedBusy(connection, result);
    return result.Ok();
}

DbResult OpenOrBusy(Recordset& recordset)
{
    // State 0 is treated as closed. An already open recordset is not reopened and gets a default
    // result, which OpenIfClosed reports as open.
    const DbResult result = recordset.State() == 0 ? recordset.Open() : DbResult();
    // Busy is handed back untouched, and every other failure goes to DatabaseFailure.
    if (!result.Ok() && !result.Busy())
        DatabaseFailure(recordset.ActiveConnection(), result);
    return result;
}

DbResult OpenOrBusy(Connection& connection)
{
    const DbResult result = connection.State() == 0 ? connection.Open() : DbResult();
    if (!result.Ok() && !result.Busy())
        DatabaseFailure(connection, result);
    return result;
}

DbResult CloseIfOpen(Recordset& recordset)
{
    // Only state 1 is closed; any other state returns a default result without a Close call.
    return recordset.State() == 1 ? recordset.Close() : DbResult();
}

DbResult CloseIfOpen(Connection& connection)
{
    return connection.State() == 1 ? connection.Close() : DbResult();
}

DbResult UpdateIfRecords(Recordset& recordset)
{
    // With no rows under the filter there is no current record to store, so Update is skipped.
    return recordset.RecordCount() > 0 ? recordset.Update() : DbResult();
}

void DatabaseFailure(const Connection& connection, const DbResult& result)
{
    // A locked file is only logged and announced, then control returns so the caller can leave its
    // action undone.
    if (ReportedBusy(connection, result))
        return;
    // The database's own text goes to standard error, while the user sees mes328 with the path.
    LogDbFailure(connection.Path(), result);
    FatalEnd(GetLangText(QStringLiteral("mes328")).arg(connection.Path()));
}

bool ReportedBusy(const Connection& connection, const DbResult& result)
{
    if (!result.Busy())
        return false;
    LogDbFailure(connection.Path(), result);
    ShowBusy(connection.Path());
    return true;
}

void ShowBusy(const QString& path)
{
    MsgBox(GetLangText(QStringLiteral("mes400")).arg(path), vbExclamation, ProductName());
}

bool ReportedBusy(const Connection& connection)
{
    // The failure is rebuilt from the connection's last failure, so whether it counts as Busy
    // depends on that stored failure alone.
    return ReportedBusy(connection,
                        DbResult::Failure(connection.LastFailure(), QStringLiteral("a read found the file locked")));
}

void RetryOrEnd(const Connection& connection)
{
    // Any answer other than Retry ends the program.
    if (MsgBox(GetLangText(QStringLiteral("mes401")).arg(connection.Path()), vbRetryCancel | vbExclamation,
               ProductName())
        != vbRetry)
        FatalEnd();
}

DbResult ProbeFree(Connection& connection)
{
    DbResult result = OpenOrBusy(connection);
    // Only another program's write lock keeps the transaction from beginning.
    if (result.Ok() && !connection.InTransaction()) {
        result = connection.Execute(QStringLiteral("BEGIN IMMEDIATE"));
        // The transaction is dropped at once, and the rollback's result is ignored, since the
        // probe only needs to know that it could begin.
        if (result.Ok())
            std::ignore = connection.Execute(QStringLiteral("ROLLBACK"));
    }
    // Busy from either the open or the BEGIN is returned; anything else ends the program.
    if (!result.Ok() && !result.Busy())
        DatabaseFailure(connection, result);
    return result;
}

void WaitUntilFree(Connection& connection)
{
    // Each round logs, asks, then probes again. Only an Ok probe leaves the loop normally, since
    // Cancel ends the program.
    for (DbResult result = ProbeFree(connection); !result.Ok(); result = ProbeFree(connection)) {
        LogDbFailure(connection.Path(), result);
        RetryOrEnd(connection);
    }
}

void LogDbFailure(const QString& what, const DbResult& result)
{
    std::fprintf(stderr, "Tessaryn: %s: %s\n", qPrintable(what), qPrintable(result.text));
    std::fflush(stderr);
}

void FillGroupCombo(QComboBox* combo)
{
    // Signals stay blocked while the list is refilled, so no selection handler sees a partial
    // list.
    Recordset& groups = DataEnvironment1().rstbl_Groupes;
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(GetLangText(QStringLiteral("mes279")));
        // A file in use leaves the list at "all groups".
        const int count = OpenIfClosed(groups) ? groups.RecordCount() : 0;
        // RecordCount bounds the loop, and Eof stops it early if fewer rows can be read.
        for (int i = 0; i < count && !groups.Eof(); ++i) {
            const QString name = groups.Field(0).toString();
            if (isGeneralGroupName(name)) {
                // The general group is placed at row 1, just after the all-groups entry, wherever
                // it stands in the table.
                combo->insertItem(1, GetLangText(QStringLiteral("mes278")));
                Forms::Get<frmProcess>().GeneralGroupName = name;
            } else {
                combo->addItem(name);
            }
            if (!groups.MoveNext().Ok())
                listFailure();
        }
        // A failed close, which also stores any pending edit, ends the program like a failed step.
        if (!CloseIfOpen(groups).Ok())
            listFailure();
    }
    // Selection happens after the blocker's scope has ended, so the handler runs once on the full
    // list.
    selectFirst(combo);
}

void FillEventTypeCombo(QComboBox* combo)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    const frmProcess& process = Forms::Get<frmProcess>();
    {
        const QSignalBlocker blocker(combo);
        // A file in use leaves the list empty.
        const bool open = OpenIfClosed(categories);
        // An already open recordset may stand on any row, so it is moved to the first row before
        // reading.
        if (open && !categories.MoveFirst().Ok())
            listFailure();
        const int count = open ? categories.RecordCount() : 0;
        for (int i = 0; i < count; ++i) {
            const QString name = categories.Field(0).toString();
            // The first matching built-in name wins; any other category is shown as stored.
            if (name == process.BuiltInMeasure1)
                combo->addItem(GetOwnText(QStringLiteral("evn1")));
            else if (name == process.BuiltInMeasure2)
                combo->addItem(GetOwnText(QStringLiteral("evn2")));
            else if (name == process.BuiltInMeasure3)
                combo->addItem(GetOwnText(QStringLiteral("evn3")));
            else
                combo->addItem(name);
            if (!categories.MoveNext().Ok())
                listFailure();
        }
        if (!CloseIfOpen(categories).Ok())
            listFailure();
    }
    selectFirst(combo);
}
