// The contact-date reminder dialog on its own: its category list, the event row it
// adds for an anniversary (a past date moved to its next occurrence) and its
// failures.

#include "test_event_fixture.h"

#include "core/Formats.h"
#include "events/frmCaseMsr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Each test starts from the event fixture's setup and then loads the main window through main(),
// so the dialog works with the main window and its dispatcher list already present.
class CaseMsr : public EventWindowTest {
protected:
    void SetUp() override
    {
        EventWindowTest::SetUp();
        main();
    }

    // Forms::Get hands back the loaded dialog or a new one. The three public fields set here are
    // what Command1_Click turns into the stored title, date and notes, so each call overwrites
    // whatever an earlier step left in them.
    static frmCaseMsr& dialog(const QString& surname, const QString& givenName, const QDate& anniversary)
    {
        frmCaseMsr& window = Forms::Get<frmCaseMsr>();
        window.Surname = surname;
        window.GivenName = givenName;
        window.Anniversary = anniversary;
        return window;
    }

    // The language text that the stored title wraps in parentheses and that starts the notes of a
    // moved date.
    static QString mark() { return GetLangText(s("mes82")); }
};

TEST_F(CaseMsr, TheListLeavesOutTheTablesFirstCategoryAndShowsBuiltInsUnderTheirTexts)
{
    // Only the shown text of built-in two changes; its row keeps the stored name that the click
    // below must store.
    ASSERT_TRUE(SetOwnText(s("evn2"), s("Appointments")));
    addCategory(s("Work"));
    frmCaseMsr& window = Forms::Get<frmCaseMsr>();
    EXPECT_EQ(window.windowTitle(), GetLangText(s("mnu0")));
    EXPECT_EQ(window.Frame1->title(), GetLangText(s("mes79")));
    EXPECT_EQ(window.Label1->text(), GetLangText(s("mes80")));
    QStringList entries;
    for (int i = 0; i < window.ComboM->count(); ++i)
        entries.append(window.ComboM->itemText(i));
    EXPECT_EQ(entries, (QStringList{s("Birthdays"), s("Appointments"), s("Holidays"), s("Work")}));
    EXPECT_EQ(window.ComboM->currentIndex(), 0);
    EXPECT_TRUE(window.Command1->isEnabled());

    // Index 1 shows built-in two as "Appointments", yet the stored event carries its stored name
    // "Meetings". dialog() reuses the same window, so this selection survives the call.
    window.ComboM->setCurrentIndex(1);
    dialog(s("Ivanov"), s("Ivan"), QDate(2027, 6, 1)).Command1_Click();
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].category, s("Meetings"));
}

