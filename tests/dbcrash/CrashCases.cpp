/*
 * Defines the crash cases of a save test. Each case has a name, the property that must hold, an
 * optional prepare step, a save step and a check. The save step calls begin right before the
 * save's own call and returns an acknowledgement token, or an empty string when the save did not
 * visibly complete. The check later reads the stores as a kill left them and compares them with
 * the acknowledged tokens, returning StoreFaults flags and a detail text that keeps the first
 * fault. Event checks read the events database with plain SQL instead of the program's record
 * code.
 */
#include "CrashCases.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/MeasureNames.h"
#include "core/Options.h"
#include "core/RegData.h"
#include "core/SourceText.h"
#include "core/StartCleanUp.h"
#include "core/clsINI.h"
#include "core/frmProcess.h"
#include "events/EventRecord.h"
#include "mainwin/CategoryRename.h"
#include "mainwin/MeasureRecord.h"
#include "events/frmCaseMsr.h"
#include "events/frmMesAdd.h"
#include "events/frmOptions.h"
#include "events/frmOrg.h"
#include "events/frmWindow.h"
#include "phonebook/ContactRecord.h"
#include "phonebook/frmCntTable.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Controls.h"
#include "platform/FileSystem.h"
#include "platform/DateField.h"
#include "platform/FileDialog.h"
#include "platform/KnownFolders.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"
#include "support/Require.h"
#include "support/SaveCases.h"
#include "support/TestEnv.h"
#include "tools/BackupRestore.h"
#include "tools/frmBus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTimeEdit>

#include <optional>

