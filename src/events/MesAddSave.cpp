// The event editor's saves: OK for a new event, Add (save and go on) and OK for an
// edit of the planner's current row. A save is all or nothing: its rows and its
// registry entries go in one transaction of the events connection.
#include "frmMesAdd.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Formats.h"
#include "core/Options.h"
#include "core/SourceText.h"
#include "core/StepTime.h"
#include "core/TypedDate.h"
#include "platform/Clock.h"
#include "platform/DateField.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

// Quick reminders are stored under this fixed name instead of the chosen category's stored name.
const QString QuickReminderCategory = QStringLiteral("_QM_");

// An invalid time gives a null variant, which the row stores as NULL; a valid one is written as
// step time text.
QVariant timeValue(const QTime& time) { return time.isValid() ? QVariant(StepTimeText(time)) : QVariant(); }

// The fields an edit writes.
const char* const EditedNames[] = {"Step_Name", "Step_Date", "Step_Time", "Step_Notes"};

// Sets the four fields in the order of EditedNames and stops at the first one refused. Update runs
// only when all four were set, and any failure cancels the pending edit so the recordset is not
// left mid-edit when the transaction rolls back.
DbResult writeFields(Recordset& rs, const QVariant (&values)[4])
{
    DbResult result;
    for (int i = 0; i < 4 && result.Ok(); ++i)
        result = rs.SetField(s(EditedNames[i]), values[i]);
    if (result.Ok())
        result = rs.Update();
    if (!result.Ok())
        rs.CancelUpdate();
    return result;
}

void reportNotSaved(const char* key) { MsgBox(GetLangText(s(key)), vbExclamation, ProductName()); }

// Rows that were written but whose registry entries were refused say so; any other
// failed save is the plain "not saved".
const char* notSavedKey(bool rowsWritten, const DbResult& result)
{
    // rowsWritten is taken before the entries step, so a failed BeginTrans or row write gives
    // "mes331", and only a refused entries step gives "mes327".
    return rowsWritten && !result.Ok() ? "mes327" : "mes331";
}

}  // namespace

// Works in place: callers first load the event's own moment into AdvanceDate and AdvanceTime, and
// this replaces them with the reminder moment for the selected advance. For example, index 3 (one
// hour) with Check1 unchecked gives 23:00 of the day before.
void frmMesAdd::CalcAdvanceTime()
{
    const EventMoment moment = ::CalcAdvanceTime(Combo1->currentIndex(), AdvanceDate, AdvanceTime, Check1->isChecked());
    AdvanceDate = moment.date;
    AdvanceTime = moment.time;
}

QList<EntryChange> frmMesAdd::SaveInAdvance(qint64 id) const
{
    // With Option2 unchecked, -1 makes the row's advance entry removed rather than left from an
    // earlier save.
    return AdvanceEntryChanges(id, Option2->isChecked() ? Combo1->currentIndex() : -1);
}

QList<EntryChange> frmMesAdd::SaveSpecialRepeat(qint64 id) const
{
    QString letter;
    int count = 0;
    GetRepeatCode(&letter, &count);
    // The repeat code is read either way; clearing the letter when Check3 is off makes
    // SpecialEntryChanges remove any stored rule.
    if (!Check3->isChecked())
        letter.clear();
    return SpecialEntryChanges(id, letter, count);
}

frmMesAdd::Entered frmMesAdd::entered() const
{
    return {Text1->text(), DTPicker1->date(), DTPicker2->time(), Check1->isChecked(), Text3->toPlainText()};
}

// Writes back only the date and comment, the two fields applyPastDateRule may have changed.
void frmMesAdd::showEntered(const Entered& event)
{
    DTPicker1->setDate(event.date);
    Text3->setPlainText(event.comment);
}

// Returns false, after reporting, when the moment is past and the event may not be moved;
// otherwise true, with a past date of the protected category moved on.
bool frmMesAdd::applyPastDateRule(Entered* event, PastThreshold threshold) const
{
    if (!IsPastMoment(event->date, event->time, event->hasTime, Clock::Now(), threshold))
        return true;
    if (IsQuickReminder() || categoryShown_ != GetLangText(s("rpt12"))) {
        reportNotSaved("mes185");
        return false;
    }
    // The protected category's past dates are anniversaries: they move on to the
    // next time the day comes round, the former date noted in the comment.
    const QString note = GetLangText(s("mes97")) + s(" - ") + DateText(event->date);
    // The note was built from the old date before the date is replaced.
    event->comment = MovedDateComment(note, event->comment);
    event->date = NextOccurrenceOfDay(event->date, Clock::Today());
    return true;
}

