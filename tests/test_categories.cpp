// The event-category list of the main window, its context menu and the deletion of
// a category.

#include "test_mainwin_fixture.h"

#include "core/Resources.h"
#include "events/EventRecord.h"
#include "mainwin/frmMainPopUp.h"
#include "platform/FileDialog.h"
#include "support/FailingReads.h"

#include <QAction>
#include <QMenu>
#include <QStyleOption>
#include <QApplication>

namespace {

// Helpers over the main window's category list. picture renders an icon at 32 by 32 into an image,
// so two icons compare by their pixels.
class Categories : public MainWindowTest {
protected:
    static QImage picture(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }
    static QImage itemPicture(const QString& text)
    {
        // Uses the first item whose text matches exactly; when two items share a text, only the
        // first is compared.
        return picture(main().ListView1->findItems(text, Qt::MatchExactly).value(0)->icon());
    }
    // Returns the loaded context menu or loads one. The tests unload it between selections before
    // reading its items again.
    static frmMainPopUp& popUp() { return Forms::Get<frmMainPopUp>(); }

    static int categoryRows(const QString& name)
    {
        // Counts the rows whose Measure_Name equals the name exactly, passed as a bound parameter.
        return static_cast<int>(rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = ?", {name}).size());
    }
};

TEST_F(Categories, BuiltInsAreListedUnderTheirOwnTextsAndSystemRowsNever)
{
    // The Alarm row, whose icon path is the resource RES_4, stays out of the list as the System
    // row does.
    ASSERT_TRUE(db().Execute(s("INSERT INTO lst_Measures (Measure_Name, LVIcon_Path) VALUES ('Alarm', 'RES_4')")).Ok());
    addCategory(s("Work"), "Work");
    // The own text of evn2 renames built-in two in the list only; the stored names checked below
    // stay English.
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Termine")));
    EXPECT_EQ(categoryTexts(), (QStringList{s("Birthdays"), s("Termine"), s("Holidays"), s("Work")}));
    EXPECT_EQ(process().BuiltInMeasure1, s("Birthdays"));
    EXPECT_EQ(process().BuiltInMeasure2, s("Meetings"));
    EXPECT_EQ(process().BuiltInMeasure3, s("Holidays"));
    // Built-in two shows the RES_2 resource picture and is keyed in the image list by an
    // underscore and its shown text.
    EXPECT_EQ(itemPicture(s("Termine")), picture(ResourceIcon(s("RES_2"))));
    EXPECT_TRUE(main().ImageList1.Contains(s("_Termine")));
    // A user category's picture comes from its icon file, and the image list holds the same
    // picture under "_Work".
    EXPECT_EQ(itemPicture(s("Work")), picture(LoadPictureFile(ProgramIcon("Work"))));
    EXPECT_EQ(picture(main().ImageList1.Icon(s("_Work"))), itemPicture(s("Work")));
}

TEST_F(Categories, OnlyBuiltInOneGetsTheYearlyRuleAndOnlyWhenItHasNone)
{
    // Loading the main window writes the default yearly rule, type yyyy with interval 1, for the
    // first built-in only.
    main();
    EXPECT_EQ(rule(s("Birthdays"), "NextType"), s("yyyy"));
    EXPECT_EQ(rule(s("Birthdays"), "NextInterval"), s("1"));
    EXPECT_EQ(rule(s("Meetings"), "NextInterval"), s("<none>"));
    EXPECT_EQ(rule(s("Holidays"), "NextInterval"), s("<none>"));
    Forms::Unload<frmMain>();

    // A rule switched off, interval 0 with no type, still counts as present: the next load keeps
    // it rather than writing the default again.
    EXPECT_TRUE(RegWrite(CategoryRuleKey(s("Birthdays")) + s("NextInterval"), s("0")));
    EXPECT_TRUE(RegDelete(CategoryRuleKey(s("Birthdays")) + s("NextType")));
    main();
    EXPECT_EQ(rule(s("Birthdays"), "NextInterval"), s("0"));
    EXPECT_EQ(rule(s("Birthdays"), "NextType"), s("<none>"));
    Forms::Unload<frmMain>();
    // Nor is one written over that cannot be read.
    {
        // While registry values cannot be read, the load cannot tell whether a rule exists and
        // writes nothing, so the interval read after the failure ends is still 0.
        FailingReads failing(db(), "registry", "value");
        main();
    }
    EXPECT_EQ(rule(s("Birthdays"), "NextInterval"), s("0"));
    Forms::Unload<frmMain>();

    // A rule of a name that no category shows in any language and no event reads
    // goes (a built-in category's rename killed before its rule moved leaves one);
    // the new name gets its default.
    const QString russian = s("Дни рождения");  // evn1 of the Russian own texts
    // Meetings and Work each get an event. Work has no category row in this test, so only its
    // event refers to it.
    addEvent(s("Meetings"), s("Team"), QDate(2026, 12, 14));
    addEvent(s("Work"), s("Of a deleted category"), QDate(2026, 12, 15));
    // The same day rule goes to four names: the Russian text of built-in one, a name nothing shows
    // or reads, and the two names the events use.
    for (const char* name : {"Дни рождения", "Gone", "Meetings", "Work"})
        EXPECT_TRUE(WriteCategoryRule(s(name), s("d"), 1, false));
    // New own texts make built-in one show as Anniversaries and built-in two as Appointments.
    EXPECT_TRUE(SetOwnText(s("evn1"), s("Anniversaries")));
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Appointments")));
    // An own-texts file that cannot be read (reading the process's own memory from its
    // start fails as a disk's I/O error does) keeps every rule until a later load.
    const QString russianTexts = OwnTextsFilePath(s("Russian"));
    // The file's bytes are kept so they can be put back. The symbolic link then puts in its place
    // a file that opens but cannot be read.
    const QByteArray texts = ReadFile(russianTexts);
    ASSERT_TRUE(QFile::remove(russianTexts));
    ASSERT_TRUE(QFile::link(s("/proc/self/mem"), russianTexts));
    main();
    // With one language's texts unreadable, the load cannot know every shown name, so even the
    // rule of Gone survives.
    EXPECT_EQ(rule(russian, "NextType"), s("d"));
    EXPECT_EQ(rule(s("Gone"), "NextType"), s("d"));
    Forms::Unload<frmMain>();
    ASSERT_TRUE(QFile::remove(russianTexts));
    WriteFile(russianTexts, texts);
    main();
    // The rules of Birthdays, Gone and Meetings go, even though an event stores Meetings. The
    // Russian name stays as a shown text of that language, Work stays because its event reads it,
    // and the newly shown Anniversaries gets the yearly default.
    EXPECT_EQ(rule(s("Birthdays"), "NextInterval"), s("<none>"));
    EXPECT_EQ(rule(s("Gone"), "NextInterval"), s("<none>"));
    EXPECT_EQ(rule(s("Meetings"), "NextInterval"), s("<none>"));
    EXPECT_EQ(rule(russian, "NextType"), s("d"));
    EXPECT_EQ(rule(s("Work"), "NextType"), s("d"));
    EXPECT_EQ(rule(s("Anniversaries"), "NextType"), s("yyyy"));
}

TEST_F(Categories, AMissingIconFileAsksForANewPictureAndCopiesIt)
{
    addCategory(s("Work"), "Work");
    // With Work's icon file removed, the next load asks about it.
    QFile::remove(CategoryIconPath(s("Work")));
    // Answers are taken in the order the boxes are asked; this Yes to the first question opens the
    // picture dialog.
    MsgBoxScript::Push(vbYes);
    FileDialog::PushResult(QString());  // cancelled first: the question "mes16", answered No
    MsgBoxScript::Push(vbNo);
    FileDialog::PushResult(ProgramIcon("Star"));
    main();
    ASSERT_GE(messages().size(), 2);
    // The first question quotes the category's name between mes14 and mes15.
    EXPECT_EQ(messages().at(0), GetLangText(s("mes14")) + s(" \"Work\". ") + GetLangText(s("mes15")));
    // The exact flags passed for each box are pinned, and the two questions differ in them.
    EXPECT_EQ(MsgBoxScript::Log().at(0).buttons, 52);
    EXPECT_EQ(messages().at(1), GetLangText(s("mes16")));
    EXPECT_EQ(MsgBoxScript::Log().at(1).buttons, 308);
    // The chosen picture is copied into the category's own icon path, and the list shows it.
    EXPECT_EQ(ReadFile(CategoryIconPath(s("Work"))), ReadFile(ProgramIcon("Star")));
    EXPECT_EQ(itemPicture(s("Work")), picture(LoadPictureFile(ProgramIcon("Star"))));
    const QList<FileDialog::Asked> asked = FileDialog::AskedForTests();
    ASSERT_FALSE(asked.isEmpty());
    // The last picture dialog has mes169 as its title and opens in the program's Icons folder.
    EXPECT_EQ(asked.last().title, GetLangText(s("mes169")));
    EXPECT_EQ(asked.last().folder, process().AppPath + s("/Icons/"));
}

TEST_F(Categories, AnIconFileThatIsNoPictureShowsTheGenericPictureAndTheProgramGoesOn)
{
    addCategory(s("Broken"), "Work");
    // Broken's icon file is overwritten with text, so it no longer holds a picture.
    WriteFile(CategoryIconPath(s("Broken")), "this is not a picture");
    addCategory(s("Work"), "Work");
    // Three built-ins plus Broken and Work: the unreadable picture does not drop its category.
    EXPECT_EQ(categoryTexts().size(), 5);
    EXPECT_EQ(itemPicture(s("Broken")), picture(ResourceIcon(s("RES_GENERIC"))));
    EXPECT_EQ(itemPicture(s("Work")), picture(LoadPictureFile(ProgramIcon("Work"))));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Categories, ABuiltInWhoseTextMeetsAUserCategoryAfterALanguageChangeIsStillListed)
{
    // A user category gets the same text that built-in two will show. Both stay listed, told apart
    // by StoredNameOf.
    addCategory(s("Встречи"), "Work");
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Встречи")));
    EXPECT_EQ(categoryTexts(), (QStringList{s("Birthdays"), s("Встречи"), s("Holidays"), s("Встречи")}));
    // Item 1 is built-in two under its shown text, and item 3 is the user category.
    EXPECT_EQ(frmMain::StoredNameOf(main().ListView1->item(1)), s("Meetings"));
    EXPECT_EQ(frmMain::StoredNameOf(main().ListView1->item(3)), s("Встречи"));
}

TEST_F(Categories, TheMenuDisablesDeleteForBuiltInOneAndActsOnlyOnASelection)
{
    addCategory(s("Work"), "Work");
    // With nothing selected only New is available, and Open stays the default action.
    main().ListView1->clearSelection();
    EXPECT_FALSE(popUp().mnuOpen->isEnabled());
    EXPECT_FALSE(popUp().mnuDelete->isEnabled());
    EXPECT_TRUE(popUp().mnuNew->isEnabled());
    EXPECT_EQ(popUp().mnuNew->text(), GetLangText(s("mnu24")));
    EXPECT_EQ(popUp().mnuPopUp->defaultAction(), popUp().mnuOpen);
    // Unloading the menu makes the next popUp() load it again for the new selection.
    Forms::Unload<frmMainPopUp>();

    // The first built-in cannot be deleted, though its options stay available.
    selectCategory(s("Birthdays"));
    EXPECT_FALSE(popUp().mnuDelete->isEnabled());
    EXPECT_TRUE(popUp().mnuOptions->isEnabled());
    Forms::Unload<frmMainPopUp>();
    selectCategory(s("Work"));
    EXPECT_TRUE(popUp().mnuDelete->isEnabled());
}

TEST_F(Categories, DeletingAUserCategoryRemovesRowKeyAndIconFileAndNoOtherEvents)
{
    addCategory(s("Work"), "Work");
    addCategory(s("Sport"), "Sport");
    addEvent(s("Sport"), s("Run"), QDate(2026, 12, 11), s("09:00"));
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 2, false));
    selectCategory(s("Work"));
    MsgBoxScript::Push(vbYes);
    // The Yes confirms the delete; the checks that follow cover every store the delete touches.
    popUp().mnuDelete_Click();