namespace {

// A token no other child hands out: the child's process id and the save's number.
QString token(int number) { return QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(number); }

// The named file in the System folder under the user's data folder.
QString systemFile(const char* name) { return KnownFolders::UserDataFolder() + s("/System/") + s(name); }

// The last acknowledged token that starts with prefix, without the prefix.
QString lastAcknowledged(const QStringList& acknowledged, const QString& prefix = QString())
{
    // The list is scanned from its end. For example, with ["columns 3", "options 2", "columns 4"]
    // and the prefix "columns ", the result is "4". An empty prefix returns the whole last token,
    // and no match returns an empty string, which callers' toInt() turns into 0.
    for (qsizetype i = acknowledged.size() - 1; i >= 0; --i) {
        if (acknowledged[i].startsWith(prefix))
            return acknowledged[i].mid(prefix.size());
    }
    return {};
}

// The flag is always set, but the detail is written only while it is still empty. For example,
// outOfStep followed by lost sets both flags while the detail keeps the outOfStep text.
StoreFaults fault(StoreFaults faults, bool StoreFaults::*kind, const QString& detail)
{
    if (!(faults.*kind) && faults.detail.isEmpty())
        faults.detail = detail;
    faults.*kind = true;
    return faults;
}

// ---- The events database as a kill left it, read without the program's code -----

struct SeenRow {
    // id is Step_Numeric, and oneOff comes from Step_Rep, which marks the snooze copies that
    // answerReminder deletes.
    qint64 id = 0;
    QString title;
    QDateTime moment;  // date and time of day (midnight for none)
    QString time;
    bool oneOff = false;
};

// The three registry values as text. An absent value stays empty, so a default SeenEntries means a
// row with no entries, and the defaulted == compares all three fields.
struct SeenEntries {
    QString type;
    QString interval;
    QString advance;
    bool operator==(const SeenEntries&) const = default;
};

struct EventStores {
    StoreFaults faults;
    QList<SeenRow> rows;
    QHash<qint64, SeenEntries> entries;
};

bool openWhole(Connection* db, const QString& path, const char* password, StoreFaults* faults)
{
    QList<QVariantList> rows;
    // The result is false when the open fails, when the integrity query fails, or when its first
    // cell is not "ok". value() returns an empty variant when there are no rows, so nothing is
    // read out of range.
    if (!db->Open(path, s(password)).Ok() || !db->Query(s("PRAGMA integrity_check"), {}, &rows).Ok()
        || rows.value(0).value(0).toString() != s("ok")) {
        *faults = fault(*faults, &StoreFaults::damaged, s("%1 does not read back whole").arg(path));
        return false;
    }
    return true;
}

QTime storedTime(const QString& text)
{
    const QTime time = QTime::fromString(text, s("HH:mm:ss"));
    // "HH:mm:ss" is tried first and "HH:mm" second: "09:50" fails the first form and parses with
    // the second. Text neither form accepts gives an invalid QTime.
    return time.isValid() ? time : QTime::fromString(text, s("HH:mm"));
}

// Every event row and every Special and InAdvance entry; an entry whose row is gone
// puts the stores out of step whatever the case.
EventStores readEventStores()
{
    EventStores stores;
    Connection db;
    // A damaged database returns with no rows and no entries, so later checks find nothing to
    // match.
    if (!openWhole(&db, systemFile("tesryn.db"), "qk_mirtolven", &stores.faults))
        return stores;
    QSet<qint64> ids;
    Require(db.ForEachRow(s("SELECT Step_Numeric, Step_Name, Step_Date, Step_Time, Step_Rep FROM lst_Dates ORDER BY Step_Numeric"),
                  {}, [&](const RowReader& row) {
                      SeenRow seen{row.Integer(0), row.Text(1), {}, row.Text(3), row.Boolean(4)};
                      const QTime time = storedTime(seen.time);
                      // A time that does not parse counts as midnight in moment, while time keeps
                      // the raw text.
                      seen.moment = QDateTime(row.Date(2), time.isValid() ? time : QTime(0, 0));
                      stores.rows.append(seen);
                      ids.insert(seen.id);
                  }));
    const QString special = ProgramKey() + s("Special\\");
    const QString advance = ProgramKey() + s("InAdvance\\");
    Require(db.ForEachRow(s("SELECT path, value FROM registry"), {}, [&](const RowReader& row) {
        const QString path = row.Text(0);
        const bool isSpecial = path.startsWith(special, Qt::CaseInsensitive);
        if (!isSpecial && !path.startsWith(advance, Qt::CaseInsensitive))
            return;
        const QString rest = path.mid(isSpecial ? special.size() : advance.size());
        // rest has the form "<id>\<name>". For example, "42\NextType" gives id 42, and the value
        // goes to type. Any other name under Special goes to interval, and every InAdvance value
        // goes to advance, whatever its name.
        const qint64 id = rest.section(QLatin1Char('\\'), 0, 0).toLongLong();
        SeenEntries& entry = stores.entries[id];
        const QString name = rest.section(QLatin1Char('\\'), 1);
        if (!isSpecial)
            entry.advance = row.Text(1);
        else if (name.compare(s("NextType"), Qt::CaseInsensitive) == 0)
            entry.type = row.Text(1);
        else
            entry.interval = row.Text(1);
        // The test runs once per registry row, so an orphan id with several values is reported
        // several times, but the detail keeps the first.
        if (!ids.contains(id))
            stores.faults = fault(stores.faults, &StoreFaults::outOfStep, s("an entry of the gone row %1").arg(id));
    }));
    return stores;
}

QList<SeenRow> rowsTitled(const EventStores& stores, const QString& prefix, bool oneOff = false)
{
    QList<SeenRow> found;
    for (const SeenRow& row : stores.rows) {
        // Titles match by prefix and oneOff must be equal, so by default only regular rows count,
        // not snooze copies.
        if (row.title.startsWith(prefix) && row.oneOff == oneOff)
            found.append(row);
    }
    return found;
}

void expectEntries(EventStores* stores, qint64 id, const SeenEntries& expected)
{
    // A missing id yields a default SeenEntries, so expecting {} passes for a row that has no
    // entries at all.
    if (stores->entries.value(id) != expected)
        stores->faults = fault(stores->faults, &StoreFaults::outOfStep, s("row %1 without its own entries").arg(id));
}

// A row with its entries, committed together; its id.
qint64 writeEventRow(const QString& title, const QString& time, const SeenEntries& entries)
{
    // The row and its entry changes go through the program's connection in one transaction, dated
    // 30 days from today. Each step is wrapped in Require. With both type and advance empty,
    // WriteEntries receives an empty list.
    Connection& db = DataEnvironment1().Connection1;
    std::ignore = OpenIfClosed(db);
    Require(db.BeginTrans());
    qint64 id = 0;
    Require(AddEventRow({s("Meetings"), title, Clock::Today().addDays(30), time, QVariant()}, &id));
    QList<EntryChange> changes;
    if (!entries.type.isEmpty())
        changes = SpecialEntryChanges(id, entries.type, entries.interval.toInt());
    if (!entries.advance.isEmpty())
        changes += AdvanceEntryChanges(id, entries.advance.toInt());
    Require(WriteEntries(changes));
    Require(db.CommitTrans());
    return id;
}

// Both presets have type "w" and interval "1". WeeklyAhead also has advance "1", which a
// ten-minutes-ahead save leaves on its earlier row.
const SeenEntries WeeklyAhead{s("w"), s("1"), s("1")};
const SeenEntries Weekly{s("w"), s("1"), QString()};

// A new event of the built-in Meetings in 30 days at 10:00, ten minutes ahead.
frmMesAdd& editorFor(const QString& title, bool ahead)
{
    frmMesAdd& editor = Forms::Get<frmMesAdd>();
    editor.SetCategory(GetOwnText(s("evn2")), s("Meetings"));
    editor.Text1->setText(title);
    editor.DTPicker1->setDate(Clock::Today().addDays(30));
    editor.Check1->setChecked(true);
    editor.DTPicker2->setTime(QTime(10, 0));
    if (ahead) {
        editor.Option2->setChecked(true);
        SelectEntry(editor.Combo1, 1);
    } else {
        editor.Option1->setChecked(true);
    }
    editor.Check3->setChecked(ahead);
    if (ahead)
        SelectEntry(editor.Combo2, 2);
    return editor;
}

// The window closed: the save went through.
template <class Window>
QString acknowledgedIfClosed(const QString& ack)
{
    // If the window is still loaded, the save kept it open, so nothing is acknowledged. Unloading
    // it lets the next save get a fresh editor.
    if (!Forms::IsLoaded<Window>())
        return ack;
    Forms::Unload<Window>();
    return {};
}

// ---- Event editor: a new event, two separate rows, a weekly rule, 10 minutes ahead -

QString saveNewEvent(int number, const std::function<void()>& begin)
{
    const QString ack = token(number);
    // The title is "Save " plus the token, and the check cuts the five characters of "Save " to
    // get the token back.
    frmMesAdd& editor = editorFor(s("Save ") + ack, true);
    editor.Check2->setChecked(true);
    begin();
    editor.Command0_Click();
    return acknowledgedIfClosed<frmMesAdd>(ack);
}

StoreFaults checkNewEvents(const QStringList& acknowledged)
{
    EventStores stores = readEventStores();
    QHash<QString, QList<SeenRow>> saves;
    for (const SeenRow& row : rowsTitled(stores, s("Save ")))
        saves[row.title.mid(5)].append(row);
    for (const auto& [ack, rows] : saves.asKeyValueRange()) {
        // Each save must leave exactly two rows with consecutive ids, the first at 10:00 and the
        // second at 09:50. For example, ids 17 and 18 get Weekly and WeeklyAhead respectively.
        if (rows.size() != 2 || rows[1].id != rows[0].id + 1 || rows[0].time != s("10:00")
            || rows[1].time != s("09:50")) {
            stores.faults = fault(stores.faults, &StoreFaults::outOfStep, s("the save %1 without both rows").arg(ack));
            continue;
        }
        expectEntries(&stores, rows[0].id, Weekly);
        expectEntries(&stores, rows[1].id, WeeklyAhead);
    }
    // Rows without an acknowledgement are allowed, since a kill may land after the commit but
    // before the token is returned. An acknowledged token without rows counts as lost.
    for (const QString& ack : acknowledged) {
        if (!saves.contains(ack))
            stores.faults = fault(stores.faults, &StoreFaults::lost, s("the save %1").arg(ack));
    }
    return stores.faults;
}

// ---- Event editor: the planner's row edited, by turns ahead with a rule and not ---

void prepareEditedEvent() { writeEventRow(s("Edit 0"), s("10:00"), {}); }

QString saveEditedEvent(int, const std::function<void()>& begin)
{
    Recordset& rs = DataEnvironment1().rsCommand3;
    std::ignore = OpenIfClosed(rs);
    QList<QVariantList> found;
    // Exactly one "Edit" row must exist and rsCommand3 must be able to move to it, or the step
    // acknowledges nothing.
    Require(rs.ActiveConnection().Query(s("SELECT Step_Numeric, Step_Name FROM lst_Dates WHERE Step_Name LIKE 'Edit %'"), {},
                                &found));
    if (found.size() != 1 || !rs.MoveToId(found[0][0].toLongLong()))
        return {};
    // The next number is the current one plus one. Even numbers are saved ahead with the rule and
    // odd ones plain. For example, "Edit 3" becomes "Edit 4", which is saved ahead.
    const int next = found[0][1].toString().mid(5).toInt() + 1;
    frmMesAdd& editor = editorFor(s("Edit %1").arg(next), next % 2 == 0);
    editor.SetEditMode(found[0][0].toLongLong(), found[0][1].toString());
    begin();
    editor.Command3_Click();
    return acknowledgedIfClosed<frmMesAdd>(QString::number(next));
}

StoreFaults checkEditedEvent(const QStringList& acknowledged)
{
    EventStores stores = readEventStores();
    const QList<SeenRow> rows = rowsTitled(stores, s("Edit "));
    if (rows.size() != 1)
        return fault(stores.faults, &StoreFaults::outOfStep, s("%1 edited rows").arg(rows.size()));
    const int number = rows[0].title.mid(5).toInt();
    // Number 0 is the prepared row, at 10:00 with no entries, so it counts as plain even though 0
    // is even. For example, "Edit 4" must be at 09:50 with WeeklyAhead, and "Edit 5" at 10:00 with
    // no entries.
    const bool ahead = number % 2 == 0 && number > 0;
    if (rows[0].time != (ahead ? s("09:50") : s("10:00")))
        stores.faults = fault(stores.faults, &StoreFaults::outOfStep, s("the edit %1 at %2").arg(number).arg(rows[0].time));
    expectEntries(&stores, rows[0].id, ahead ? WeeklyAhead : SeenEntries());
    // A row number below the last acknowledged one means an acknowledged edit was lost. With no
    // acknowledgement the limit is 0.
    if (number < lastAcknowledged(acknowledged).toInt())
        stores.faults = fault(stores.faults, &StoreFaults::lost, s("the edit %1").arg(lastAcknowledged(acknowledged)));
    return stores.faults;
}

// ---- Planner: Delete of a row with both entries, answered Yes ----------------------

QString deletePlannerRow(int number, const std::function<void()>& begin)
{
    frmOrg& planner = Forms::Get<frmOrg>();
    Recordset& rs = DataEnvironment1().rsCommand3;
    // Each run first writes its own "Del" row with both entries, so there is always a row to
    // delete. The acknowledgement is the id, given once rsCommand3 can no longer move to it.
    const qint64 id = writeEventRow(s("Del ") + token(number), s("09:50"), WeeklyAhead);
    if (!rs.MoveToId(id))
        return {};
    begin();
    planner.DeleteEvent();
    return rs.MoveToId(id) ? QString() : QString::number(id);
}

StoreFaults checkPlannerRows(const QStringList& acknowledged)
{
    EventStores stores = readEventStores();
    QSet<qint64> ids;
    // Rows still present must keep both entries, while entries left behind by a deleted row are
    // caught by readEventStores. An acknowledged id that is still present counts as lost.
    for (const SeenRow& row : rowsTitled(stores, s("Del "))) {
        expectEntries(&stores, row.id, WeeklyAhead);
        ids.insert(row.id);
    }
    for (const QString& ack : acknowledged) {
        if (ids.contains(ack.toLongLong()))
            stores.faults = fault(stores.faults, &StoreFaults::lost, s("the delete of row %1").arg(ack));
    }
    return stores.faults;
}

// ---- Contact card: Remind, the anniversary as a day's reminder ---------------------

QString remindOfContact(int number, const std::function<void()>& begin)
{
    frmCaseMsr& dialog = Forms::Get<frmCaseMsr>();
    dialog.Surname = s("Card");
    // The token becomes the given name, and the check finds it again as the second space-separated
    // word of a "Card" title.
    dialog.GivenName = token(number);
    dialog.Anniversary = QDate(1990, 5, 17);
    begin();
    dialog.Command1_Click();
    return acknowledgedIfClosed<frmCaseMsr>(dialog.GivenName);
}

StoreFaults checkContactReminders(const QStringList& acknowledged)
{
    EventStores stores = readEventStores();
    QSet<QString> saved;
    for (const SeenRow& row : rowsTitled(stores, s("Card "))) {
        saved.insert(row.title.section(QLatin1Char(' '), 1, 1));
        expectEntries(&stores, row.id, {});
    }
    for (const QString& ack : acknowledged) {
        if (!saved.contains(ack))
            stores.faults = fault(stores.faults, &StoreFaults::lost, s("the reminder of %1").arg(ack));
    }
    return stores.faults;
}

// ---- Reminder window: close and snooze of a weekly event 10 minutes ahead ----------

void prepareWeekly(const QString& title) { writeEventRow(title, s("09:50"), WeeklyAhead); }
// Each case starts from a regular row with WeeklyAhead.
void prepareClosed() { prepareWeekly(s("Closed")); }
void prepareSnoozed() { prepareWeekly(s("Snoozed")); }

// Brings the event's reminder up at its moment and answers it: a snooze by 5
// minutes, or the title bar's close. The acknowledgement is the moved row's date.
QString answerReminder(const QString& title, bool snooze, const std::function<void()>& begin)
{
    Connection& db = DataEnvironment1().Connection1;
    std::ignore = OpenIfClosed(db);
    // The copies of earlier snoozes would come up first.
    Require(db.Execute(s("DELETE FROM lst_Dates WHERE Step_Name = ? AND Step_Rep = 1"), {title}));
    // The single regular row's date and time, or nullopt when there is not exactly one.
    const auto regular = [&] {
        QList<QVariantList> found;
        Require(db.Query(s("SELECT Step_Date, Step_Time FROM lst_Dates WHERE Step_Name = ? AND Step_Rep = 0"), {title}, &found));
        return found.size() == 1 ? std::optional(QDateTime(QDate::fromString(found[0][0].toString(), Qt::ISODate),
                                                           storedTime(found[0][1].toString())))
                                 : std::nullopt;
    };
    const std::optional<QDateTime> fired = regular();
    if (!fired)
        return {};
    // With the clock fixed at the row's moment, one DateRefresh and one Timer1_Timer should bring
    // up the reminder window. Anything else acknowledges nothing.
    Clock::SetFixed(*fired);
    frmProcess& process = Forms::Get<frmProcess>();
    process.DateRefresh();
    process.Timer1_Timer();
    frmWindow* window = Forms::Find<frmWindow>();
    if (!window || CurrentReminderStage() != ReminderStage::Showing)
        return {};
    begin();
    if (snooze)
        window->Command1_Click(0);
    else
        window->close();
    // Events queued by the answer run before the row is read back.
    QCoreApplication::processEvents();
    const std::optional<QDateTime> moved = regular();
    // The acknowledgement is the moved row's ISO date, given only if the row moved later and the
    // reminder window has gone.
    return moved && *moved > *fired && !Forms::Find<frmWindow>() ? moved->date().toString(Qt::ISODate) : QString();
}

QString closeReminder(int, const std::function<void()>& begin) { return answerReminder(s("Closed"), false, begin); }
QString snoozeReminder(int, const std::function<void()>& begin) { return answerReminder(s("Snoozed"), true, begin); }

StoreFaults checkAnswered(const QString& title, const QStringList& acknowledged)
{
    EventStores stores = readEventStores();
    const QList<SeenRow> regular = rowsTitled(stores, title);
    // Exactly one regular row must remain, keeping WeeklyAhead. Every snooze copy must have no
    // entries and a moment before the regular row's.
    if (regular.size() != 1)
        return fault(stores.faults, &StoreFaults::outOfStep, s("%1 rows of the event").arg(regular.size()));
    expectEntries(&stores, regular[0].id, WeeklyAhead);
    for (const SeenRow& copy : rowsTitled(stores, title, true)) {
        expectEntries(&stores, copy.id, {});
        if (copy.moment >= regular[0].moment)
            stores.faults = fault(stores.faults, &StoreFaults::outOfStep, s("a snooze copy beside the fired row"));
    }
    const QDate last = QDate::fromString(lastAcknowledged(acknowledged), Qt::ISODate);
    // Nothing acknowledged gives an invalid date and no lost test. Otherwise, a regular row dated
    // before the last acknowledged date has lost an answer.
    if (last.isValid() && regular[0].moment.date() < last)
        stores.faults = fault(stores.faults, &StoreFaults::lost, s("the answer that moved it to %1").arg(last.toString()));
    return stores.faults;
}

StoreFaults checkClosed(const QStringList& acknowledged) { return checkAnswered(s("Closed"), acknowledged); }
StoreFaults checkSnoozed(const QStringList& acknowledged) { return checkAnswered(s("Snoozed"), acknowledged); }

// ---- Task list: Add, Done, Delete of one task after the other ----------------------

QString taskCommand(int number, const std::function<void()>& begin)
{
    frmBus& tasks = Forms::Get<frmBus>();
    Recordset& rs = TaskRecords();
    // Three consecutive numbers share one task: for example, 6 adds "Task <pid>-2", 7 marks it
    // done and 8 deletes it. Steps 7 and 8 need the task list's current row to be that task.
    const QString text = s("Task ") + token(number / 3);
    if (number % 3 == 0) {
        tasks.Text1->setText(text);
        tasks.DTPicker1->setDate(Clock::Today());
        begin();
        tasks.AddTask();
        // An add is acknowledged when the text box has been cleared, a done when the same row now
        // has status true, and a delete when the id can no longer be found.
        return tasks.Text1->text().isEmpty() ? s("add ") + text : QString();
    }
    if (rs.Field(s("bsn_Text")).toString() != text)
        return {};
    const qint64 id = rs.CurrentId();
    begin();
    if (number % 3 == 1) {
        tasks.SetTaskStatus(true);
        return rs.CurrentId() == id && rs.Field(s("bsn_Status")).toBool() ? s("done ") + text : QString();
    }
    tasks.DeleteTask();
    return rs.MoveToId(id) ? QString() : s("del ") + text;
}

StoreFaults checkTasks(const QStringList& acknowledged)
{
    StoreFaults faults;
    Connection db;
    if (!openWhole(&db, systemFile("tesbus.db"), "qk_lam", &faults))
        return faults;
    QHash<QString, bool> done;
    Require(db.ForEachRow(s("SELECT bsn_Text, bsn_Status FROM tbl_Business"), {},
                  [&](const RowReader& row) { done.insert(row.Text(0), row.Boolean(1)); }));
    QHash<QString, QString> lastCommand;
    // A later insert overwrites an earlier one, so each task keeps its last acknowledged command.
    // For example, "done Task 123-2" gives the key "Task 123-2" and the command "done".
    for (const QString& ack : acknowledged)
        lastCommand.insert(ack.section(QLatin1Char(' '), 1), ack.section(QLatin1Char(' '), 0, 0));
    for (const auto& [text, command] : lastCommand.asKeyValueRange()) {
        // The command after the last acknowledged one may have gone through too.
        const bool kept = command == s("add") ? done.contains(text)
                          : command == s("done") ? !done.contains(text) || done.value(text)
                                                 : !done.contains(text);
        if (!kept)
            faults = fault(faults, &StoreFaults::lost, s("%1 of %2").arg(command, text));
    }
    return faults;
}

// ---- Settings: the column chooser's OK and the reminder options' OK by turns --------
// Each OK stores a count one above the one it finds, so that a later save is told
// from an earlier one: the chooser in its first 20 ticks, its low nine bits again in
// the last nine; the options in the sound's path and, again, in its title.

constexpr int CountTicks = 20;

QList<bool> ticksOf(int count)
{
    QList<bool> ticks;
    // Twenty bits, lowest first, then the lowest nine again: 29 ticks. For example, count 5 gives
    // 1,0,1 followed by zeros, and then 1,0,1 and six zeros.
    for (int bit = 0; bit < CountTicks; ++bit)
        ticks.append((count >> bit) & 1);
    for (int bit = 0; bit < 9; ++bit)
        ticks.append((count >> bit) & 1);
    return ticks;
}

// The count the ticks hold; -1 for ticks that no one OK wrote.
int countOf(const QList<bool>& ticks)
{
    int count = 0;
    for (int bit = 0; bit < CountTicks && bit < ticks.size(); ++bit)
        count |= int(ticks[bit]) << bit;
    // Re-encoding must reproduce the whole list, so a list that is not 29 long, or one mixing two
    // OKs, gives -1. For example, a list whose first 20 ticks hold 6 but whose last 9 hold 5 gives
    // -1.
    return ticks == ticksOf(count) ? count : -1;
}

QString soundOf(int count) { return qEnvironmentVariable("HOME") + s("/%1.wav").arg(count); }

QString saveSettings(int number, const std::function<void()>& begin)
{
    if (number % 2 == 0) {
        frmCntTable& chooser = Forms::Get<frmCntTable>();
        QList<bool> shown;
        for (int i = 0; i < chooser.List1->count(); ++i)
            shown.append(chooser.List1->item(i)->checkState() == Qt::Checked);
        // Ticks of no count start from 0, so the first OK stores 1.
        const int count = std::max(countOf(shown), 0) + 1;
        const QList<bool> ticks = ticksOf(count);
        // Only as many ticks are set as the list has rows.
        for (int i = 0; i < chooser.List1->count() && i < ticks.size(); ++i)
            chooser.List1->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
        begin();
        chooser.Command0_Click();
        return acknowledgedIfClosed<frmCntTable>(s("columns %1").arg(count));
    }
    frmOptions& options = Forms::Get<frmOptions>();
    // The count is the part of musictitle before its first dot. For example, "7.wav" gives 8,
    // whose sound path is soundOf(8).
    const int count = ReadOption(s("RemWindow"), s("musictitle")).section(QLatin1Char('.'), 0, 0).toInt() + 1;
    FileDialog::PushResult(soundOf(count));
    options.cmdMusic_Click();
    begin();
    options.cmdOK_Click();
    return acknowledgedIfClosed<frmOptions>(s("options %1").arg(count));
}

StoreFaults checkSettings(const QStringList& acknowledged)
{
    StoreFaults faults;
    clsINI ini;
    ini.SetFileName(KnownFolders::UserDataFolder() + s("/options.ini"));
    // Either section missing counts as damage, and the check stops there.
    if (!ini.SectionExists(s("PhoneGridView")) || !ini.SectionExists(s("RemWindow")))
        return fault(faults, &StoreFaults::damaged, s("options.ini without its sections"));
    QList<bool> ticks;
    // One tick per choosable column, in ChoosableGridColumns order. Only the value "True" counts
    // as ticked.
    for (int column : ChoosableGridColumns())
        ticks.append(ini.Value(s("PhoneGridView"), ColumnChoiceKey(column)) == s("True"));
    const QString lastColumns = lastAcknowledged(acknowledged, s("columns "));
    // Tested only once some chooser OK was acknowledged. Ticks of no OK are out of step, and a
    // lower count than the last acknowledged one is lost.
    if (!lastColumns.isEmpty() && countOf(ticks) < 0)
        faults = fault(faults, &StoreFaults::outOfStep, s("column ticks of no one OK"));
    else if (!lastColumns.isEmpty() && countOf(ticks) < lastColumns.toInt())
        faults = fault(faults, &StoreFaults::lost, s("the column ticks %1").arg(lastColumns));
    const QString title = ini.Value(s("RemWindow"), s("musictitle"));
    const int count = title.section(QLatin1Char('.'), 0, 0).toInt();
    const QString lastOptions = lastAcknowledged(acknowledged, s("options "));
    // A sound path that does not match the title's count mixes two OKs. With no options OK
    // acknowledged, the limit is 0, so nothing can be lost.
    if (!lastOptions.isEmpty() && ini.Value(s("RemWindow"), s("musicpath")) != soundOf(count))
        faults = fault(faults, &StoreFaults::outOfStep, s("the reminder options of no one OK"));
    else if (count < lastOptions.toInt())
        faults = fault(faults, &StoreFaults::lost, s("the reminder options %1").arg(lastOptions));
    return faults;
}

// ---- Category editor and menu: new, rename with a new picture, delete --------------

QString picture(const char* name) { return KnownFolders::ProgramFolder() + s("/Icons/") + s(name) + s(".ico"); }

QString saveCategory(int number, const std::function<void()>& begin)
{
    // Three consecutive numbers share one token. The first creates "Garden <token>", the second
    // renames it to "Office <token>" with another picture and rule, and the third deletes it.
    const QString ack = token(number / 3);
    begin();
    switch (number % 3) {
    case 0:
        return SaveNewCategory(s("Garden ") + ack, picture("Home"), s("w"), 1) ? s("new ") + ack : QString();
    case 1:
        return SaveEditedCategory(s("Garden ") + ack, s("Office ") + ack, picture("Star"), s("d"), 2)
                   ? s("rename ") + ack
                   : QString();
    default:
        return DeleteCategory(s("Office ") + ack) ? s("delete ") + ack : QString();
    }
}

// What the start left of a killed save: icon files that no category names, and
// copies of a backup beside the user's files.
QStringList leftOverFiles()
{
    QSet<QString> named;
    std::ignore = OpenIfClosed(DataEnvironment1().Connection1);
    Require(DataEnvironment1().Connection1.ForEachRow(s("SELECT Measure_Name FROM lst_Measures"), {},
                                                      [&](const RowReader& row) { named.insert(row.Text(0) + s(".ico")); }));
    QStringList found;
    for (const QString& name : FileSystem::FileNames(CategoryIconFolder())) {
        if (!named.contains(name))
            found.append(CategoryIconFolder() + s("/") + name);
    }
    const QString home = qEnvironmentVariable("HOME");
    for (const QString& name : QDir(home).entryList({s("*.part*")}, QDir::Files | QDir::Hidden))
        found.append(home + s("/") + name);
    return found;
}

// What a start finds, once it has cleaned up after the kill.
StoreFaults categoryFaults()
{
    // The start's steps run in order: load, then remove left-overs, then remove icons of no
    // category. The first category fault found becomes outOfStep, and leftOvers counts the files
    // that survive the cleanup.
    StoreFaults faults = readEventStores().faults;
    LoadForSaveCases();
    RemoveLeftOvers();
    RemoveIconsOfNoCategory();
    const QStringList found = CategoryStoreFaults();
    if (!found.isEmpty())
        faults = fault(faults, &StoreFaults::outOfStep, found.first());
    const QStringList left = leftOverFiles();
    faults.leftOvers = int(left.size());
    if (!left.isEmpty() && faults.detail.isEmpty())
        faults.detail = s("the left-over ") + left.first();
    return faults;
}

}  // namespace

