/*
 * Tests the reminder dispatcher: reading events into its list, choosing the next one due, the due
 * rule, task cleanup, held tray balloons and the behaviour of its window and tray menu. The
 * Dispatcher fixture gives each test a prepared user environment. Rows are inserted into
 * lst_Dates, and DateRefresh reads them into ListView1, picks NextDue and fills the status panels.
 * KeptList checks incremental updates against a std::map model. Later tests fix the time with
 * Clock::SetFixed, script message boxes through MsgBoxScript and call Timer1_Timer by hand, so
 * each tick sees a known moment.
 */
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Formats.h"
#include "core/IconBaloonTray.h"
#include "core/NewVersion.h"
#include "core/Options.h"
#include "core/SourceText.h"
#include "core/XMLParser.h"
#include "core/frmProcess.h"
#include "events/frmWindow.h"
#include "mainwin/frmMain.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "platform/TrayIcon.h"
#include "support/HttpServer.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QKeyEvent>
#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace {

// Each test gets its own TestEnv, held in env for the whole test; SetUp turns it into a ready user
// before any form is reached.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.PrepareUser();
        // Names the built-in category Birthdays so rows filed under that name are treated as
        // built-in; TheFirstRefreshShowsBuiltInCategoriesUnderTheirOwnTexts clears it again.
        process().BuiltInMeasure1 = s("Birthdays");
    }

    // Every call in a test reaches the one frmProcess that Forms keeps, so state set by one step
    // is seen by the next.
    static frmProcess& process() { return Forms::Get<frmProcess>(); }

    // Adds an event row straight to the events table; a null date or time is stored as NULL.
    static void addEvent(const char* category, const char* title, const QDate& date, const QVariant& time,
                         bool oneOff = false)
    {
        Connection& db = DataEnvironment1().Connection1;
        // A connection whose State() is 0 is opened here first; an ASSERT inside this void helper
        // only returns from the helper, not from the test.
        if (db.State() == 0) {
            ASSERT_TRUE(db.Open().Ok());
        }
        // The six values bind in column order: the date is stored as ISO text or as NULL when
        // invalid, the time goes in exactly as given (text or null), notes are always NULL and
        // oneOff fills Step_Rep.
        ASSERT_TRUE(db.Execute(s("INSERT INTO lst_Dates (Measure_Name, Step_Name, Step_Date, Step_Time, "
                                 "Step_Notes, Step_Rep) VALUES (?, ?, ?, ?, ?, ?)"),
                               {s(category), s(title), date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(),
                                time, QVariant(), oneOff})
                        .Ok());
    }

    TestEnv env;
};

// Seconds default to 0, so at(y, m, d, h, min) is the first second of that minute.
QDateTime at(int y, int m, int d, int h, int min, int sec = 0) { return {QDate(y, m, d), QTime(h, min, sec)}; }

}  // namespace

TEST_F(Dispatcher, EarliestIsByDateThenMinuteWithFirstOfEqualsAndNoTimeAsMidnight)
{
    // Rows 2 and 3 share minute 00:00 on 10 December: the missing time counts as midnight and the
    // 40 seconds are dropped. The first of the two, item 2, wins, while row 4 falls a day later.
    addEvent("Work", "later", QDate(2026, 12, 10), s("09:05"));
    addEvent("Work", "midnight", QDate(2026, 12, 10), QVariant());
    addEvent("Work", "same minute", QDate(2026, 12, 10), s("00:00:40"));
    addEvent("Birthdays", "next day", QDate(2026, 12, 11), s("08:00"));
    process().DateRefresh();
    EXPECT_EQ(process().ListView1.Count(), 4);
    EXPECT_EQ(process().NextDue.item, 2);
    EXPECT_EQ(process().NextEventTitle, s("midnight"));
    EXPECT_EQ(process().Panel(3), s("2"));
    EXPECT_EQ(process().Panel(1), GetLangText(s("mes238")) + s(": 4"));
    // The row filed as Birthdays is shown under the built-in category's own text, and the "09:05"
    // text of row 1 is read back as a QTime.
    EXPECT_EQ(process().ListView1.Item(4).category, GetOwnText(s("evn1")));
    EXPECT_EQ(process().ListView1.Item(1).time, QTime(9, 5));
}