    EXPECT_EQ(messages().value(0), GetLangText(s("mes173")) + s(": \"Work\" ?"));
    EXPECT_EQ(MsgBoxScript::Log().value(0).buttons, 36);
    EXPECT_EQ(categoryRows(s("Work")), 0);
    // The whole rule key of the category is gone, not only its values.
    EXPECT_EQ(RegKeyExists(CategoryRuleKey(s("Work"))), ReadResult::Missing);
    EXPECT_FALSE(QFile::exists(CategoryIconPath(s("Work"))));
    EXPECT_FALSE(categoryTexts().contains(s("Work")));
    EXPECT_FALSE(main().ImageList1.Contains(s("_Work")));
    // Sport's event remains, and the dispatcher keeps its single entry.
    EXPECT_EQ(rows("SELECT Measure_Name FROM lst_Dates").value(0).value(0).toString(), s("Sport"));
    EXPECT_EQ(process().ListView1.Count(), 1);
    EXPECT_EQ(itemPicture(s("Sport")), picture(LoadPictureFile(ProgramIcon("Sport"))));
    // The built-ins keep their resource pictures after the removal.
    EXPECT_EQ(itemPicture(s("Holidays")), picture(ResourceIcon(s("RES_3"))));
}

// A category's events never outlive it: they go with it in the same commit, or the
// category stays.
TEST_F(Categories, ACategoryWithEventsGoesOnlyTogetherWithThemAndTheirEntries)
{
    addCategory(s("Work"), "Work");
    addEvent(s("Work"), s("Report"), QDate(2026, 12, 11), s("09:00"));
    // Although stored as WORK, this event still belongs to Work, so the question counts 2 events.
    addEvent(s("WORK"), s("Standup"), QDate(2026, 12, 12), s("10:00"));
    QList<qint64> ids;
    for (const QVariantList& row : rows("SELECT Step_Numeric FROM lst_Dates")) {
        ids.append(row.value(0).toLongLong());
        // Each event gets an in-advance value and a special rule key. These must go only together
        // with the category.
        ASSERT_TRUE(RegWrite(InAdvanceValuePath(ids.back()), s("1")));
        ASSERT_TRUE(RegWrite(SpecialKeyPath(ids.back()) + s("NextType"), s("d")));
    }
    const struct {
        int answer;
        bool gone;
    } cases[] = {{vbNo, false}, {vbYes, true}};
    for (const auto& c : cases) {
        // The log is cleared on each pass so that the single question can be compared alone.
        MsgBoxScript::Clear();
        selectCategory(s("Work"));
        MsgBoxScript::Push(c.answer);
        popUp().mnuDelete_Click();
        // The question quotes the name and gives the event count through the two arguments of
        // mes404.
        EXPECT_EQ(messages(), QStringList{GetLangText(s("mes404")).arg(s("\"Work\""), s("2"))});
        EXPECT_EQ(categoryRows(s("Work")), c.gone ? 0 : 1);
        EXPECT_EQ(rows("SELECT 1 FROM lst_Dates").size(), c.gone ? 0 : 2);
        for (qint64 id : ids) {
            QString advance;
            EXPECT_EQ(RegRead(InAdvanceValuePath(id), &advance) == ReadResult::Missing, c.gone);
            EXPECT_EQ(RegKeyExists(SpecialKeyPath(id)) == ReadResult::Missing, c.gone);
        }
        // The dispatcher list follows the events: two entries after No, none after Yes.
        EXPECT_EQ(process().ListView1.Count(), c.gone ? 0 : 2);
    }
}