bool frmMesAdd::SaveNewEvent(PastThreshold threshold)
{
    if (!TakeTypedDate(DTPicker1))
        return false;
    Entered event = entered();
    if (EventTitleExists(event.title)
        && MsgBox(s("Одно или несколько событий с таким названием уже существуют. Продолжить?"), vbYesNo | vbQuestion,
                  ProductName())
               != vbYes)
        return false;
    if (!applyPastDateRule(&event, threshold))
        return false;

    const bool ahead = Option2->isChecked();
    // Shown ahead with Check2 checked, the event gets two rows: one at its own moment and one at
    // the reminder moment.
    const bool plainRow = !ahead || Check2->isChecked();
    const QString category = IsQuickReminder() ? QuickReminderCategory : categoryStored_;
    Connection& db = DataEnvironment1().Connection1;
    if (!OpenIfClosed(db))
        return false;

    qint64 plainId = 0;
    qint64 advanceId = 0;
    DbResult result = db.BeginTrans();
    if (result.Ok() && plainRow) {
        // A time is stored only when Check1 is on, and an empty comment is stored as NULL.
        result = AddEventRow({category, event.title, event.date, event.hasTime ? timeValue(event.time) : QVariant(),
                              event.comment.isEmpty() ? QVariant() : QVariant(event.comment)},
                             &plainId);
    }
    if (result.Ok() && ahead) {
        AdvanceDate = event.date;
        AdvanceTime = event.time;
        CalcAdvanceTime();
        result = AddEventRow({category, event.title, AdvanceDate, timeValue(AdvanceTime), event.comment}, &advanceId);
    }
    const bool rowsWritten = result.Ok();
    if (result.Ok()) {
        const qint64 lastId = ahead ? advanceId : plainId;
        // The advance and rule entries go on the last row added, the advance row when shown ahead.
        // When both rows exist, the plain row gets the rule too but no advance entry.
        QList<EntryChange> changes = SaveInAdvance(lastId) + SaveSpecialRepeat(lastId);
        if (ahead && plainRow)
            changes += SaveSpecialRepeat(plainId);
        result = WriteEntries(changes);
    }
    // EndSave commits only when every step worked; otherwise the rollback leaves neither rows nor
    // entries behind.
    const DbResult saved = EndSave(db, result);
    if (!saved.Ok()) {
        if (!ReportedBusy(db, saved))
            reportNotSaved(notSavedKey(rowsWritten, result));
        return false;
    }
    showEntered(event);
    return true;
}

bool frmMesAdd::saveEditedEvent()
{
    if (!TakeTypedDate(DTPicker1))
        return false;
    Entered event = entered();
    if (!applyPastDateRule(&event, PastThreshold::TwoMinutes))
        return false;
    Recordset& rs = DataEnvironment1().rsCommand3;
    // A closed recordset, or one that no longer holds the edited row, writes nothing.
    if (rs.State() == 0 || !rs.MoveToId(EditedRowId)) {
        reportNotSaved("mes331");
        return false;
    }
    QDate date = event.date;
    QVariant time = event.hasTime ? timeValue(event.time) : QVariant();
    // A row shown ahead stores the reminder moment, so the entered moment is moved back by the
    // advance before it is written.
    if (Option2->isChecked()) {
        AdvanceDate = event.date;
        AdvanceTime = event.time;
        CalcAdvanceTime();
        date = AdvanceDate;
        time = timeValue(AdvanceTime);
    }
    const QVariant after[4] = {event.title, date, time, event.comment};
    Connection& db = rs.ActiveConnection();
    DbResult result = db.BeginTrans();
    if (result.Ok())
        result = writeFields(rs, after);
    const bool rowsWritten = result.Ok();
    if (result.Ok())
        result = WriteEntries(SaveInAdvance(EditedRowId) + SaveSpecialRepeat(EditedRowId));
    const DbResult saved = EndSave(db, result);
    if (!saved.Ok()) {
        if (!ReportedBusy(db, saved))
            reportNotSaved(notSavedKey(rowsWritten, result));
        return false;
    }
    showEntered(event);
    return true;
}

void frmMesAdd::Command0_Click()
{
    // The save can show message boxes; if the form is destroyed meanwhile, the QPointer is null
    // and Unload is skipped.
    QPointer<frmMesAdd> self(this);
    if (!SaveNewEvent(PastThreshold::TwoMinutes))
        return;
    if (self)
        Forms::Unload(self.data());
}

void frmMesAdd::Command2_Click()
{
    QPointer<frmMesAdd> self(this);
    if (!SaveNewEvent(PastThreshold::OneSecond))
        return;
    if (!self)
        return;
    // Add keeps the form open for the next event: only the title and comment are cleared, while
    // date, time and options stay.
    Text1->clear();
    Text3->clear();
}

void frmMesAdd::Command3_Click()
{
    QPointer<frmMesAdd> self(this);
    if (!saveEditedEvent())
        return;
    if (self)
        Forms::Unload(self.data());
}
