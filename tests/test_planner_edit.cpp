// The planner's Edit and New: the current row shown in the editor at the event's
// own moment with its own rule, the edit save, and a new event of the category.

#include "test_event_fixture.h"

#include "platform/DateField.h"
#include "mainwin/frmIconAdd.h"
#include "support/FailingReads.h"
#include "support/LockedFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>

namespace {

// Each test starts from EventWindowTest's setup plus a category named Work; the helpers open that
// category's planner, make one of its rows current, write a row's rule values and read back what
// the editor shows.
class PlannerEdit : public EventWindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the category is added to the environment it has just
        // prepared.
        EventWindowTest::SetUp();
        addCategory(s("Work"));
    }

    // The planner is reached the way a user reaches it: show the main window, select Work and
    // double-click its list. Forms::Get then returns the planner form that the double-click
    // loaded.
    frmOrg& open()
    {
        main().ShowModeless();
        selectCategory(s("Work"));
        main().ListView1_DblClick();
        return Forms::Get<frmOrg>();
    }

    // Walks every grid row and makes the one whose recordset id matches current, through its
    // column 1 cell. The final assert checks that the recordset followed the grid, so an id
    // missing from the view fails here rather than in a later check.
    static void select(frmOrg& planner, qint64 id)
    {
        for (int row = 0; row < planner.GridModel->rowCount(); ++row) {
            if (DataEnvironment1().rsCommand3.IdAt(row) == id)
                planner.DataGrid1->setCurrentIndex(planner.GridModel->index(row, 1));
        }
        // As an ASSERT inside a void helper, a failure only returns from select; the calling test
        // keeps running.
        ASSERT_EQ(DataEnvironment1().rsCommand3.CurrentId(), id);
    }

    // A null type or count skips that value, so a row can be given a rule with only one of its two
    // halves. The rule-table test uses this for its "type only" case.
    static void rule(qint64 id, const char* type, const char* count)
    {
        if (type) {
            ASSERT_TRUE(RegWrite(SpecialKeyPath(id) + s("NextType"), s(type)));
        }
        if (count) {
            ASSERT_TRUE(RegWrite(SpecialKeyPath(id) + s("NextInterval"), s(count)));
        }
    }

    // What the editor shows for a row: date, time (null when Time is not ticked),
    // advance index (-1 at the set time) and rule (mode, count, unit; mode -1 none).
    struct Shown {
        QDate date;
        QTime time;
        int advance = -1;
        int mode = -1;
        QString count;
        int unit = -1;
    };

    // Each group of fields is read only when its check box or option is ticked. An unticked
    // control therefore reads as the null or -1 default, the same defaults that at() uses, so an
    // expected Shown compares field by field.
    static Shown shown(const frmMesAdd& editor)
    {
        Shown result;
        result.date = editor.DTPicker1->date();
        if (editor.Check1->isChecked())
            result.time = editor.DTPicker2->time();
        // Option2 ticked means an advance is chosen, and Combo1's index is that choice. Otherwise
        // advance stays -1, meaning "at the set time".
        if (editor.Option2->isChecked())
            result.advance = editor.Combo1->currentIndex();
        if (editor.Check3->isChecked()) {
            result.mode = editor.Combo2->currentIndex();
            result.count = editor.Text2->text();
            result.unit = editor.Combo3->currentIndex();
        }
        return result;
    }

    // Builds an expected Shown; the default arguments mean no advance and no rule.
    static Shown at(const QDate& date, const QTime& time, int advance = -1, int mode = -1,
                    const QString& count = QString(), int unit = -1)
    {
        return {date, time, advance, mode, count, unit};
    }

    // Opens the editor on the row and hands what it shows to check; the editor is
    // then closed by its Cancel, or by act when one is given.
    static void editRow(frmOrg& planner, qint64 id, std::function<void(frmMesAdd&)> check)
    {
        // The row is made current first, because EditEvent opens the editor on the current row.
        select(planner, id);
        // The callback is queued before EditEvent, which is the call that shows the editor. The
        // callback runs check and then cancels unless check already closed the editor.
        whenModal([check] {
            frmMesAdd& editor = Forms::Get<frmMesAdd>();
            check(editor);
            // IsLoaded is tested first because check may have saved with Command3, which unloads
            // the editor. In that case the reference no longer names a live form.
            if (Forms::IsLoaded<frmMesAdd>() && editor.isVisible())
                editor.Command1->click();
        });
        planner.EditEvent();
    }
};

