#include "EventList.h"

#include "DBConfig.h"
#include "DataEnvironment.h"
#include "EventRows.h"
#include "MeasureNames.h"
#include "Options.h"
#include "frmProcess.h"

#include <QScopedValueRollback>

namespace {

std::atomic<int> swapHolds{0};

}  // namespace

StoreSwapHold::StoreSwapHold() { ++swapHolds; }

void StoreSwapHold::End()
{
    if (!ended_.exchange(true))
        --swapHolds;
}

bool StoreSwapHold::Held() { return swapHolds.load() > 0; }

EventList::EventList() = default;

EventList::~EventList() = default;

// The events connection, open (false for a file in use), with its commits heard: the
// data environment may have been made afresh since the last refresh.
bool EventList::events()
{
    Connection& db = DataEnvironment1().Connection1;
    connect(&db, &Connection::Committed, this, &EventList::committed, Qt::UniqueConnection);
    return OpenIfClosed(db);
}

void EventList::Reload()
{
    if (reader_)
        finishStartRead();
    const QScopedValueRollback<bool> running(refreshing_, true);
    if (events() && readAll())
        changed();
}

void EventList::Follow()
{
    if (reader_) {
        finishStartRead();
        return;
    }
    const QScopedValueRollback<bool> running(refreshing_, true);
    if (!events())
        return;
    bringInChanges();
    changed();
}

void EventList::ShowCategories()
{
    const QScopedValueRollback<bool> running(refreshing_, true);
    changed();
}

void EventList::BeginStartRead()
{
    Connection& db = DataEnvironment1().Connection1;
    // Whatever this connection writes while the worker reads is in the log, and is
    // read again when the worker's rows are in.
    if (!events() || !StartChangeLog(db).Ok()) {
        Reload();
        return;
    }
    reader_ = std::make_unique<EventRowsReader>(db.ConnectionString());
}

void EventList::StartReading()
{
    if (reader_)
        reader_->Start([this] { finishStartRead(); });
}

void EventList::finishStartRead()
{
    if (!reader_)
        return;
    const QScopedValueRollback<bool> running(refreshing_, true);
    const std::unique_ptr<EventRowsReader> reader = std::move(reader_);
    DispatcherRows rows;
    DbResult read = reader->Take(&rows);
    // The start cannot go on without its list: a file in use asks Retry or Cancel.
    Connection& db = DataEnvironment1().Connection1;
    while (read.Busy()) {
        LogDbFailure(db.Path(), read);
        RetryOrEnd(db);
        rows = DispatcherRows();
        read = ReadEventRows(db, &rows);
    }
    if (!read.Ok())
        DatabaseFailure(db, read);
    rows_.SetRows(std::move(rows));
    if (events())
        bringInChanges();
    changed();
}

// False when the file is in use: the list and the log stay as they are, and the next
// refresh reads again.
bool EventList::readAll()
{
    Connection& db = DataEnvironment1().Connection1;
    DispatcherRows rows;
    const DbResult read = ReadEventRows(db, &rows);
    // A list with rows missing would let their reminders pass unseen.
    if (read.Busy()) {
        LogDbFailure(db.Path(), read);
        return false;
    }
    if (!read.Ok())
        DatabaseFailure(db, read);
    // From here on the list follows the table through the log of what changes.
    const DbResult logged = StartChangeLog(db);
    if (!logged.Ok())
        LogDbFailure(db.Path(), logged);
    rows_.SetRows(std::move(rows));
    return true;
}

// The rows the log names read again; the whole table where the log cannot tell. False
// when nothing changed.
bool EventList::bringInChanges()
{
    Connection& db = DataEnvironment1().Connection1;
    QList<qint64> ids;
    if (!TakeChangedEvents(db, &ids))
        return readAll();
    if (ids.isEmpty())
        return false;
    DispatcherRows rows;
    const DbResult read = ReadEventRows(db, ids, &rows);
    // A file in use keeps the list; the ids taken from the log are lost with the log,
    // so the next refresh reads the whole table.
    if (read.Busy()) {
        LogDbFailure(db.Path(), read);
        EndChangeLog(db);
        return false;
    }
    if (!read.Ok())
        DatabaseFailure(db, read);
    rows_.Update(ids, rows);
    return true;
}

// A commit of the events connection. The list's own upkeep of the log commits too,
// and the start's rows, once in, take what the log gathered meanwhile.
void EventList::committed()
{
    if (Busy())
        return;
    const QScopedValueRollback<bool> running(refreshing_, true);
    if (events() && bringInChanges())
        changed();
}

void EventList::showNames()
{
    const frmProcess& process = Forms::Get<frmProcess>();
    if (process.BuiltInMeasure1.isEmpty())
        ReadBuiltInMeasureNames();
    const QString stored[3] = {process.BuiltInMeasure1, process.BuiltInMeasure2, process.BuiltInMeasure3};
    const QString shown[3] = {GetOwnText(QStringLiteral("evn1")), GetOwnText(QStringLiteral("evn2")),
                              GetOwnText(QStringLiteral("evn3"))};
    rows_.ShowCategories(stored, shown);
}

void EventList::changed()
{
    showNames();
    const int earliest = rows_.Earliest();
    if (earliest == 0) {
        next_ = {};
    } else {
        const DispatcherRow first = rows_.Item(earliest);
        next_ = {earliest, first.date, first.time};
        nextTitle_ = first.title;
    }
    emit Changed();
}