TEST_F(Categories, DeletingBuiltInTwoRemovesRowAndKeyAndTouchesNoFile)
{
    // Built-in two is shown as Termine, and its rule is keyed by that shown text.
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Termine")));
    EXPECT_TRUE(WriteCategoryRule(s("Termine"), s("w"), 1, false));
    const QStringList iconsBefore = FileSystem::FileNames(CategoryIconFolder());
    selectCategory(s("Termine"));
    MsgBoxScript::Push(vbYes);
    popUp().mnuDelete_Click();
    // The row stored as Meetings goes, though the list showed Termine.
    EXPECT_EQ(categoryRows(s("Meetings")), 0);
    EXPECT_EQ(RegKeyExists(CategoryRuleKey(s("Termine"))), ReadResult::Missing);
    // Built-ins take their pictures from resources, so the icon folder holds the same files before
    // and after.
    EXPECT_EQ(FileSystem::FileNames(CategoryIconFolder()), iconsBefore);
    EXPECT_EQ(categoryTexts(), (QStringList{s("Birthdays"), s("Holidays")}));
}

TEST_F(Categories, TheLastCategoryAndTheProtectedOneAreNeverDeleted)
{
    // Only the first built-in and Work remain.
    ASSERT_TRUE(db().Execute(s("DELETE FROM lst_Measures WHERE LVIcon_Path IN ('RES_2', 'RES_3')")).Ok());
    addCategory(s("Work"), "Work");
    selectCategory(s("Birthdays"));
    popUp().mnuDelete_Click();  // the menu item is disabled; the command itself refuses too
    // The refusal shows mes172 as the only message.
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes172"))});

    selectCategory(s("Work"));
    // A No answer leaves both the row and the icon file.
    MsgBoxScript::Push(vbNo);
    popUp().mnuDelete_Click();
    EXPECT_EQ(categoryRows(s("Work")), 1);
    EXPECT_TRUE(QFile::exists(CategoryIconPath(s("Work"))));

    // A Yes removes Work, leaving the protected category alone.
    MsgBoxScript::Push(vbYes);
    popUp().mnuDelete_Click();
    EXPECT_EQ(categoryTexts(), QStringList{s("Birthdays")});
    MsgBoxScript::Clear();
    MsgBoxScript::SetAutomatic(true);
    EXPECT_TRUE(SetOwnText(s("evn1"), s("Renamed")));
    // Unloading the main window lets the next load show built-in one under its new text.
    Forms::Unload<frmMain>();
    selectCategory(s("Renamed"));
    // Deleting the last remaining category is refused with mes171, and no confirmation is asked.
    popUp().mnuDelete_Click();
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes171"))});
    EXPECT_EQ(categoryTexts(), QStringList{s("Renamed")});
}