// At start the list is read before the main window has listed the categories: a
// built-in category's events must still carry its shown name, by which the reminder
// finds the category's picture and repeat rule.
TEST_F(Dispatcher, TheFirstRefreshShowsBuiltInCategoriesUnderTheirOwnTexts)
{
    // With the built-in name cleared and Russian chosen, the shown name can only come from that
    // language's own texts.
    process().LanguageName = s("Russian");
    process().BuiltInMeasure1.clear();
    addEvent("Birthdays", "Anna", QDate(2026, 12, 11), s("08:00"));
    process().DateRefresh();
    EXPECT_EQ(process().ListView1.Item(1).category, s("Дни рождения"));
}

TEST_F(Dispatcher, OverdueRowsAreCandidatesAndUndatedRowsNever)
{
    // The undated row is still listed but never chosen. The overdue one-off row of last year is
    // chosen over tomorrow's, and its flag is read back from Step_Rep.
    addEvent("Work", "undated", QDate(), s("08:00"));
    addEvent("Work", "tomorrow", QDate(2026, 12, 10), s("08:00"));
    addEvent("Work", "last year", QDate(2025, 12, 10), s("23:59"), true);
    process().DateRefresh();
    EXPECT_EQ(process().ListView1.Count(), 3);
    EXPECT_EQ(process().NextDue.item, 3);
    EXPECT_TRUE(process().ListView1.Item(3).oneOff);
}

TEST_F(Dispatcher, NothingCanFallDueWhenNoRowHasADate)
{
    addEvent("Work", "undated", QDate(2026, 1, 1), s("01:00"));
    process().DateRefresh();
    ASSERT_EQ(process().NextDue.item, 1);
    // Clearing the date after a first refresh that chose item 1 checks that the second refresh
    // resets NextDue to 0 rather than keeping the old choice.
    ASSERT_TRUE(DataEnvironment1().Connection1.Execute(s("UPDATE lst_Dates SET Step_Date = NULL")).Ok());
    process().DateRefresh();
    EXPECT_EQ(process().NextDue.item, 0);
    // A NextDue whose item is 0 is never due, however late the time.
    EXPECT_FALSE(IsDue(process().NextDue, at(2027, 1, 1, 0, 0)));
}

TEST_F(Dispatcher, EmptyTableClearsTheListAndShowsTheEmptyPanel)
{
    // Panel 3 is set beforehand to show that a refresh of an empty table leaves it as it was while
    // panels 1 and 2 and the main window's label are rewritten.
    process().SetPanel(3, s("7"));
    process().DateRefresh();
    EXPECT_EQ(process().ListView1.Count(), 0);
    EXPECT_EQ(process().Panel(1), GetLangText(s("mes238")) + s(": 0"));
    EXPECT_EQ(process().Panel(2), GetLangText(s("mes239")));
    EXPECT_EQ(process().Panel(3), s("7"));
    EXPECT_EQ(Forms::Get<frmMain>().Label1->text(), GetLangText(s("mes240")));
}

