// The planner: opening it from the main window, its category filter, cell edits,
// deletion with the registry entries, sorting, wheel scrolling and closing.

#include "test_event_fixture.h"

#include "core/WindowHelpers.h"
#include "events/PlannerGridModel.h"
#include "platform/FileSystem.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace {

// Adds helpers to the event fixture: opening the planner, reading the grid's titles, editing a
// cell, and reading the database file's bytes.
class Planner : public EventWindowTest {
protected:
    // Opens the planner as a double click on the main window's list does.
    frmOrg& open(const QString& shownName)
    {
        // Places the main window at a known spot so that tests can check the planner opens at the
        // same place.
        main().ShowModeless();
        main().Move(1500, 900);
        selectCategory(shownName);
        main().ListView1_DblClick();
        return Forms::Get<frmOrg>();
    }

    // Reads column 1 of each grid row, top to bottom.
    static QStringList titles()
    {
        const PlannerGridModel* model = Forms::Get<frmOrg>().GridModel;
        QStringList result;
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row, 1).data().toString());
        return result;
    }

    // Commits text through the model's setData with EditRole, as the grid's cell editor would. It
    // returns whether the model accepted the edit.
    static bool edit(int row, int column, const QString& text)
    {
        PlannerGridModel* model = Forms::Get<frmOrg>().GridModel;
        return model->setData(model->index(row, column), text, Qt::EditRole);
    }

    // Reads the raw file behind Connection1, so a test can check that refused edits left every
    // byte unchanged.
    static QByteArray databaseBytes() { return ReadFile(DataEnvironment1().Connection1.Path()); }
};

// Each category has a neighbour that a prefix, wildcard or quoting rule would also match:
// Workshop, "50 percent" and "AB". The events stored under "Work" and "WORK" are both listed for
// Work, so the match ignores letter case while still matching the name exactly.
TEST_F(Planner, ItListsExactlyTheChosenCategoryInAnyLetterCase)
{
    for (const char* name : {"Work", "Workshop", "O'Brien", "50%", "50 percent", "A*", "AB"})
        addCategory(s(name));
    addEvent(s("Work"), s("Report"), QDate(2026, 12, 11));
    addEvent(s("WORK"), s("Shouted"), QDate(2026, 12, 12));
    addEvent(s("Workshop"), s("Lathe"), QDate(2026, 12, 13));
    addEvent(s("O'Brien"), s("Pint"), QDate(2026, 12, 14));
    addEvent(s("50%"), s("Half"), QDate(2026, 12, 15));
    addEvent(s("50 percent"), s("Also half"), QDate(2026, 12, 16));
    addEvent(s("A*"), s("Star"), QDate(2026, 12, 17));
    addEvent(s("AB"), s("Not a star"), QDate(2026, 12, 18));

    frmOrg& planner = open(s("Work"));
    EXPECT_EQ(titles(), (QStringList{s("Report"), s("Shouted")}));
    EXPECT_EQ(planner.Label1->text(), s("Work"));
    // The chooser lists the main window's categories in its order.
    ASSERT_EQ(planner.Combo1->count(), main().ListView1->count());
    for (int row = 0; row < planner.Combo1->count(); ++row)
        EXPECT_EQ(planner.Combo1->itemText(row), main().ListView1->item(row)->text());

    const struct {
        const char* category;
        QStringList titles;
    } cases[] = {{"Workshop", {s("Lathe")}},
                 {"O'Brien", {s("Pint")}},
                 {"50%", {s("Half")}},
                 {"A*", {s("Star")}}};
    for (const auto& c : cases) {
        // Switches categories through SelectCategory by the entry's index, and the label follows
        // the chosen name.
        planner.SelectCategory(planner.Combo1->findText(s(c.category)));
        EXPECT_EQ(titles(), c.titles) << c.category;
        EXPECT_EQ(planner.Label1->text(), s(c.category));
    }
}