TEST_F(Categories, ANameWithAnApostropheIsFoundAndAFileOutsideTheIconFolderIsLeftAlone)
{
    // The icon lives outside the icon folder, and the name carries an apostrophe that the lookup
    // must match as text.
    const QString outside = env.Root() + s("/elsewhere/O'Neil.ico");
    WriteFile(outside, ReadFile(ProgramIcon("Star")));
    ASSERT_TRUE(db().Execute(s("INSERT INTO lst_Measures (Measure_Name, LVIcon_Path) VALUES (?, ?)"),
                             {s("O'Neil"), outside})
                    .Ok());
    selectCategory(s("O'Neil"));
    MsgBoxScript::Push(vbYes);
    popUp().mnuDelete_Click();
    EXPECT_EQ(categoryRows(s("O'Neil")), 0);
    // Three built-ins remain once O'Neil is gone.
    EXPECT_EQ(categoryTexts().size(), 3);
    // Only files inside the icon folder are removed together with a category.
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(Categories, ARefusedDeleteLeavesRowRuleIconAndEntryAndSaysSo)
{
    addCategory(s("Work"), "Work");
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 2, false));
    // This is held outside the loop so that the second fault's reads keep failing until the click
    // is done.
    std::optional<FailingReads> failing;
    const QList<std::pair<const char*, std::function<void()>>> faults = {
        {"the row refused",
         [] {
             // A temporary trigger aborts deletes from lst_Measures in the main schema.
             ASSERT_TRUE(db().Execute(s("CREATE TEMP TRIGGER refuse BEFORE DELETE ON main.lst_Measures BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END"))
                             .Ok());
         }},
        {"the rule unreadable", [&] { failing.emplace(db(), "registry"); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        MsgBoxScript::Clear();
        MsgBoxScript::SetAutomatic(true);
        // Each fault is set just before the click and undone right after, so the checks below read
        // the stores normally.
        fault();
        selectCategory(s("Work"));
        MsgBoxScript::Push(vbYes);
        popUp().mnuDelete_Click();
        failing.reset();
        ASSERT_TRUE(db().Execute(s("DROP TRIGGER IF EXISTS temp.refuse")).Ok());
        // The second message, after the confirmation, is the failure report mes378.
        EXPECT_EQ(messages().value(1), GetLangText(s("mes378")));
        EXPECT_EQ(categoryRows(s("Work")), 1);
        // The rule, the icon file, the list entry and the image-list entry all survive.
        EXPECT_EQ(rule(s("Work"), "NextType"), s("d"));
        EXPECT_TRUE(QFile::exists(CategoryIconPath(s("Work"))));
        EXPECT_TRUE(categoryTexts().contains(s("Work")));
        EXPECT_TRUE(main().ImageList1.Contains(s("_Work")));
    }
}

}  // namespace

// The style reads Qt's own toolbar pictures by their names in Qt's resources, in every
// direction and orientation; a name Qt no longer has would leave the button blank.
TEST(Pictures, QtsOwnToolbarExtensionPicturesAreFound)
{
    InstallStyle();
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            // Each of the two pictures, in each direction, must offer exactly three sizes; an icon
            // that was not found has none.
            EXPECT_EQ(QApplication::style()->standardIcon(which, &option).availableSizes().size(), 3);
        }
    }
}