TEST_F(PlannerEdit, AnEventShownAheadOpensAtItsOwnMomentWithItsOwnRuleAndSavesBack)
{
    // Stored reminder time 08:50 with advance code 1. The editor is expected to show the event
    // itself at 09:00, ten minutes later.
    const qint64 id = addRow(s("Work"), s("Dentist"), QDate(2026, 12, 20), s("08:50"));
    ASSERT_TRUE(RegWrite(InAdvanceValuePath(id), s("1")));
    // A weekly rule with count 3. The editor shows it as mode 4 with count "3" and unit 2, not as
    // the preset that a count of 1 maps to in the table test.
    rule(id, "w", "3");
    frmOrg& planner = open();
    editRow(planner, id, [&](frmMesAdd& editor) {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.parentWidget(), &planner);
        EXPECT_EQ(editor.Text1->text(), s("Dentist"));
        const Shown seen = shown(editor);
        EXPECT_EQ(seen.date, QDate(2026, 12, 20));
        EXPECT_EQ(seen.time, QTime(9, 0));
        EXPECT_EQ(seen.advance, 1);
        EXPECT_EQ(seen.mode, 4);
        EXPECT_EQ(seen.count, s("3"));
        EXPECT_EQ(seen.unit, 2);
        // In edit mode only Command3 (save) and Command1 (cancel) are shown, at the checked
        // positions. Command0 is hidden, and the New test shows it visible there.
        EXPECT_TRUE(editor.Check2->isHidden());
        EXPECT_TRUE(editor.Command0->isHidden());
        EXPECT_TRUE(editor.Command2->isHidden());
        EXPECT_FALSE(editor.Command3->isHidden());
        EXPECT_EQ(editor.Command3->x(), Px(3000));
        EXPECT_EQ(editor.Command1->x(), Px(4440));
        EXPECT_EQ(editor.windowTitle(), s("Dentist"));
        // Moving the event to 10:00 while advance code 1 is kept must store 10:00 minus ten
        // minutes, which is 09:50. The main process list is expected to show that same time.
        editor.DTPicker2->setTime(QTime(10, 0));
        editor.Command3->click();
    });
    EXPECT_FALSE(Forms::IsLoaded<frmMesAdd>());
    const Row row = stored().value(0);
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.date, QDate(2026, 12, 20));
    EXPECT_EQ(row.time.toString(), s("09:50"));
    EXPECT_EQ(row.category, s("Work"));
    EXPECT_EQ(advance(id), s("1"));
    EXPECT_EQ(ruleType(id), s("w"));
    EXPECT_EQ(ruleCount(id), s("3"));
    EXPECT_EQ(process().ListView1.Item(1).time, QTime(9, 50));
}