// Rows come, change and go in any place of a list of many blocks, a block filling up
// to its split or emptying; the list and its earliest row stay what a list read
// afresh would hold.
TEST(KeptList, FollowsChangesAnywhereAndKeepsTheEarliest)
{
    // The model is ordered by id, which is also the order the list is expected to keep its items
    // in.
    struct Model {
        QDate date;
        QTime time;
    };
    std::map<qint64, Model> model;
    // A fixed seed makes every round, and any failure, repeat exactly.
    std::mt19937 random(36);
    // One in ten without a date, two in ten without a time; many ties of a minute.
    auto someRow = [&] {
        // Kind 0 gives no date and kinds 0 to 2 give no time. Dates span 60 days and times carry
        // seconds, so many rows share a minute.
        const int kind = int(random() % 10);
        return Model{kind == 0 ? QDate() : QDate(2026, 1, 1).addDays(int(random() % 60)),
                     kind < 3 ? QTime() : QTime(int(random() % 24), int(random() % 60), int(random() % 60))};
    };
    // Rows are appended in ascending id order, each with the same category and title; only date,
    // time and id vary.
    auto rowsOf = [](const std::map<qint64, Model>& rows) {
        DispatcherRows read;
        for (const auto& [id, row] : rows)
            read.Append("Work", "title", {}, row.date, row.time, id, false);
        return read;
    };
    // Only multiples of 3 are used at first, which gives 9000 rows and leaves the ids between them
    // free for the new rows of each round.
    for (qint64 id = 3; id <= 27000; id += 3)
        model[id] = someRow();
    DispatcherList list;
    list.SetRows(rowsOf(model));
    for (int round = 0; round < 12; ++round) {
        std::map<qint64, Model> changed;
        QList<qint64> ids;
        // New ids fill the first block past its split; others change or go anywhere.
        for (qint64 id = 1 + round * 600; id < 1 + (round + 1) * 600; ++id) {
            // Each round's range holds 400 ids that are not multiples of 3, all new and all below
            // the old rows at that point.
            if (id % 3 != 0)
                changed[id] = model[id] = someRow();
        }
        for (int i = 0; i < 300; ++i) {
            // The id picked may already have been removed. Then the erase does nothing and the id
            // is still reported, so Update must take an id found neither in the list nor in the
            // rows it is given.
            const qint64 id = 3 + 3 * qint64(random() % 9000);
            if (random() % 2) {
                model.erase(id);
                // Removing from changed as well means an id changed earlier in the round and then
                // removed is sent as a removal.
                changed.erase(id);
            } else {
                changed[id] = model[id] = someRow();
            }
            ids.append(id);
        }
        // The last round empties whole blocks.
        for (qint64 id = 12200; round == 11 && id < 18500; ++id) {
            // The sum rather than || makes both erases run; the id is reported only if either map
            // held it.
            if (model.erase(id) + changed.erase(id) > 0)
                ids.append(id);
        }
        for (const auto& entry : changed)
            ids.append(entry.first);
        // Update is given the touched ids sorted and without duplicates; an id listed there but
        // missing from the rows is a removal.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        list.Update(ids, rowsOf(changed));

        ASSERT_EQ(list.Count(), int(model.size())) << round;
        int number = 0;
        int earliest = 0;
        QDate earliestDate;
        int earliestMinute = 0;
        for (const auto& [id, row] : model) {
            ++number;
            const DispatcherRow item = list.Item(number);
            ASSERT_EQ(item.id, id) << round;
            ASSERT_EQ(item.date, row.date) << round;
            ASSERT_EQ(item.time, row.time) << round;
            // Uses the same rule as the dispatcher: seconds are dropped and a missing time counts
            // as minute 0.
            const int minute = row.time.isValid() ? row.time.hour() * 60 + row.time.minute() : 0;
            const bool earlier = row.date < earliestDate || (row.date == earliestDate && minute < earliestMinute);
            // Undated rows are skipped and only a strictly earlier row replaces the one held, so
            // the first of equal rows stays chosen.
            if (row.date.isValid() && (earliest == 0 || earlier)) {
                earliest = number;
                earliestDate = row.date;
                earliestMinute = minute;
            }
        }
        // Earliest is a 1-based item number and is 0 when no row has a date.
        EXPECT_EQ(list.Earliest(), earliest) << round;
    }
}