void EndProgramState()
{
    // Every loaded form is deleted and the data environment ended, so the next check starts from
    // nothing loaded. MsgBoxScript is cleared as well.
    for (Form* form : Forms::Loaded())
        delete form;
    EndDataEnvironment();
    MsgBoxScript::Clear();
}

namespace {

bool categoryShown(const QString& name)
{
    // Each call reopens the category recordset, compares its first column with the name on every
    // row, and closes it again.
    Recordset& categories = DataEnvironment1().rsCommand1;
    std::ignore = OpenIfClosed(categories);
    bool shown = false;
    for (int row = 0; row < categories.RecordCount(); ++row)
        shown = shown || categories.ValueAt(row, 0).toString() == name;
    Require(CloseIfOpen(categories));
    return shown;
}

StoreFaults checkCategories(const QStringList& acknowledged)
{
    StoreFaults faults = categoryFaults();
    QHash<QString, QString> lastCommand;
    for (const QString& ack : acknowledged)
        lastCommand.insert(ack.section(QLatin1Char(' '), 1), ack.section(QLatin1Char(' '), 0, 0));
    for (const auto& [ack, command] : lastCommand.asKeyValueRange()) {
        const bool garden = categoryShown(s("Garden ") + ack);
        const bool office = categoryShown(s("Office ") + ack);
        // For new, either name may remain, since a later rename may also have gone through. For
        // rename, the Garden name must be gone. For delete, both names must be gone.
        const bool kept = command == s("new") ? garden || office
                          : command == s("rename") ? !garden
                                                   : !garden && !office;
        if (!kept)
            faults = fault(faults, &StoreFaults::lost, s("%1 of %2").arg(command, ack));
    }
    EndProgramState();
    return faults;
}

// ---- Category editor: a built-in category renamed, one save after the other -------
// Each OK renames "<base> k" to "<base> k+1" in its own text. Meetings and Holidays
// carry an own rule whose count follows k, Birthdays its default yearly rule; the
// default writer of the category list would hide a lost one, so the rule is looked
// for as the start finds it, before the list loads.

struct BuiltIn {
    const char* base;
    const char* letter;
    int counts;
};
// Case N uses BuiltIns[N - 1] and the own-text key "evn<N>". The counts field is the modulus of
// the rule's count.
constexpr BuiltIn BuiltIns[] = {{"Birthdays", "yyyy", 1}, {"Meetings", "d", 300}, {"Holidays", "M", 99}};

QString builtInName(int number, int k) { return s("%1 %2").arg(s(BuiltIns[number - 1].base)).arg(k); }
// The count is k % counts + 1. Birthdays always gets 1, Meetings goes from k 299 to 300 and wraps
// to 1 at 300, and Holidays wraps to 1 at 99.
int builtInCount(int number, int k) { return k % BuiltIns[number - 1].counts + 1; }
QString ownTextKey(int number) { return s("evn%1").arg(number); }

template <int N>
void prepareBuiltInRename()
{
    Require(SetOwnTextOf(s("English"), ownTextKey(N), builtInName(N, 0)));
    Require(WriteCategoryRule(builtInName(N, 0), s(BuiltIns[N - 1].letter), builtInCount(N, 0), false));
}

template <int N>
QString renameBuiltIn(int, const std::function<void()>& begin)
{
    const QString shown = GetOwnText(ownTextKey(N));
    // The next number is the last word of the shown name plus one. For example, "Meetings 4" is
    // saved as "Meetings 5" with count 6 and no new picture.
    const int next = shown.section(QLatin1Char(' '), -1).toInt() + 1;
    begin();
    return SaveEditedCategory(shown, builtInName(N, next), QString(), s(BuiltIns[N - 1].letter), builtInCount(N, next))
               ? QString::number(next)
               : QString();
}

// The rule of the shown name must be the one its save wrote, and no other name of the
// category may hold one.
StoreFaults builtInRuleFaults(StoreFaults faults, int number, const QString& shown, int k)
{
    QString type;
    QString interval;
    const ReadResult read = ReadCategoryRule(shown, &type, &interval);
    // The shown name's rule must be found with its letter and the count for k. Any other rule name
    // starting with the base is out of step, such as "Holidays 6" beside "Holidays 7".
    if (read != ReadResult::Found || type != s(BuiltIns[number - 1].letter)
        || interval.toInt() != builtInCount(number, k))
        faults = fault(faults, &StoreFaults::outOfStep, s("%1 without the rule of its save").arg(shown));
    for (const QString& name : CategoryRuleNames()) {
        if (name.startsWith(s(BuiltIns[number - 1].base)) && name != shown)
            faults = fault(faults, &StoreFaults::outOfStep, s("a rule left under %1").arg(name));
    }
    return faults;
}

template <int N>
StoreFaults checkBuiltInRename(const QStringList& acknowledged)
{
    StoreFaults faults = readEventStores().faults;
    if (faults.damaged)
        return faults;
    // The start's own steps before its category list loads.
    RemoveLeftOvers();
    // The own text is read straight from the English own-texts file, as the start would find it.
    FinishBuiltInRenames();
    clsINI texts;
    texts.SetFileName(OwnTextsFilePath(s("English")));
    const QString shown = texts.Value(s("Values"), ownTextKey(N));
    const int k = shown.section(QLatin1Char(' '), -1).toInt();
    faults = builtInRuleFaults(faults, N, shown, k);
    // Any answer other than Missing for the Renaming key means the start left a rename record
    // behind.
    if (RegKeyExists(ProgramKey() + s("Renaming\\")) != ReadResult::Missing)
        faults = fault(faults, &StoreFaults::outOfStep, s("a rename record the start left"));
    if (k < lastAcknowledged(acknowledged).toInt())
        faults = fault(faults, &StoreFaults::lost, s("the rename to %1").arg(builtInName(N, lastAcknowledged(acknowledged).toInt())));
    // categoryFaults loads the category list. The rule is tested again afterwards, so it must hold
    // both before and after that load.
    const StoreFaults listed = categoryFaults();
    if (!listed.detail.isEmpty())
        faults = fault(faults, &StoreFaults::outOfStep, listed.detail);
    faults = builtInRuleFaults(faults, N, shown, k);
    EndProgramState();
    return faults;
}

// ---- Backup wizard: a restore of the events from a backup made at the start -------

QString backupFile() { return qEnvironmentVariable("HOME") + s("/events.tssv"); }

void prepareRestore()
{
    writeEventRow(s("Backed up"), s("09:50"), WeeklyAhead);
    // The backup must succeed, or the case cannot run.
    Require(BackUp(DataKind::Events, backupFile()) == CopyOutcome::Done);
}

QString restoreEvents(int number, const std::function<void()>& begin)
{
    begin();
    return RestoreBackup(backupFile()) ? QString::number(number) : QString();
}

StoreFaults checkRestored(const QStringList&)
{
    // After the start's cleanup, a fresh restore must succeed, or the case is refused. Only then
    // are the stores read, and they must hold one "Backed up" row with WeeklyAhead.
    StoreFaults faults = categoryFaults();
    // The next restore, as the user would try it after the kill.
    if (!RestoreBackup(backupFile()))
        faults = fault(faults, &StoreFaults::refused, s("the backup was refused"));
    EndProgramState();
    if (faults.damaged || faults.refused)
        return faults;
    const EventStores stores = readEventStores();
    const QList<SeenRow> rows = rowsTitled(stores, s("Backed up"));
    if (rows.size() != 1 || stores.entries.value(rows[0].id) != WeeklyAhead)
        faults = fault(faults, &StoreFaults::outOfStep, s("the restored event without its entries"));
    return faults;
}

// ---- Backup wizard: the events backed up to the user's file, again and again ------

QString keptBackup() { return qEnvironmentVariable("HOME") + s("/kept.tssv"); }

void prepareBackup() { writeEventRow(s("Backed up"), s("09:50"), WeeklyAhead); }

QString backUpEvents(int number, const std::function<void()>& begin)
{
    begin();
    // Every run overwrites the same file.
    return BackUp(DataKind::Events, keptBackup()) == CopyOutcome::Done ? QString::number(number) : QString();
}

// The file the last acknowledged backup wrote, or the one before it, reads back whole.
StoreFaults checkBackup(const QStringList& acknowledged)
{
    StoreFaults faults = categoryFaults();
    EndProgramState();
    // With nothing acknowledged, only the start's faults count. Otherwise the kept file must read
    // back whole and hold exactly one "Backed up" row.
    if (acknowledged.isEmpty())
        return faults;
    Connection db;
    if (!openWhole(&db, keptBackup(), "qk_mirtolven", &faults))
        return faults;
    QList<QVariantList> rows;
    if (!db.Query(s("SELECT count(*) FROM lst_Dates WHERE Step_Name = 'Backed up'"), {}, &rows).Ok()
        || rows.value(0).value(0).toInt() != 1)
        faults = fault(faults, &StoreFaults::lost, s("the backed-up event"));
    return faults;
}

}  // namespace

