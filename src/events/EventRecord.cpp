/*
 * Timing and storage helpers for events. Advance codes 0 to 4 stand for 5, 10, 30 and 60 minutes
 * and a whole day; CalcAdvanceTime moves a moment earlier by that advance and AddAdvanceBack moves
 * it forward again, crossing midnight into the day before or after. AddEventRow and DeleteEventRow
 * write lst_Dates rows through the rsCommand3 recordset when it is open, and by direct SQL on its
 * connection when it is not. Each event's rule and advance are entries under paths keyed by the
 * row id; the EntryChanges functions only build lists of writes and removals, which WriteEntries
 * then applies in one transaction on Connection1.
 */
#include "EventRecord.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/RegData.h"

namespace {

constexpr int MinutesPerDay = 24 * 60;

int minuteOfDay(const QTime& time) { return time.hour() * 60 + time.minute(); }

QTime timeOfMinute(int minute)
{
    // The double modulo keeps negative minutes in range: -20 wraps to 1420, that is 23:40.
    const int wrapped = ((minute % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
    return QTime(wrapped / 60, wrapped % 60);
}

// Only the exact texts "0" to "4" count; anything else, " 1" or "5" alike, gives -1, which
// AdvanceMinutes turns into no advance.
int advanceCodeOf(const QString& text)
{
    static const QString codes[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("4")};
    for (int code = 0; code < 5; ++code) {
        if (text == codes[code])
            return code;
    }
    return -1;
}

}  // namespace

int AdvanceMinutes(int code)
{
    static const int minutes[] = {5, 10, 30, 60, MinutesPerDay};
    return code >= 0 && code < 5 ? minutes[code] : 0;
}

// Seconds are dropped from the time. With no time the reminder falls the advance before midnight
// of the day before: code 2 gives 23:30 of the previous day. With a time, 00:10 and code 2 gives
// minute 10 < 30, so the previous day at timeOfMinute(-20), 23:40.
EventMoment CalcAdvanceTime(int code, const QDate& date, const QTime& time, bool hasTime)
{
    const QTime plain = hasTime && time.isValid() ? QTime(time.hour(), time.minute()) : QTime();
    if (code == 4)
        return {date.addDays(-1), plain};
    const int advance = AdvanceMinutes(code);
    if (advance == 0)
        return {date, plain};
    if (!plain.isValid())
        return {date.addDays(-1), timeOfMinute(MinutesPerDay - advance)};
    const int minute = minuteOfDay(plain);
    return {minute < advance ? date.addDays(-1) : date, timeOfMinute(minute - advance)};
}

// The reverse of CalcAdvanceTime: 23:50 with code "1" gives 1430 + 10 = 1440, so the next day at
// 00:00. An unknown code or an invalid time returns the moment unchanged, except that code 4 still
// steps a day forward.
EventMoment AddAdvanceBack(const QString& codeText, const QDate& date, const QTime& time)
{
    const int code = advanceCodeOf(codeText);
    if (code == 4)
        return {date.addDays(1), time};
    const int advance = AdvanceMinutes(code);
    if (advance == 0 || !time.isValid())
        return {date, time};
    const int minute = minuteOfDay(time);
    return {minute + advance >= MinutesPerDay ? date.addDays(1) : date, timeOfMinute(minute + advance)};
}

// Another day is past or not by date alone; today with no time is never past. TwoMinutes compares
// whole minutes: 10:00 is not past at 10:02:59 (difference 2) but is at 10:03. Otherwise it is
// past from one second after.
bool IsPastMoment(const QDate& date, const QTime& time, bool hasTime, const QDateTime& now,
                  PastThreshold threshold)
{
    const QDate today = now.date();
    if (date != today)
        return date < today;
    if (!hasTime || !time.isValid())
        return false;
    if (threshold == PastThreshold::TwoMinutes)
        return minuteOfDay(now.time()) - minuteOfDay(time) > 2;
    return time.secsTo(now.time()) >= 1;
}

// A day beyond the month rolls into the next: month 2, day 30 of a non-leap year gives the second
// day of month 3, and day 0 the last day of the month before.
QDate DateWithDayOverflow(int year, int month, int day) { return QDate(year, month, 1).addDays(day - 1); }

// Today itself counts as this year's occurrence; a day 29 of month 2 in a non-leap year becomes
// the first day of month 3.
QDate NextOccurrenceOfDay(const QDate& date, const QDate& today)
{
    const QDate thisYear = DateWithDayOverflow(today.year(), date.month(), date.day());
    return thisYear >= today ? thisYear : DateWithDayOverflow(today.year() + 1, date.month(), date.day());
}

QString MovedDateComment(const QString& note, const QString& comment)
{
    return comment.isEmpty() ? note : note + QLatin1Char('\n') + comment;
}

// The id is written only on success. On the recordset path only non-null fields are set, and a
// failed field or update cancels the pending row so the recordset is not left mid-edit.
DbResult AddEventRow(const EventRow& row, qint64* id)
{
    const QVariant values[] = {row.category, row.title, row.date, row.time, row.notes, row.oneOff};
    static const char* const names[] = {"Measure_Name", "Step_Name", "Step_Date", "Step_Time", "Step_Notes", "Step_Rep"};
    Recordset& rs = DataEnvironment1().rsCommand3;
    if (rs.State() == 0) {
        Connection& db = rs.ActiveConnection();
        const DbResult opened = OpenOrBusy(db);
        if (!opened.Ok())
            return opened;
        QList<QVariantList> added;
        const DbResult result = db.Query(QStringLiteral("INSERT INTO lst_Dates (Measure_Name, Step_Name, Step_Date, "
                                                        "Step_Time, Step_Notes, Step_Rep) VALUES (?, ?, ?, ?, ?, ?) "
                                                        "RETURNING Step_Numeric"),
                                         {values[0], values[1], values[2], values[3], values[4], values[5]}, &added);
        if (result.Ok())
            *id = added.value(0).value(0).toLongLong();
        return result;
    }
    DbResult result = rs.AddNew();
    for (int i = 0; i < 6 && result.Ok(); ++i) {
        if (!IsNullValue(values[i]))
            result = rs.SetField(QString::fromLatin1(names[i]), values[i]);
    }
    if (result.Ok())
        result = rs.Update();
    if (!result.Ok()) {
        rs.CancelUpdate();
        return result;
    }
    *id = rs.CurrentId();
    return result;
}

// A row the open recordset can reach is deleted through it; otherwise by SQL, where no matching
// row sets found to false without being an error.
DbResult DeleteEventRow(qint64 id, bool* found)
{
    Recordset& rs = DataEnvironment1().rsCommand3;
    if (rs.State() != 0 && rs.MoveToId(id)) {
        *found = true;
        return rs.Delete();
    }
    Connection& db = rs.ActiveConnection();
    const DbResult opened = OpenOrBusy(db);
    if (!opened.Ok())
        return opened;
    int deleted = 0;
    const DbResult result =
        db.Execute(QStringLiteral("DELETE FROM lst_Dates WHERE Step_Numeric = ?"), {id}, &deleted);
    *found = deleted > 0;
    return result;
}

// A day reminder has no time, and empty notes are stored as null.
DbResult AddDayReminder(const QString& storedCategory, const QString& title, const QDate& date,
                        const QString& notes)
{
    qint64 id = 0;
    return AddEventRow({storedCategory, title, date, QVariant(), notes.isEmpty() ? QVariant() : QVariant(notes)}, &id);
}

QString InAdvanceValuePath(qint64 id) { return ProgramKey() + QStringLiteral("InAdvance\\") + QString::number(id); }

QString SpecialKeyPath(qint64 id)
{
    return ProgramKey() + QStringLiteral("Special\\") + QString::number(id) + QLatin1Char('\\');
}

ReadResult ReadEventRule(qint64 id, QString* nextType, QString* nextInterval)
{
    return RegReadRule(SpecialKeyPath(id), nextType, nextInterval);
}

ReadResult ReadAdvanceCode(qint64 id, QString* code) { return RegRead(InAdvanceValuePath(id), code); }

// Codes 0 to 4 are stored as their digit; any other code removes the entry.
QList<EntryChange> AdvanceEntryChanges(qint64 id, int code)
{
    if (code >= 0 && code < 5)
        return {{InAdvanceValuePath(id), QString::number(code)}};
    return {{InAdvanceValuePath(id), QString(), true}};
}

// An empty letter removes the whole key; otherwise NextType and NextInterval are written beneath
// it.
QList<EntryChange> SpecialEntryChanges(qint64 id, const QString& letter, int count)
{
    if (letter.isEmpty())
        return {{SpecialKeyPath(id), QString(), true}};
    return {{SpecialKeyPath(id) + QStringLiteral("NextType"), letter},
            {SpecialKeyPath(id) + QStringLiteral("NextInterval"), QString::number(count)}};
}

QList<EntryChange> RemoveEventEntries(qint64 id)
{
    return {{SpecialKeyPath(id), QString(), true}, {InAdvanceValuePath(id), QString(), true}};
}

// A removal reads the entry first: a missing entry counts as done and a read failure stops the
// list. The first entry that fails returns its failure out of the transaction.
DbResult WriteEntries(const QList<EntryChange>& changes)
{
    Connection& db = DataEnvironment1().Connection1;
    const DbResult opened = OpenOrBusy(db);
    if (!opened.Ok())
        return opened;
    return WriteInTransaction(db, [&] {
        for (const EntryChange& change : changes) {
            QString current;
            const ReadResult there = change.remove ? RegRead(change.path, &current) : ReadResult::Missing;
            if (there == ReadResult::Failed)
                return DbResult::Failure(DbStatus::Error, QStringLiteral("the registry entry %1 could not be read").arg(change.path));
            const bool done = change.remove ? there == ReadResult::Missing || RegDelete(change.path)
                                            : RegWrite(change.path, change.value);
            if (!done)
                return DbResult::Failure(DbStatus::Error, QStringLiteral("the registry entry %1 was refused").arg(change.path));
        }
        return DbResult();
    });
}

// A failed commit is logged like a failed save.
DbResult EndSave(Connection& db, const DbResult& result)
{
    const DbResult ended = result.Ok() ? db.CommitTrans() : result;
    if (ended.Ok())
        return ended;
    LogDbFailure(QStringLiteral("save"), ended);
    // The failure to report is the save's; the rollback only takes its rows back.
    if (db.InTransaction())
        std::ignore = db.RollbackTrans();
    return ended;
}