TEST(DueRule, FromTheFirstSecondOfItsMinuteAndAtOnceOnLaterDays)
{
    const NextDueRecord today{1, QDate(2026, 12, 9), QTime(14, 30)};
    // Due from 14:30:00 on its own day and not a second before. A row from the day before is due
    // at once, a missing time counts as midnight, and the 40 seconds of 9:05:40 do not delay it.
    EXPECT_FALSE(IsDue(today, at(2026, 12, 9, 14, 29, 59)));
    EXPECT_TRUE(IsDue(today, at(2026, 12, 9, 14, 30, 0)));
    EXPECT_FALSE(IsDue(today, at(2026, 12, 8, 23, 59)));
    EXPECT_TRUE(IsDue({1, QDate(2026, 12, 8), QTime(23, 59)}, at(2026, 12, 9, 0, 0)));
    EXPECT_TRUE(IsDue({1, QDate(2026, 12, 9), QTime()}, at(2026, 12, 9, 0, 0)));
    EXPECT_TRUE(IsDue({1, QDate(2026, 12, 9), QTime(9, 5, 40)}, at(2026, 12, 9, 9, 5, 0)));
    EXPECT_FALSE(IsDue({0, QDate(2026, 12, 1), QTime()}, at(2026, 12, 9, 0, 0)));
}

TEST(TimeFormat, TwelveHourFormatShowsAmAndPm)
{
    // QtTimeFormat turns the stored pattern into Qt's; an invalid time is written as midnight,
    // 12:00 AM.
    EXPECT_EQ(QtTimeFormat(s("H:mm AMPM")), s("h:mm AP"));
    EXPECT_EQ(TimeText(QTime(14, 5), s("H:mm AMPM")), s("2:05 PM"));
    EXPECT_EQ(TimeText(QTime(), s("H:mm AMPM")), s("12:00 AM"));
    EXPECT_EQ(TimeText(QTime(9, 5), s("H:mm")), s("9:05"));
}

class TaskCleanup : public Dispatcher {
protected:
    static void addTask(const QDate& date, bool done)
    {
        // Tasks live in tbl_Business on Connection3, which is opened here on first use just as the
        // events connection is.
        Connection& db = DataEnvironment1().Connection3;
        if (db.State() == 0) {
            ASSERT_TRUE(db.Open().Ok());
        }
        ASSERT_TRUE(db.Execute(s("INSERT INTO tbl_Business (bsn_Date, bsn_Text, bsn_Status) VALUES (?, ?, ?)"),
                               {date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(), s("task"), done})
                        .Ok());
    }
    static int taskCount()
    {
        QList<QVariantList> rows;
        EXPECT_TRUE(DataEnvironment1().Connection3.Query(s("SELECT COUNT(*) FROM tbl_Business"), {}, &rows).Ok());
        // When the query returns no row, value() falls back to defaults and the count reads 0.
        return rows.value(0).value(0).toInt();
    }
    void SetUp() override
    {
        Dispatcher::SetUp();
        // Fixing the clock at 9 December makes each task's age in whole days exact.
        Clock::SetFixed(at(2026, 12, 9, 10, 0));
    }
};

TEST_F(TaskCleanup, OldTasksGoWhateverTheirStatusAndTheNoticeCountsUndoneOnes)
{
    EXPECT_TRUE(WriteOption(s("BusSettings"), s("delwait"), s("7")));
    // The leading space in " 1" still reads as notification on.
    EXPECT_TRUE(WriteOption(s("BusSettings"), s("notify"), s(" 1")));
    addTask(QDate(2026, 12, 1), true);    // 8 days: deleted
    addTask(QDate(2026, 12, 1), false);   // 8 days: deleted, not counted
    addTask(QDate(2026, 12, 2), true);    // 7 days, done: kept
    addTask(QDate(), false);              // no date: kept
    addTask(QDate(2026, 12, 20), false);  // future: kept, not counted
    // A task exactly 7 days old is kept and only older ones go, whether done or not. The first
    // refresh keeps no undone dated task that is due by today, so no balloon is held.
    process().BusRefresh();
    EXPECT_EQ(taskCount(), 3);
    EXPECT_TRUE(TrayIcon::HeldBalloons().isEmpty());

    // Adding an undone task at the 7-day limit gives one undone task due by today, and a balloon
    // with mes237 is held.
    addTask(QDate(2026, 12, 2), false);   // 7 days, undone: kept and counted
    process().BusRefresh();
    EXPECT_EQ(taskCount(), 4);
    ASSERT_EQ(TrayIcon::HeldBalloons().size(), 1);
    EXPECT_EQ(TrayIcon::HeldBalloons().first().text, GetLangText(s("mes237")));
}