const QList<CrashCase>& CrashCases()
{
    // Built once on the first call. Each entry holds a name, the property checked, a prepare step
    // or nullptr, the save and the check.
    static const QList<CrashCase> cases = {
        {"event save with an advance notice and a weekly rule",
         "both rows, and their rule and advance entries, or none", nullptr, saveNewEvent, checkNewEvents},
        {"event edit in the planner", "the row's moment, rule and advance notice of one save",
         prepareEditedEvent, saveEditedEvent, checkEditedEvent},
        {"planner Delete", "the row goes with its entries", nullptr, deletePlannerRow, checkPlannerRows},
        {"contact-date reminder", "one row per acknowledged Remind", nullptr, remindOfContact, checkContactReminders},
        {"reminder close, next occurrence", "one row of the event, with its entries", prepareClosed, closeReminder,
         checkClosed},
        {"reminder snooze", "the copy only beside the moved row, which keeps its entries", prepareSnoozed,
         snoozeReminder, checkSnoozed},
        {"task Add, Done, Delete", "each acknowledged command kept", nullptr, taskCommand, checkTasks},
        {"column chooser and reminder options", "the keys of one OK, never a mix", nullptr, saveSettings,
         checkSettings},
        {"category new, rename with its picture, delete", "rows, icon files and rules agree; a start asks nothing",
         nullptr, saveCategory, checkCategories},
        {"built-in rename of Birthdays, its default yearly rule", "own text and rule of one save; a start asks nothing",
         prepareBuiltInRename<1>, renameBuiltIn<1>, checkBuiltInRename<1>},
        {"built-in rename of Meetings, its own rule", "own text and rule of one save; a start asks nothing",
         prepareBuiltInRename<2>, renameBuiltIn<2>, checkBuiltInRename<2>},
        {"built-in rename of Holidays, its own rule", "own text and rule of one save; a start asks nothing",
         prepareBuiltInRename<3>, renameBuiltIn<3>, checkBuiltInRename<3>},
        {"restore of the events", "the backup's rows with their entries; the next restore succeeds", prepareRestore,
         restoreEvents, checkRestored},
        {"backup of the events", "the user's file whole; nothing left beside it after a start", prepareBackup,
         backUpEvents, checkBackup},
    };
    return cases;
}

const CrashCase* FindCrashCase(const QString& name)
{
    // Names must match exactly. The result is nullptr when none does.
    for (const CrashCase& crashCase : CrashCases()) {
        if (name == QLatin1String(crashCase.name))
            return &crashCase;
    }
    return nullptr;
}

// The child loads the same way as the loading step of categoryFaults.
void PrepareCrashChild() { LoadForSaveCases(); }