TEST_F(Planner, ABuiltInCategoryIsFilteredByItsStoredName)
{
    // Gives the built-in category evn2 the shown text Appointments. Opening by that text must
    // filter on the stored name Meetings, so the event stored literally under "Appointments" stays
    // out.
    ASSERT_TRUE(SetOwnText(s("evn2"), s("Appointments")));
    addEvent(s("Meetings"), s("Board"), QDate(2026, 12, 11));
    addEvent(s("Appointments"), s("Not this one"), QDate(2026, 12, 12));
    frmOrg& planner = open(s("Appointments"));
    EXPECT_EQ(planner.ChosenStoredName(), s("Meetings"));
    EXPECT_EQ(titles(), QStringList{s("Board")});
}

TEST_F(Planner, EventsOfADeletedCategoryAreListedUnderItsNameToEditAndDelete)
{
    addCategory(s("Work"));
    addEvent(s("_QM_"), s("Quick"), QDate(2026, 12, 11));
    addEvent(s("Team"), s("Standup"), QDate(2026, 12, 11), s("09:00"));
    addEvent(s("TEAM"), s("Retro"), QDate(2026, 12, 18));
    frmOrg& planner = open(s("Work"));
    // The events under "Team" and "TEAM" have no category in the main list, so the chooser gains
    // one extra last entry. That entry lists both Team events but not the "_QM_" one.
    ASSERT_EQ(planner.Combo1->count(), main().ListView1->count() + 1);
    planner.SelectCategory(planner.Combo1->count() - 1);
    EXPECT_EQ(titles(), (QStringList{s("Standup"), s("Retro")}));

    // Queued before EditEvent. The script types a new title into the edit dialog and clicks
    // Command3. The edit reaches the Standup row, which keeps its category Team.
    whenModal([] {
        Forms::Get<frmMesAdd>().Text1->setText(s("Daily standup"));
        Forms::Get<frmMesAdd>().Command3->click();
    });
    planner.EditEvent();
    EXPECT_EQ(stored().value(1).title, s("Daily standup"));
    EXPECT_EQ(stored().value(1).category, s("Team"));
    MsgBoxScript::Push(vbYes);
    planner.DeleteEvent();
    EXPECT_EQ(titles(), QStringList{s("Retro")});
}

// As with the phone book, the planner takes the main window's place and activating it unloads the
// main window. Toolbar button 2 brings the main window back, visible, at the planner's moved
// place. rsCommand3 is left at State 0 with no filter.
TEST_F(Planner, OpeningTakesTheMainWindowsPlaceAndBackGivesItBack)
{
    addCategory(s("Work"));
    frmOrg& planner = open(s("Work"));
    EXPECT_TRUE(planner.isVisible());
    EXPECT_EQ(planner.Left(), 1500);
    EXPECT_EQ(planner.Top(), 900);
    EXPECT_EQ(process().PositionHandOffLeft, 0);
    EXPECT_EQ(planner.windowTitle(), s("Tessaryn v." TESSARYN_VERSION " - [") + GetLangText(s("mes218")) + s("]"));
    planner.Form_Activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Forms::IsLoaded<frmMain>());

    planner.Move(2100, 1200);
    planner.ToolbarButton(2)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Forms::IsLoaded<frmOrg>());
    ASSERT_TRUE(Forms::IsLoaded<frmMain>());
    EXPECT_TRUE(main().isVisible());
    main().Form_Activate();
    EXPECT_EQ(main().Left(), 2100);
    EXPECT_EQ(main().Top(), 1200);
    EXPECT_EQ(DataEnvironment1().rsCommand3.State(), 0);
    EXPECT_TRUE(DataEnvironment1().rsCommand3.Filter().isEmpty());
}

