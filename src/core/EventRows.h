#pragma once

#include "DispatcherList.h"
#include "platform/Connection.h"
#include "platform/Jobs.h"

#include <functional>
#include <optional>

// Every row of the events table, in table order.
DbResult ReadEventRows(Connection& db, DispatcherRows* rows);
// The rows with these ids (ascending) that the table holds.
DbResult ReadEventRows(Connection& db, const QList<qint64>& ids, DispatcherRows* rows);

// The events table's change log on one connection: the ids of the rows its
// statements have added, changed or removed, kept by triggers in the connection's
// memory. A write that is rolled back leaves nothing in it; the log ends with the
// connection. StartChangeLog begins an empty one (an older file also gets the title
// and category indexes here); TakeChangedEvents hands out the ids and empties the
// log, false when the connection has none (it was opened again since the log began).
DbResult StartChangeLog(Connection& db);
bool TakeChangedEvents(Connection& db, QList<qint64>* ids);
// Ends the log: TakeChangedEvents then answers false until StartChangeLog.
void EndChangeLog(Connection& db);

// True when some row's title is exactly this (letter case counts); the title index
// answers it.
bool EventTitleStored(Connection& db, const QString& title);

// Every row read on a connection of its own by a job, so that the start need not
// wait for them. The job is given the connection string and hands back the rows.
class EventRowsReader {
public:
    // For the file the connection string names; nothing is read yet.
    explicit EventRowsReader(const QString& connectionString);

    // The job starts reading; done runs on this thread once the rows are in, unless
    // the reader has ended first.
    void Start(std::function<void()> done);
    // The rows, in *rows: waits for the job, or reads them here when it was never
    // started.
    DbResult Take(DispatcherRows* rows);

    struct Read {
        DbResult result;
        DispatcherRows rows;
    };

private:
    QString connectionString_;
    std::optional<Read> read_;
    Job<Read> job_;
};