TEST_F(CaseMsr, ADateAheadIsKeptAndAPastOneComesRoundAgainWithTheFormerDateNoted)
{
    // One case per click: the anniversary given, the date expected in the stored row, and whether
    // the date was moved, which decides whether notes are written.
    const struct {
        QDate anniversary;
        QDate stored;
        bool moved;
    } cases[] = {
        {QDate(2027, 6, 1), QDate(2027, 6, 1), false},
        {QDate(2026, 12, 10), QDate(2026, 12, 10), false},
        {QDate(2015, 12, 25), QDate(2026, 12, 25), true},
        {QDate(2015, 5, 20), QDate(2027, 5, 20), true},
        {QDate(2024, 2, 29), QDate(2027, 3, 1), true},
    };
    // The expected dates place the fixture's clock in 2026 after 20 May and no later than 10
    // December. So 25 December 2015 comes round on 25 December 2026, 20 May 2015 only in 2027, and
    // 29 February 2024 lands on 1 March 2027, since 2027 has no 29 February.
    for (const auto& c : cases) {
        dialog(s("Petrova"), s("Anna"), c.anniversary).Command1_Click();
        // The click closes the dialog, and delivering deferred deletes destroys it before the next
        // dialog() call, so no case inherits the last window's state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QList<Row> rows = stored();
    ASSERT_EQ(rows.size(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& c = cases[i];
        // Title format: surname, a space, given name, a space, then the mark in parentheses.
        EXPECT_EQ(rows[i].title, s("Petrova Anna (") + mark() + s(")")) << i;
        EXPECT_EQ(rows[i].date, c.stored) << i;
        EXPECT_TRUE(rows[i].time.isNull()) << i;
        EXPECT_FALSE(rows[i].oneOff) << i;
        // ComboM was left at index 0, so every row takes the first built-in's stored name.
        EXPECT_EQ(rows[i].category, process().BuiltInMeasure1) << i;
        if (c.moved) {
            EXPECT_EQ(rows[i].notes.toString(), mark() + s(" ") + DateText(c.anniversary)) << i;
        } else {
            EXPECT_TRUE(rows[i].notes.isNull()) << i;
        }
        // No in-advance value and no own repeat rule are written for these rows.
        EXPECT_EQ(advance(rows[i].id), s("<none>"));
        EXPECT_EQ(ruleType(rows[i].id), s("<none>"));
    }
    EXPECT_EQ(messages().count(GetLangText(s("mes81"))), rows.size());
    EXPECT_FALSE(Forms::IsLoaded<frmCaseMsr>());
    // The dispatcher's list follows the rows' commits.
    EXPECT_EQ(process().ListView1.Count(), rows.size());
    // The recordset the add uses is back at state 0 after all five adds.
    EXPECT_EQ(DataEnvironment1().rsCommand3.State(), 0);
}

TEST_F(CaseMsr, EmptyNamesStillMakeATitle)
{
    // With both names empty the title keeps both separating spaces, so it starts with two blanks.
    dialog(QString(), QString(), QDate(2027, 1, 1)).Command1_Click();
    EXPECT_EQ(stored().value(0).title, s("  (") + mark() + s(")"));
}

TEST_F(CaseMsr, WithNoCategoryToOfferOkIsDisabled)
{
    // Only the System row remains, and it is never offered, so the list is empty and OK cannot be
    // pressed.
    ASSERT_TRUE(db().Execute(s("DELETE FROM lst_Measures WHERE Measure_Name <> 'System'")).Ok());
    frmCaseMsr& window = Forms::Get<frmCaseMsr>();
    EXPECT_EQ(window.ComboM->count(), 0);
    EXPECT_FALSE(window.Command1->isEnabled());
}

TEST_F(CaseMsr, AWriteTheDatabaseRefusesIsReportedAndTheDialogStays)
{
    // A temporary trigger aborts every insert into lst_Dates, so the add fails at the database.
    ASSERT_TRUE(db().Execute(s("CREATE TEMP TRIGGER refuse BEFORE INSERT ON lst_Dates "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                    .Ok());
    dialog(s("Petrova"), s("Anna"), QDate(2027, 6, 1)).Command1_Click();
    EXPECT_TRUE(stored().isEmpty());
    // The refusal shows mes331 alone, and the dialog stays loaded for another try.
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes331"))});
    EXPECT_TRUE(Forms::IsLoaded<frmCaseMsr>());
    EXPECT_EQ(DataEnvironment1().rsCommand3.State(), 0);
}

TEST_F(CaseMsr, ShownOverTheCardItAddsAndCancelAddsNothing)
{
    // A dialog-style Form named frmCntAdd is shown as the card, so ShowFor has a visible parent.
    Form card(s("frmCntAdd"), Form::DialogWindow);
    card.show();
    // The step runs while the dialog is up: it checks the parent and the passed surname, then
    // cancels.
    whenShown<frmCaseMsr>([&](frmCaseMsr& window) {
        EXPECT_EQ(window.parentWidget(), &card);
        EXPECT_EQ(window.Surname, s("Smith"));
        window.CommandCancel->click();
    });
    frmCaseMsr::ShowFor(&card, s("Smith"), s("John"), QDate(2027, 4, 4));
    EXPECT_TRUE(stored().isEmpty());
    // The second showing presses OK, which stores exactly one row.
    whenShown<frmCaseMsr>([](frmCaseMsr& window) { window.Command1->click(); });
    frmCaseMsr::ShowFor(&card, s("Smith"), s("John"), QDate(2027, 4, 4));
    EXPECT_EQ(stored().size(), 1);
}

}  // namespace