TEST_F(Planner, TheTitleBarsCloseLeavesOnlyTheTrayAndEnterOpensWithoutAHandOff)
{
    addCategory(s("Work"));
    main().ShowModeless();
    main().Move(3000, 600);
    selectCategory(s("Work"));
    // Starts from a PositionHandOffLeft of 0. Enter (key code 13) on the list must still open the
    // planner at the main window's place, 3000 by 600.
    process().PositionHandOffLeft = 0;
    main().ListView1_KeyPress(13);
    frmOrg& planner = Forms::Get<frmOrg>();
    EXPECT_EQ(planner.Left(), 3000);
    EXPECT_EQ(planner.Top(), 600);
    planner.Form_Activate();
    // Closing through the title bar leaves neither the planner nor the main window loaded.
    planner.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Forms::IsLoaded<frmOrg>());
    EXPECT_FALSE(Forms::IsLoaded<frmMain>());
}

TEST_F(Planner, CellEditsWriteThroughAndRefusedOnesLeaveTheFileAlone)
{
    addCategory(s("Work"));
    const qint64 id = addRow(s("Work"), s("Report"), QDate(2026, 12, 11), s("10:00"));
    open(s("Work"));

    // Each accepted edit writes to the database at once. The time typed as "9:05" is stored as
    // 09:05 but shown as typed, and the dispatcher's first item already carries the new title.
    EXPECT_TRUE(edit(0, 1, s("Quarterly report")));
    EXPECT_TRUE(edit(0, 2, s("2027-01-04")));
    EXPECT_TRUE(edit(0, 3, s("9:05")));
    EXPECT_TRUE(edit(0, 4, s("Slides")));
    Row row = stored().value(0);
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.title, s("Quarterly report"));
    EXPECT_EQ(row.date, QDate(2027, 1, 4));
    EXPECT_EQ(row.time.toString(), s("09:05"));
    EXPECT_EQ(row.notes.toString(), s("Slides"));
    // Every committed edit refreshes the dispatcher.
    EXPECT_EQ(process().ListView1.Item(1).title, s("Quarterly report"));
    EXPECT_EQ(Forms::Get<frmOrg>().GridModel->index(0, 3).data().toString(), s("9:05"));

    const QByteArray before = databaseBytes();
    const struct {
        int column;
        const char* text;
        const char* message;
    } refused[] = {{1, "", "mes222"}, {2, "", "mes223"}, {2, "31/31/2027", "mes66"}, {3, "25:70", "mes66"}};
    for (const auto& r : refused) {
        MsgBoxScript::Clear();
        MsgBoxScript::SetAutomatic(true);
        EXPECT_FALSE(edit(0, r.column, s(r.text))) << r.column;
        pump(20);
        EXPECT_EQ(messages(), QStringList{GetLangText(s(r.message))}) << r.column;
    }
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(stored().value(0).title, s("Quarterly report"));

    // An empty time is accepted, unlike an empty date, and clears the stored time to NULL.
    EXPECT_TRUE(edit(0, 3, s("")));
    EXPECT_TRUE(stored().value(0).time.isNull());
    EXPECT_EQ(Forms::Get<frmOrg>().GridModel->index(0, 3).data().toString(), s(""));
}