TEST_F(PlannerEdit, StoredMomentsAndRulesReadBackAsTheEditorShowsThem)
{
    // One row per case. A null QVariant time stores a row without a time, and a null code, type or
    // count writes no value for it.
    struct Case {
        const char* title;
        QDate date;
        QVariant time;
        const char* code;
        const char* type;
        const char* count;
        Shown expected;
    };
    // 2027 is not a leap year, so an advance that passes midnight on 28 February must land on 1
    // March.
    const QDate day(2027, 2, 28);
    // The advance cases show the event moment as the stored time plus the advance. With code 0,
    // 23:55 becomes 00:00 on 1 March and 23:54 becomes 23:59 the same day. With code 3, 23:10
    // becomes 00:10. With code 4, a date without a time moves one day. A count of 0, the unknown
    // letter m, and a type with no count all show no rule.
    const Case cases[] = {
        {"midnight", day, s("00:00"), nullptr, nullptr, nullptr, at(day, QTime(0, 0))},
        {"no time", day, QVariant(), nullptr, nullptr, nullptr, at(day, QTime())},
        {"5 min before midnight", day, s("23:55"), "0", nullptr, nullptr, at(QDate(2027, 3, 1), QTime(0, 0), 0)},
        {"5 min same day", day, s("23:54"), "0", nullptr, nullptr, at(day, QTime(23, 59), 0)},
        {"hour", day, s("23:10"), "3", nullptr, nullptr, at(QDate(2027, 3, 1), QTime(0, 10), 3)},
        {"day no time", day, QVariant(), "4", nullptr, nullptr, at(QDate(2027, 3, 1), QTime(), 4)},
        {"weekly", day, QVariant(), nullptr, "w", "1", at(day, QTime(), -1, 2, s("1"), 2)},
        {"hourly", day, QVariant(), nullptr, "h", "1", at(day, QTime(), -1, 4, s("1"), 4)},
        {"15 minutes", day, QVariant(), nullptr, "n", "15", at(day, QTime(), -1, 4, s("15"), 5)},
        {"count 0", day, QVariant(), nullptr, "d", "0", at(day, QTime())},
        {"unknown unit", day, QVariant(), nullptr, "m", "2", at(day, QTime())},
        {"type only", day, QVariant(), nullptr, "d", nullptr, at(day, QTime())},
    };
    QList<qint64> ids;
    for (const Case& c : cases) {
        const qint64 id = addRow(s("Work"), s(c.title), c.date, c.time);
        if (c.code) {
            ASSERT_TRUE(RegWrite(InAdvanceValuePath(id), s(c.code)));
        }
        rule(id, c.type, c.count);
        ids.append(id);
    }
    frmOrg& planner = open();
    for (int i = 0; i < ids.size(); ++i) {
        const Case& c = cases[i];
        // Each row gets its own editor, which editRow cancels, so nothing here writes to the
        // store.
        editRow(planner, ids[i], [&](frmMesAdd& editor) {
            const Shown seen = shown(editor);
            EXPECT_EQ(seen.date, c.expected.date) << c.title;
            EXPECT_EQ(seen.time, c.expected.time) << c.title;
            EXPECT_EQ(seen.advance, c.expected.advance) << c.title;
            EXPECT_EQ(seen.mode, c.expected.mode) << c.title;
            // Count and unit are compared only when a rule is expected, because shown() leaves
            // them empty when Check3 is unticked.
            if (c.expected.mode >= 0) {
                EXPECT_EQ(seen.count, c.expected.count) << c.title;
                EXPECT_EQ(seen.unit, c.expected.unit) << c.title;
            }
        });
        // Delivers pending deferred deletions, so the editor cancelled for this row is destroyed
        // before the next row opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Cancelling every editor must leave every row stored.
    EXPECT_EQ(stored().size(), ids.size());
}

TEST_F(PlannerEdit, AnEditCanDropTheTimeTheAdvanceAndTheRuleAndKeepsCategoryAndFlag)
{
    const qint64 id = addRow(s("Work"), s("Gym"), QDate(2026, 12, 21), s("17:30"));
    // Step_Rep = 1 is set directly in the table and reads back as oneOff. The edit must keep this
    // flag even though the editor has no control for it.
    ASSERT_TRUE(db().Execute(s("UPDATE lst_Dates SET Step_Rep = 1 WHERE Step_Numeric = ?"), {id}).Ok());
    ASSERT_TRUE(RegWrite(InAdvanceValuePath(id), s("2")));
    rule(id, "d", "2");
    frmOrg& planner = open();
    editRow(planner, id, [](frmMesAdd& editor) {
        // Unticks Time, chooses Option1 (no advance), unticks the rule and empties the notes
        // before saving.
        editor.Check1->setChecked(false);
        editor.Option1->setChecked(true);
        editor.Check3->setChecked(false);
        editor.Text3->setPlainText(QString());
        editor.Command3->click();
    });
    const Row row = stored().value(0);
    EXPECT_EQ(row.date, QDate(2026, 12, 21));
    EXPECT_TRUE(row.time.isNull());
    EXPECT_EQ(row.notes.toString(), s(""));
    EXPECT_EQ(row.category, s("Work"));
    EXPECT_TRUE(row.oneOff);
    // The advance value and the whole special key of the row are removed, not left behind with
    // empty values.
    EXPECT_EQ(advance(id), s("<none>"));
    EXPECT_EQ(RegKeyExists(SpecialKeyPath(id)), ReadResult::Missing);
}

TEST_F(PlannerEdit, AnEditWhoseEntriesCannotBeWrittenPutsTheRowBack)
{
    const qint64 id = addRow(s("Work"), s("Gym"), QDate(2026, 12, 21), s("17:30"));
    frmOrg& planner = open();
    editRow(planner, id, [](frmMesAdd& editor) {
        editor.Text1->setText(s("Swimming"));
        // Ticking the rule makes the save write registry entries. refuseRegistryChanges makes that
        // write fail only for this click.
        editor.Check3->setChecked(true);
        refuseRegistryChanges(true);
        editor.Command3->click();
        refuseRegistryChanges(false);
        // After the refused save the editor stays loaded with the typed title. The stored row
        // keeps Gym and 17:30, no rule is written, and exactly one mes327 message is shown.
        EXPECT_TRUE(Forms::IsLoaded<frmMesAdd>());
        EXPECT_EQ(editor.Text1->text(), s("Swimming"));
    });
    const Row row = stored().value(0);
    EXPECT_EQ(row.title, s("Gym"));
    EXPECT_EQ(row.time.toString(), s("17:30"));
    EXPECT_EQ(ruleType(id), s("<none>"));
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes327"))});
}

// A rule or notice that cannot be read would open as none, and OK would delete it.
TEST_F(PlannerEdit, AnEventWhoseEntriesCannotBeReadIsNotOpened)
{
    const qint64 id = addRow(s("Work"), s("Gym"), QDate(2026, 12, 21), s("17:20"));
    ASSERT_TRUE(RegWrite(InAdvanceValuePath(id), s("1")));
    rule(id, "w", "1");
    frmOrg& planner = open();
    select(planner, id);
    whenModal([] {
        // Find rather than Get, so the hook does not load an editor when none opened. If one did
        // open, Command3 would save it, and the final checks would see the entries it dropped.
        if (frmMesAdd* editor = Forms::Find<frmMesAdd>())
            editor->Command3->click();
    });
    {
        // Reads of the registry table's value column fail while EditEvent runs. The expected
        // result is mes396 with no editor and both entries kept.
        FailingReads failing(db(), "registry", "value", 2);
        planner.EditEvent();
    }
    // Lets any queued work, including the modal hook, run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes396"))});
    EXPECT_FALSE(Forms::IsLoaded<frmMesAdd>());
    EXPECT_EQ(ruleType(id), s("w"));
    EXPECT_EQ(advance(id), s("1"));
}

TEST_F(PlannerEdit, AnEmptyViewHasNothingToEdit)
{
    frmOrg& planner = open();
    // With no rows in the view, triggering toolbar button 8 must show only mes295 and must not
    // load the editor.
    planner.ToolbarButton(8)->trigger();
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes295"))});
    EXPECT_FALSE(Forms::IsLoaded<frmMesAdd>());
}

TEST_F(PlannerEdit, NewMakesAnEventOfThePlannersCategory)
{
    frmOrg& planner = open();
    whenModal([] {
        frmMesAdd& editor = Forms::Get<frmMesAdd>();
        // A new event starts at Now's date and time, and Command0 is shown only in this mode.
        EXPECT_EQ(editor.DTPicker1->date(), Now().date());
        EXPECT_EQ(editor.DTPicker2->time(), Now().time());
        EXPECT_FALSE(editor.Command0->isHidden());
        editor.Text1->setText(s("Call Bob"));
        editor.DTPicker1->setDate(QDate(2026, 12, 11));
        editor.Command0->click();
    });
    // Toolbar button 4 opens the editor for a new event. The saved row takes the planner's
    // category, and the grid is refreshed to show it.
    planner.ToolbarButton(4)->trigger();
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].category, s("Work"));
    EXPECT_EQ(planner.GridModel->rowCount(), 1);
    EXPECT_EQ(planner.GridModel->index(0, 1).data().toString(), s("Call Bob"));
}