TEST_F(TaskCleanup, ZeroOrNegativeAgeDeletesNothingAndNotifyOffShowsNothing)
{
    EXPECT_TRUE(WriteOption(s("BusSettings"), s("notify"), s("0")));
    addTask(QDate(2000, 1, 1), false);
    // Running the cleanup at age 0 and then at -5 leaves a task from 2000 in place each time.
    for (const char* age : {"0", "-5"}) {
        EXPECT_TRUE(WriteOption(s("BusSettings"), s("delwait"), s(age)));
        process().BusRefresh();
    }
    EXPECT_EQ(taskCount(), 1);
    EXPECT_TRUE(TrayIcon::HeldBalloons().isEmpty());
}

TEST_F(TaskCleanup, MissingOrNonNumericSettingEndsTheProgram)
{
    EXPECT_TRUE(WriteOption(s("BusSettings"), s("delwait"), s("soon")));
    // A non-numeric age ends the process with code 1, and its error output must mention MsgBox.
    EXPECT_EXIT(process().BusRefresh(), ::testing::ExitedWithCode(1), "MsgBox");
}

TEST_F(Dispatcher, BalloonsAskedBeforeTheIconExistAreHeldAndCut)
{
    // No tray icon exists yet, so the balloon is held. A 300-character text is cut to 256
    // characters and an 80-character title to 64.
    TrayBalloon(s("T"), QString(300, QLatin1Char('x')), 1);
    ASSERT_EQ(TrayIcon::HeldBalloons().size(), 1);
    EXPECT_EQ(TrayIcon::HeldBalloons().first().text.size(), 256);
    TrayBalloon(QString(80, QLatin1Char('t')), s("x"), 1);
    EXPECT_EQ(TrayIcon::HeldBalloons().last().title.size(), 64);
}