TEST_F(Planner, DeletingAnEventRemovesItsRowAndThenItsEntries)
{
    addCategory(s("Work"));
    const qint64 first = addRow(s("Work"), s("Report"), QDate(2026, 12, 11), s("09:50"));
    const qint64 second = addRow(s("Work"), s("Review"), QDate(2026, 12, 12));
    // Both events get an in-advance value and a NextType/NextInterval pair under their special
    // key. The test can then check that deleting one event removes only its own entries.
    for (qint64 id : {first, second}) {
        ASSERT_TRUE(RegWrite(InAdvanceValuePath(id), s("1")));
        ASSERT_TRUE(RegWrite(SpecialKeyPath(id) + s("NextType"), s("d")));
        ASSERT_TRUE(RegWrite(SpecialKeyPath(id) + s("NextInterval"), s("1")));
    }
    frmOrg& planner = open(s("Work"));
    planner.DataGrid1->setCurrentIndex(planner.GridModel->index(1, 1));

    // Answering No to the question, which names the title "Review", keeps both rows.
    MsgBoxScript::Push(vbNo);
    planner.DeleteEvent();
    EXPECT_EQ(stored().size(), 2);
    ASSERT_EQ(MsgBoxScript::Log().size(), 1);
    EXPECT_EQ(MsgBoxScript::Log()[0].text, GetLangText(s("mes225")) + s(" \"Review\" ?"));

    // Toolbar button 6 deletes Review and removes its in-advance value and its whole special key.
    // Report's entries are untouched, and the dispatcher holds one item.
    planner.ToolbarButton(6)->trigger();
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].id, first);
    EXPECT_EQ(advance(second), s("<none>"));
    EXPECT_EQ(ruleType(second), s("<none>"));
    EXPECT_EQ(RegKeyExists(SpecialKeyPath(second)), ReadResult::Missing);
    EXPECT_EQ(advance(first), s("1"));
    EXPECT_EQ(ruleType(first), s("d"));
    EXPECT_EQ(process().ListView1.Count(), 1);

    // A row without entries is deleted all the same.
    ASSERT_TRUE(WriteEntries(RemoveEventEntries(first)).Ok());
    planner.DeleteEvent();
    EXPECT_TRUE(stored().isEmpty());
    MsgBoxScript::Clear();
    MsgBoxScript::SetAutomatic(true);
    planner.DeleteEvent();
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes224"))});
}

TEST_F(Planner, OnlyTheTitleAndDateHeadersSort)
{
    addCategory(s("Work"));
    addEvent(s("Work"), s("Beta"), QDate(2026, 12, 11));
    addEvent(s("Work"), s("Alpha"), QDate(2026, 12, 13));
    addEvent(s("Work"), s("Gamma"), QDate(2026, 12, 12));
    frmOrg& planner = open(s("Work"));
    // Column 3 leaves the insertion order Beta, Alpha, Gamma. Column 1 sorts by title. Column 2
    // sorts by date (11, 12, 13 December), which sets the recordset's Sort to Step_Date.
    planner.DataGrid1->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(titles(), (QStringList{s("Beta"), s("Alpha"), s("Gamma")}));
    planner.DataGrid1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(titles(), (QStringList{s("Alpha"), s("Beta"), s("Gamma")}));
    planner.DataGrid1_HeadClick(2);
    EXPECT_EQ(titles(), (QStringList{s("Beta"), s("Gamma"), s("Alpha")}));
    EXPECT_EQ(DataEnvironment1().rsCommand3.Sort(), s("Step_Date"));
}

TEST_F(Planner, TheWheelScrollsTheGridByWholeNotches)
{
    addCategory(s("Work"));
    // Forty events make the grid taller than its view; the assertion checks that there is room to
    // scroll at least three steps.
    for (int day = 1; day <= 40; ++day)
        addEvent(s("Work"), QStringLiteral("Event %1").arg(day), QDate(2027, 1, 1).addDays(day));
    frmOrg& planner = open(s("Work"));
    pump(50);
    QScrollBar* bar = planner.DataGrid1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    const int start = bar->value();
    const QPointF at(20, 20);
    // Sends a vertical wheel event with the given angle delta to the grid's viewport. A negative
    // delta scrolls down.
    auto wheel = [&](int delta) {
        QWheelEvent event(at, planner.DataGrid1->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(planner.DataGrid1->viewport(), &event);
    };
    // Two -40 deltas move nothing. The third brings the total to -120, one standard notch, and
    // moves the bar one step. A single -120 then moves one more step.
    wheel(-40);
    wheel(-40);
    EXPECT_EQ(bar->value(), start);
    wheel(-40);
    EXPECT_EQ(bar->value(), start + 1);
    wheel(-120);
    EXPECT_EQ(bar->value(), start + 2);
}

}  // namespace