TEST_F(PlannerEdit, AFileInUseByAnotherProgramChangesNothingAndEveryActionWorksOnceItIsFree)
{
    // Held for the whole test; every case below meets the locked file.
    const ShortBusyWait wait;
    const qint64 kept = addRow(s("Work"), s("Dentist"), QDate(2026, 12, 20), s("08:50"));
    const qint64 deleted = addRow(s("Work"), s("Gym"), QDate(2026, 12, 21), s("18:00"));
    // The expected message is mes400 filled with the database path.
    const QString busy = GetLangText(s("mes400")).arg(db().Path());
    // A QPointer, because the back case may close the planner. The keptAll check of that case
    // tests the pointer before using it.
    QPointer<frmOrg> planner(&open());
    bool editorShown = false;
    // These lambdas query the tables directly and take priority over the fixture's own stored()
    // inside this test.
    const auto stored = [](qint64 id) { return !rows("SELECT 1 FROM lst_Dates WHERE Step_Numeric = ?", {id}).isEmpty(); };
    const auto categoryStored = [](const char* name) {
        return !rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = ?", {s(name)}).isEmpty();
    };
    struct Case {
        const char* name;
        std::function<void(bool free)> act;
        std::function<bool()> keptAll;  // after the action met the lock
        std::function<bool()> done;     // after it ran on the free file
    };
    const QList<Case> cases = {
        {"change",
         [&](bool free) {
             select(*planner, kept);
             // Only the run on the free file expects the editor. Under the lock, keptAll requires
             // that no editor is loaded at all.
             if (free)
                 whenShown<frmMesAdd>([&](frmMesAdd& editor) {
                     editorShown = true;
                     editor.Command1->click();
                 });
             planner->EditEvent();
         },
         [&] { return !Forms::IsLoaded<frmMesAdd>() && stored(kept); }, [&] { return editorShown; }},
        {"delete",
         [&](bool) {
             select(*planner, deleted);
             // Answers Yes to the message box the delete shows, so the delete proceeds to the
             // locked write.
             MsgBoxScript::Push(vbYes);
             planner->DeleteEvent();
         },
         [&] { return stored(deleted) && planner->GridModel->rowCount() == 2; }, [&] { return !stored(deleted); }},
        {"cell edit",
         [&](bool) {
             select(*planner, kept);
             const QModelIndex title = planner->GridModel->index(planner->DataGrid1->currentIndex().row(), 1);
             planner->GridModel->setData(title, s("Dentist at nine"));
             QCoreApplication::processEvents();  // the message waits for the grid's editor
         },
         [&] { return !rows("SELECT 1 FROM lst_Dates WHERE Step_Name = 'Dentist'").isEmpty(); },
         [&] { return !rows("SELECT 1 FROM lst_Dates WHERE Step_Name = 'Dentist at nine'").isEmpty(); }},
        {"back",
         [&](bool) { planner->Toolbar1_ButtonClick(2); },
         [&] { return planner && planner->isVisible(); },
         [&] { return main().isVisible() && categoryTexts().contains(s("Work")); }},
        {"category save",
         [&](bool) {
             selectCategory(s("Work"));
             frmIconAdd& editor = Forms::Get<frmIconAdd>();
             // Opens the category editor on Work, renames it Office and saves with Command2_Click.
             // Under the lock the editor stays loaded and the old name stays stored.
             editor.EditCategory(s("Work"), s("Work"), false, QIcon());
             editor.SetRepeatPickers(false, QString(), QString());
             editor.Text1->setText(s("Office"));
             editor.Command2_Click();
         },
         [&] { return Forms::IsLoaded<frmIconAdd>() && categoryStored("Work") && !categoryStored("Office"); },
         [&] { return categoryStored("Office") && main().ListView1->findItems(s("Office"), Qt::MatchExactly).size() == 1; }},
    };
    // Each case runs twice. First under a lock, where the last message must be the busy text and
    // nothing may change. Then on the free file, where the action must succeed without that text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxScript::Clear();
        {
            // The lock lives only for the first run, and releasing it frees the file for the
            // second.
            const LockedFile lock(db().Path());
            c.act(false);
        }
        ASSERT_FALSE(MsgBoxScript::Log().isEmpty());
        EXPECT_EQ(MsgBoxScript::Log().last().text, busy);
        EXPECT_TRUE(c.keptAll());
        MsgBoxScript::Clear();
        c.act(true);
        EXPECT_FALSE(messages().contains(busy));
        EXPECT_TRUE(c.done());
    }
}

}  // namespace