namespace {

class FakeDialog : public Form {
public:
    // Takes the form name frmIconAdd with the dialog kind, so the tray-menu rule treats it as a
    // dialog.
    FakeDialog()
        : Form(QStringLiteral("frmIconAdd"), DialogWindow)
    {
    }
};

class FakeView : public Form {
public:
    // Takes the form name frmPhones with the main-window kind, which the tray-menu rule does not
    // count as a dialog.
    FakeView()
        : Form(QStringLiteral("frmPhones"), MainWindow)
    {
    }
};

void activate(Form& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    // Processing events lets the activation reach Forms before the test reads ActiveForm.
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(Dispatcher, TrayMenuGivesWayToAnActiveDialog)
{
    // The menu may show when nothing is active or a main-kind window is, and not while a dialog is
    // active.
    EXPECT_TRUE(process().TrayMenuMayShow());
    activate(Forms::Get<FakeView>());
    EXPECT_TRUE(process().TrayMenuMayShow());
    activate(Forms::Get<FakeDialog>());
    ASSERT_EQ(Forms::ActiveForm(), &Forms::Get<FakeDialog>());
    EXPECT_FALSE(process().TrayMenuMayShow());
}

TEST_F(Dispatcher, OpenClosesEveryOtherWindowButTheReminderAndShowsTheMain)
{
    Forms::Get<FakeDialog>().show();
    Forms::Get<FakeView>().show();
    process().mOpen_Click();
    // The closes are handled in the event loop, so events must run before the loaded state is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Forms::IsLoaded<FakeDialog>());
    EXPECT_FALSE(Forms::IsLoaded<FakeView>());
    ASSERT_TRUE(Forms::IsLoaded<frmMain>());
    EXPECT_TRUE(Forms::Get<frmMain>().isVisible());
    EXPECT_TRUE(Forms::IsLoaded<frmProcess>());
}

TEST_F(Dispatcher, HelpNamesWhatIsMissing)
{
    // With the handler set to 0 the first click shows mes19. With 1 the second opens the English
    // manual through Shell and shows no message, which is why the log holds exactly one entry.
    qputenv("TESSARYN_PDF_HANDLER", "0");
    process().mHelp_Click();
    qputenv("TESSARYN_PDF_HANDLER", "1");
    process().mHelp_Click();
    qunsetenv("TESSARYN_PDF_HANDLER");
    ASSERT_EQ(MsgBoxScript::Log().size(), 1);
    EXPECT_EQ(MsgBoxScript::Log().first().text, GetLangText(s("mes19")));
    EXPECT_TRUE(Shell::Opened().last().endsWith(s("/Help/enhelp.pdf")));

    // A program folder with its language files but without the manuals.
    QDir().mkpath(env.Root() + s("/program/Language"));
    QFile::copy(TestEnv::BuildShare() + s("/Language/English.ini"), env.Root() + s("/program/Language/English.ini"));
    process().AppPath = env.Root() + s("/program");
    process().mHelp_Click();
    EXPECT_EQ(MsgBoxScript::Log().last().text, GetLangText(s("mes20")));
}

// The list's view is made when the window is first shown, above the status bar.
TEST_F(Dispatcher, TheShownWindowListsTheEventsAboveItsStatusBar)
{
    addEvent("Birthdays", "Ann", QDate(2030, 1, 2), QVariant());
    process().DateRefresh();
    process().show();
    // The view is found by its object name only after show(), which is when it is made.
    const auto* list = process().findChild<QTreeView*>(s("ListView1"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 1);
    // The list's bottom edge must lie above the status bar's top edge, so the two never overlap.
    EXPECT_LT(list->geometry().bottom(), process().StatusBar1->geometry().top());
    process().hide();
}

TEST_F(Dispatcher, EscapeAndClosingOnlyHideTheDispatcherWindow)
{
    process().show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&process(), &escape);
    EXPECT_FALSE(process().isVisible());
    process().show();
    // A close is turned into a hide: after the event loop runs, the form is still loaded but no
    // longer visible.
    process().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Forms::IsLoaded<frmProcess>());
    EXPECT_FALSE(process().isVisible());
}

TEST_F(Dispatcher, ExitAnsweredNoKeepsTheProgramAndYesEndsIt)
{
    MsgBoxScript::Push(vbNo);
    process().mExit_Click();
    // The question's button flags are checked as the exact sum given; a No answer returns and the
    // program goes on.
    EXPECT_EQ(MsgBoxScript::Log().last().buttons, 4 + 48 + 256);
    EXPECT_EXIT(
        {
            MsgBoxScript::Push(vbYes);
            process().mExit_Click();
        },
        ::testing::ExitedWithCode(0), "");
}

// The update question is the program's own: a reminder that falls due while it is up
// withdraws it and is shown at its tick, and the question comes again once the
// reminder has closed. A question the user asked for holds the next one back.
TEST_F(Dispatcher, AReminderDueWhileTheUpdateQuestionIsUpIsShownAndTheQuestionAskedAfter)
{
    HttpServer server;
    // The served version is newer than the 3.30 written as the program's own, so CheckForUpdate
    // asks its question.
    server.Serve(s("/tessaryn/tsversion.txt"), {200, "3.31"});
    qputenv("TESSARYN_SITE_BASE", (server.Base() + s("/")).toUtf8());
    WriteMainXml(s("Version"), s("3.30"));
    // With the form's timer stopped, ticks come only from the test's calls to Timer1_Timer.
    process().Timer1->stop();
    // At 10:00:50 neither reminder is due yet; the first falls due when the clock is moved to
    // 10:01.
    Clock::SetFixed(at(2026, 12, 12, 10, 0, 50));
    addEvent("Work", "Call Ann", QDate(2026, 12, 12), s("10:01"));
    addEvent("Work", "Call Bob", QDate(2026, 12, 12), s("10:02"));
    process().DateRefresh();
    // Message boxes now really show and wait, so the test must answer them from inside their modal
    // loop.
    MsgBoxScript::SetAutomatic(false);
    const qsizetype opened = Shell::Opened().size();

    // Each question, once it is up, is handed to the step of the test that waits for it.
    int asked = 0;
    std::function<void(QMessageBox&)> whenAsked;
    QTimer watch;
    // Checks every 10 ms for a visible modal message box. The seen property stops the same box
    // from being counted twice.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        ++asked;
        whenAsked(*box);
    });
    watch.start(10);
    // Ticks the dispatcher until the given number of questions has been asked, or until PumpUntil
    // gives up.
    const auto tickUntilAsked = [&](int times) {
        return PumpUntil([&] {
            process().Timer1_Timer();
            return asked == times;
        });
    };

    const auto reminderShown = [] { return Forms::Find<frmWindow>() && Forms::Find<frmWindow>()->isVisible(); };
    bool shownAtItsTick = false;
    whenAsked = [&](QMessageBox& box) {
        EXPECT_EQ(box.text(), GetLangText(s("mes292")));
        // A tick at 10:00:50 must leave the question up, while the tick at 10:01 must show the
        // reminder and withdraw the question.
        process().Timer1_Timer();
        EXPECT_TRUE(box.isVisible());
        Clock::SetFixed(at(2026, 12, 12, 10, 1));
        process().Timer1_Timer();
        shownAtItsTick = reminderShown() && !box.isVisible();
        if (box.isVisible())  // the test fails rather than wait for ever
            box.button(QMessageBox::No)->click();
    };
    CheckForUpdate();
    ASSERT_TRUE(tickUntilAsked(1));
    EXPECT_TRUE(shownAtItsTick);
    EXPECT_TRUE(TrayIcon::HeldBalloons().isEmpty());  // nor was the reminder held back

    // Not while the reminder is up; after its close the question is asked again.
    for (int i = 0; i < 5; ++i)
        process().Timer1_Timer();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(UpdateCheckPending());
    whenAsked = [](QMessageBox& box) { box.button(QMessageBox::No)->click(); };
    ASSERT_TRUE(Forms::Find<frmWindow>());
    Forms::Find<frmWindow>()->close();
    ASSERT_TRUE(tickUntilAsked(2));
    EXPECT_FALSE(UpdateCheckPending());
    // Answering No opens nothing through Shell, and the second question is asked without fetching
    // the version again.
    EXPECT_EQ(Shell::Opened().size(), opened);
    EXPECT_EQ(server.Requests().size(), 1);
    // Moves the site address to a local port with no server, so no later request can reach the
    // version file served above.
    qputenv("TESSARYN_SITE_BASE", "http://127.0.0.1:9/");

    bool heldBack = false;
    whenAsked = [&](QMessageBox& box) {
        // At 10:02 the second reminder falls due while a question the user asked for is up. The
        // reminder is not shown, and a balloon with mes247 is held instead.
        Clock::SetFixed(at(2026, 12, 12, 10, 2));
        process().Timer1_Timer();
        heldBack = box.isVisible() && !reminderShown() && !TrayIcon::HeldBalloons().isEmpty()
                   && TrayIcon::HeldBalloons().last().text == GetLangText(s("mes247"));
        box.button(QMessageBox::No)->click();
    };
    MsgBox(s("Delete the task?"), 4 + 32, ProductName());
    EXPECT_TRUE(heldBack);
    // Once that question is answered, the next tick shows the waiting reminder.
    process().Timer1_Timer();
    EXPECT_TRUE(reminderShown());
}
