#include "EventRows.h"

#include "DBConfig.h"
#include "StepTime.h"

#include <limits>

namespace {

const QString Columns = QStringLiteral(
    "SELECT Measure_Name, Step_Name, Step_Date, Step_Time, Step_Notes, Step_Rep, Step_Numeric FROM lst_Dates ");

void appendRow(DispatcherRows* rows, const RowReader& row)
{
    rows->Append(row.Utf8(0), row.Utf8(1), row.Utf8(4), row.Date(2),
                 row.IsNull(3) ? QTime() : ReadStepTime(row.Utf8(3)), row.Integer(6), row.Boolean(5));
}

DbResult readRows(Connection& db, const QString& sql, const QVariantList& parameters, DispatcherRows* rows)
{
    return db.ForEachRow(sql, parameters, [rows](const RowReader& row) { appendRow(rows, row); });
}

// The log's table and its triggers live in the connection's temporary schema, in
// memory: they never reach the file, nor any other connection.
const char* const ChangeLogScript = R"(
CREATE TEMP TABLE IF NOT EXISTS changed_events (id INTEGER PRIMARY KEY);
CREATE TEMP TRIGGER IF NOT EXISTS changed_events_added AFTER INSERT ON main.lst_Dates
BEGIN INSERT OR IGNORE INTO changed_events VALUES (new.Step_Numeric); END;
CREATE TEMP TRIGGER IF NOT EXISTS changed_events_changed AFTER UPDATE ON main.lst_Dates
BEGIN INSERT OR IGNORE INTO changed_events VALUES (old.Step_Numeric), (new.Step_Numeric); END;
CREATE TEMP TRIGGER IF NOT EXISTS changed_events_removed AFTER DELETE ON main.lst_Dates
BEGIN INSERT OR IGNORE INTO changed_events VALUES (old.Step_Numeric); END;
DELETE FROM changed_events;
)";

}  // namespace

DbResult ReadEventRows(Connection& db, DispatcherRows* rows)
{
    // In blocks, each its own statement: a reader on another connection (the
    // start's) holds its read lock for one block only, never for as long as a
    // writer of the program waits for it.
    constexpr int BlockRows = 4096;
    qint64 after = std::numeric_limits<qint64>::min();
    DbResult result;
    for (;;) {
        const qsizetype before = rows->Size();
        result = db.ForEachRow(Columns + QStringLiteral("WHERE Step_Numeric > ? ORDER BY Step_Numeric LIMIT %1")
                                             .arg(BlockRows),
                               {after}, [rows, &after](const RowReader& row) {
                                   after = row.Integer(6);
                                   appendRow(rows, row);
                               });
        if (!result.Ok() || rows->Size() - before < BlockRows)
            break;
    }
    rows->Squeeze();
    return result;
}

DbResult ReadEventRows(Connection& db, const QList<qint64>& ids, DispatcherRows* rows)
{
    QByteArray list = "[";
    for (const qint64 id : ids)
        list += QByteArray::number(id) + ',';
    list.back() = ']';
    if (ids.isEmpty())
        list += ']';
    return readRows(db,
                    Columns + QStringLiteral("WHERE Step_Numeric IN (SELECT value FROM json_each(?)) "
                                             "ORDER BY Step_Numeric"),
                    {QString::fromLatin1(list)}, rows);
}

DbResult StartChangeLog(Connection& db)
{
    // Files made before the title and category indexes get them here, once; a file
    // that cannot take them is still read, only slower.
    for (const char* column : {"Step_Name", "Measure_Name"}) {
        const QString name = QStringLiteral("lst_Dates_") + QLatin1String(column);
        QList<QVariantList> found;
        if (db.Query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}, &found)
                .Ok()
            && found.isEmpty())
            std::ignore = db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON lst_Dates (%2)")
                                         .arg(name, QLatin1String(column)));
    }
    return db.ExecuteScript(QString::fromLatin1(ChangeLogScript));
}

bool TakeChangedEvents(Connection& db, QList<qint64>* ids)
{
    QList<QVariantList> triggers;
    if (!db.Query(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name IN "
                                 "('changed_events_added', 'changed_events_changed', 'changed_events_removed')"),
                  {}, &triggers)
             .Ok()
        || triggers.value(0).value(0).toInt() != 3)
        return false;
    ids->clear();
    if (!db.ForEachRow(QStringLiteral("SELECT id FROM temp.changed_events ORDER BY id"), {},
                       [ids](const RowReader& row) { ids->append(row.Integer(0)); })
             .Ok())
        return false;
    return ids->isEmpty() || db.Execute(QStringLiteral("DELETE FROM temp.changed_events")).Ok();
}

void EndChangeLog(Connection& db)
{
    // Temporary: this touches nothing of the file, which may be locked.
    std::ignore = db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.changed_events_added"));
}

bool EventTitleStored(Connection& db, const QString& title)
{
    QList<QVariantList> rows;
    const DbResult found =
        db.Query(QStringLiteral("SELECT 1 FROM lst_Dates WHERE Step_Name = ? LIMIT 1"), {title}, &rows);
    // A failed look-up asks nothing: the question only warns, and the save that
    // follows meets the same database and says what it finds.
    if (!found.Ok())
        LogDbFailure(QStringLiteral("the look-up of an event title"), found);
    return found.Ok() && !rows.isEmpty();
}

namespace {

EventRowsReader::Read readAll(const QString& connectionString)
{
    EventRowsReader::Read read;
    Connection db;
    db.SetConnectionString(connectionString);
    read.result = db.Open();
    if (read.result.Ok())
        read.result = ReadEventRows(db, &read.rows);
    std::ignore = db.Close();  // only read: nothing to store
    return read;
}

}  // namespace

EventRowsReader::EventRowsReader(const QString& connectionString)
    : connectionString_(connectionString)
{
}

void EventRowsReader::Start(std::function<void()> done)
{
    job_.Start(
        [connectionString = connectionString_](QPromise<Read>& promise) -> std::optional<Read> {
            if (promise.isCanceled())
                return std::nullopt;
            return readAll(connectionString);
        },
        [this, done = std::move(done)](Read read) {
            read_ = std::move(read);
            done();
        });
}

DbResult EventRowsReader::Take(DispatcherRows* rows)
{
    if (!read_)
        read_ = job_.Wait();
    if (!read_)
        read_ = readAll(connectionString_);
    *rows = std::move(read_->rows);
    const DbResult result = read_->result;
    read_.reset();
    return result;
}
