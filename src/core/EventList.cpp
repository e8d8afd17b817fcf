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

// The events connection, open, with its commits heard: the data environment may have
// been made afresh since the last refresh.
Connection& EventList::events()
{
    Connection& db = DataEnvironment1().Connection1;
    OpenIfClosed(db);
    connect(&db, &Connection::Committed, this, &EventList::committed, Qt::UniqueConnection);
    return db;
}

void EventList::Reload()
{
    if (reader_)
        finishStartRead();
    const QScopedValueRollback<bool> running(refreshing_, true);
    readAll(events());
    changed();
}

void EventList::Follow()
{
    if (reader_) {
        finishStartRead();
        return;
    }
    const QScopedValueRollback<bool> running(refreshing_, true);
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
    Connection& db = events();
    // Whatever this connection writes while the worker reads is in the log, and is
    // read again when the worker's rows are in.
    if (!StartChangeLog(db).Ok()) {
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
    const DbResult read = reader->Take(&rows);
    if (!read.Ok())
        DatabaseFailure(DataEnvironment1().Connection1, read);
    rows_.SetRows(std::move(rows));
    bringInChanges();
    changed();
}

void EventList::readAll(Connection& db)
{
    // From here on the list follows the table through the log of what changes.
    const DbResult logged = StartChangeLog(db);
    if (!logged.Ok())
        LogDbFailure(db.Path(), logged);
    DispatcherRows rows;
    const DbResult read = ReadEventRows(db, &rows);
    // A list with rows missing would let their reminders pass unseen.
    if (!read.Ok())
        DatabaseFailure(db, read);
    rows_.SetRows(std::move(rows));
}

// The rows the log names read again; the whole table where the log cannot tell. False
// when nothing changed.
bool EventList::bringInChanges()
{
    Connection& db = events();
    QList<qint64> ids;
    if (!TakeChangedEvents(db, &ids)) {
        readAll(db);
        return true;
    }
    if (ids.isEmpty())
        return false;
    DispatcherRows rows;
    const DbResult read = ReadEventRows(db, ids, &rows);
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
    if (bringInChanges())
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
