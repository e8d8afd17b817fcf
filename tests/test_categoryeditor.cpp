// The category editor: its input rules, a new category, the edit of a category
// (picture, rule, rename) and the refusal of a taken name.

#include "test_mainwin_fixture.h"

#include "mainwin/frmIconAdd.h"
#include "mainwin/frmMainPopUp.h"
#include "core/FolderFileExists.h"
#include "platform/DatabaseCopy.h"
#include "platform/FileDialog.h"
#include "support/FailingReads.h"
#include "support/SaveCases.h"
#include "mainwin/CategoryRename.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Adds the user categories Work and Sport with their pictures, then loads the main window before
// each test.
class CategoryEditor : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        addCategory(s("Work"), "Work");
        addCategory(s("Sport"), "Sport");
        main();
    }

    // Returns the editor's loaded instance, or a new one with the defaults for a new category.
    static frmIconAdd& editor() { return Forms::Get<frmIconAdd>(); }

    // Opens the editor on a category as the menu's settings command does; body runs
    // while it is shown.
    static void edit(const QString& shownName, const std::function<void(frmIconAdd&)>& body)
    {
        selectCategory(shownName);
        // ran shows that the modal step fired; without it, a body that never ran would pass
        // silently.
        bool ran = false;
        whenModal([&] {
            ran = true;
            frmIconAdd& window = editor();
            body(window);
            // If the body left the editor loaded, Command1 closes it so that the modal call
            // returns.
            if (Forms::IsLoaded<frmIconAdd>())
                window.Command1_Click();
        });
        // The menu's settings command opens the editor modally. The menu is unloaded afterwards so
        // the next selection loads a fresh one.
        Forms::Get<frmMainPopUp>().mnuOptions_Click();
        Forms::Unload<frmMainPopUp>();
        EXPECT_TRUE(ran);
    }

    static void chooseNewCategory(frmIconAdd& window, const QString& name, const char* picture)
    {
        window.Text1->setText(name);
        // The file dialog's result is queued before Command3_Click opens the dialog, which then
        // takes it instead of asking.
        FileDialog::PushResult(ProgramIcon(picture));
        window.Command3_Click();
    }

    // Every file, key and row a save may touch, to show that a refusal left them alone.
    QString snapshot() const
    {
        QString state;
        // Icon files are recorded by name and a hash of their contents, so a changed picture under
        // the same name still shows up.
        for (const QString& name : FileSystem::FileNames(CategoryIconFolder()))
            state += name + s(":") + QString::number(qHash(ReadFile(CategoryIconFolder() + s("/") + name))) + s("\n");
        // Registry rows are sorted by path so the text does not depend on storage order.
        for (const QVariantList& row : rows("SELECT path, value FROM registry ORDER BY path"))
            state += row.value(0).toString() + s("=") + row.value(1).toString() + s("\n");
        for (const QVariantList& row : rows("SELECT * FROM lst_Measures"))
            state += row.value(0).toString() + s("|") + row.value(1).toString() + s("\n");
        for (const QVariantList& row : rows("SELECT Measure_Name, Step_Name FROM lst_Dates"))
            state += row.value(0).toString() + s("|") + row.value(1).toString() + s("\n");
        // It also records the shown list and the own texts of the three built-ins, which a
        // built-in rename writes.
        state += categoryTexts().join(s(","));
        for (const char* key : {"evn1", "evn2", "evn3"})
            state += s(",") + GetOwnText(s(key));
        return state;
    }
};

TEST_F(CategoryEditor, RefusedCharactersNeverStayTypedOrPasted)
{
    frmIconAdd& window = editor();
    window.Text1->clear();
    // Each refused character is dropped as it is inserted, leaving only the letters.
    window.Text1->insert(s("a\\b:c?d<e|f/g*h>i'j\"k;l"));
    EXPECT_EQ(window.Text1->text(), s("abcdefghijkl"));
    // Slashes go but dots stay, so a path that climbs out of the folder becomes a plain name.
    window.Text1->setText(s("../../etc"));
    EXPECT_EQ(window.Text1->text(), s("....etc"));
    // This whole text is refused, leaving the field empty.
    window.Text1->setText(s("_QM_"));
    EXPECT_TRUE(window.Text1->text().isEmpty());
}

TEST_F(CategoryEditor, StoredBuiltInNamesAreClearedExceptTheEditedCategorysOwn)
{
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Termine")));
    Forms::Unload<frmMain>();
    main();
    // With built-in two shown as Termine, its stored name Meetings cannot be typed for another
    // category.
    editor().Text1->setText(s("Meetings"));
    EXPECT_TRUE(editor().Text1->text().isEmpty());
    Forms::Unload<frmIconAdd>();

    // Meetings is now also built-in two's shown text, and editing that category shows the name
    // unchanged.
    EXPECT_TRUE(SetOwnText(s("evn2"), s("Meetings")));
    Forms::Unload<frmMain>();
    main();
    edit(s("Meetings"), [](frmIconAdd& window) {
        EXPECT_EQ(window.Text1->text(), s("Meetings"));
        // An edit saves with Command2. Command0, the OK for a new category, is hidden, and
        // Command3, the picture button, is disabled for a built-in.
        EXPECT_TRUE(window.Command2->isEnabled());
        EXPECT_FALSE(window.Command3->isEnabled());
        EXPECT_TRUE(window.Command2->isVisible());
        EXPECT_FALSE(window.Command0->isVisible());
    });
}

TEST_F(CategoryEditor, OkNeedsANameAndForANewCategoryAPicture)
{
    frmIconAdd& window = editor();
    // A new editor starts with the mes159 prompt as its text, and OK stays disabled.
    EXPECT_EQ(window.Text1->text(), GetLangText(s("mes159")));
    EXPECT_FALSE(window.Command0->isEnabled());
    chooseNewCategory(window, s("Garden"), "Home");
    EXPECT_TRUE(window.Command0->isEnabled());
    // Label10 shows only the chosen picture's file name, and Command3 switches its caption to
    // cmd13.
    EXPECT_EQ(window.Label10->text(), s("Home.ico"));
    EXPECT_EQ(window.Command3->text(), GetLangText(s("cmd13")));
    // Clearing the name disables both OK buttons again.
    window.Text1->clear();
    EXPECT_FALSE(window.Command0->isEnabled());
    EXPECT_FALSE(window.Command2->isEnabled());
}

TEST_F(CategoryEditor, CountsStayWithinTheLimitsOfTheirUnit)
{
    frmIconAdd& window = editor();
    // Option2 turns the rule on. Combo1 index 4 is the type that takes a count in Text2, and it
    // presets Combo2 to index 3.
    window.Option2->setChecked(true);
    window.Combo1->setCurrentIndex(4);
    EXPECT_TRUE(window.Text2->isEnabled());
    EXPECT_EQ(window.Combo2->currentIndex(), 3);
    // Under Combo2 index 4 the highest count is 23. So 30 is cut to 23 and selected, and the next
    // key typed replaces it.
    window.Combo2->setCurrentIndex(4);
    window.Text2->setText(s("30"));
    EXPECT_EQ(window.Text2->text(), s("23"));
    EXPECT_EQ(window.Text2->selectedText(), s("23"));

    // Switching Combo2 from index 3 to index 0 clamps the count of 45 to 9.
    window.Combo2->setCurrentIndex(3);
    window.Text2->setText(s("45"));
    window.Combo2->setCurrentIndex(0);
    EXPECT_EQ(window.Text2->text(), s("9"));

    // Non-digits are dropped, so 4x keeps only the 4.
    window.Text2->setText(s("4x"));
    EXPECT_EQ(window.Text2->text(), s("4"));
    // Combo1 index 2 fixes the count at 1, disables Text2 and moves Combo2 to index 2.
    window.Combo1->setCurrentIndex(2);
    EXPECT_EQ(window.Text2->text(), s("1"));
    EXPECT_FALSE(window.Text2->isEnabled());
    EXPECT_EQ(window.Combo2->currentIndex(), 2);

    window.Combo1->setCurrentIndex(4);
    window.Text2->setText(s("45"));
    // Option1 switches the rule off. It resets Combo1 to index 0, disables it and restores a count
    // of 1.
    window.Option1->setChecked(true);
    EXPECT_EQ(window.Combo1->currentIndex(), 0);
    EXPECT_FALSE(window.Combo1->isEnabled());
    EXPECT_EQ(window.Text2->text(), s("1"));
}

TEST_F(CategoryEditor, ANewCategoryGetsRowIconFileRuleAndListRow)
{
    bool ran = false;
    // This runs once the editor for a new category is up modally; ShowNew returns only after the
    // editor closes.
    whenModal([&] {
        ran = true;
        frmIconAdd& window = editor();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Command0->isVisible());
        EXPECT_FALSE(window.Command2->isVisible());
        EXPECT_EQ(window.windowTitle(), GetLangText(s("mes156")));
        chooseNewCategory(window, s("Garden"), "Home");
        window.Option2->setChecked(true);
        window.Combo1->setCurrentIndex(4);
        window.Combo2->setCurrentIndex(5);
        // Combo1 index 4 with a count of 45 is stored as type n and interval 45; Combo2 index 5
        // lets 45 stand.
        window.Text2->setText(s("45"));
        window.Command0_Click();
    });
    frmIconAdd::ShowNew(&main());
    EXPECT_TRUE(ran);

    EXPECT_FALSE(Forms::IsLoaded<frmIconAdd>());
    // The row names the copied icon file under the category's own name.
    const QList<QVariantList> row = rows("SELECT LVIcon_Path FROM lst_Measures WHERE Measure_Name = 'Garden'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.at(0).at(0).toString(), CategoryIconPath(s("Garden")));
    EXPECT_EQ(ReadFile(CategoryIconPath(s("Garden"))), ReadFile(ProgramIcon("Home")));
    EXPECT_EQ(rule(s("Garden"), "NextType"), s("n"));
    EXPECT_EQ(rule(s("Garden"), "NextInterval"), s("45"));
    EXPECT_EQ(categoryTexts().last(), s("Garden"));
    EXPECT_TRUE(main().ImageList1.Contains(s("_Garden")));

    // Saving without turning the rule on writes no rule key at all.
    chooseNewCategory(editor(), s("Pond"), "Holiday");
    editor().Command0_Click();
    EXPECT_EQ(RegKeyExists(CategoryRuleKey(s("Pond"))), ReadResult::Missing);
}

TEST_F(CategoryEditor, ATakenNameIsRefusedBeforeAnythingChanges)
{
    // Holidays now shows as Feiertage.
    EXPECT_TRUE(SetOwnText(s("evn3"), s("Feiertage")));  // a shown name that no row stores
    // Each name is taken: by case alone, by a built-in's stored or shown name, by the System row,
    // or by blanks round a user name. None may be saved.
    for (const char* taken : {"work", "MEETINGS", "FEIERTAGE", "holidays", "System", " Sport  "}) {
        const QString before = snapshot();
        chooseNewCategory(editor(), s(taken), "Home");
        editor().Command0_Click();
        EXPECT_EQ(messages().value(0), GetLangText(s("mes166"))) << taken;
        EXPECT_TRUE(Forms::IsLoaded<frmIconAdd>());
        // The snapshot shows that the refusal came before any file, row, rule or text was written,
        // and the editor stays open.
        EXPECT_EQ(snapshot(), before) << taken;
        Forms::Unload<frmIconAdd>();
        // Clearing the script and setting automatic answers resets message handling for the next
        // name.
        MsgBoxScript::Clear();
        MsgBoxScript::SetAutomatic(true);
    }
}

TEST_F(CategoryEditor, BlanksAtEitherEndAreDroppedButAStoredNameStandsUntilEdited)
{
    // The blanks round the typed name are dropped before it is stored and keyed in the image list.
    chooseNewCategory(editor(), s(" Mums days "), "Heart");
    editor().Command0_Click();
    EXPECT_EQ(rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = 'Mums days'").size(), 1);
    EXPECT_TRUE(main().ImageList1.Contains(s("_Mums days")));

    // Names stored elsewhere that this editor would not make.
    for (const char* stored : {"Dad's day", "Gran day "}) {
        // Each name gets a row, an icon and an event, and the main window is unloaded so that the
        // edit reloads the list with it.
        addCategory(s(stored), "Star");
        addEvent(s(stored), s("Visit"), QDate(2026, 12, 11));
        Forms::Unload<frmMain>();
        const QString iconFiles = FileSystem::FileNames(CategoryIconFolder()).join(s(","));
        edit(s(stored), [stored](frmIconAdd& window) {
            EXPECT_EQ(window.Text1->text(), s(stored));
            // Turning on the rule while Combo1 keeps index 0 and saving without touching the name.
            window.Option2->setChecked(true);
            window.Command2_Click();
        });
        // The stored name, apostrophe or trailing blank included, keeps exactly one row and its
        // event, and no icon file is added or renamed.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM lst_Measures WHERE Measure_Name = ?", {s(stored)}).value(0).value(0), 1)
            << stored;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM lst_Dates WHERE Measure_Name = ?", {s(stored)}).value(0).value(0), 1)
            << stored;
        EXPECT_EQ(FileSystem::FileNames(CategoryIconFolder()).join(s(",")), iconFiles) << stored;
        // Combo1 index 0 gives the yearly type yyyy.
        EXPECT_EQ(rule(s(stored), "NextType"), s("yyyy")) << stored;
        EXPECT_TRUE(categoryTexts().contains(s(stored))) << stored;
    }
}

TEST_F(CategoryEditor, ACountOfZeroIsRefusedOnTheSecondTab)
{
    frmIconAdd& window = editor();
    chooseNewCategory(window, s("Garden"), "Home");
    window.Option2->setChecked(true);
    // A count of 0 for the Combo1 index 4 type makes OK refuse with mes165 and switch to tab 1,
    // where the count is, even when tab 0 was showing.
    window.Combo1->setCurrentIndex(4);
    window.Text2->setText(s("0"));
    window.tbsOptions->setCurrentIndex(0);
    window.Command0_Click();
    EXPECT_EQ(messages().value(0), GetLangText(s("mes165")));
    EXPECT_EQ(window.tbsOptions->currentIndex(), 1);
    EXPECT_TRUE(rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = 'Garden'").isEmpty());
}

TEST_F(CategoryEditor, ANonPictureIsRefusedAndTheDialogOpensAgain)
{
    // A text file that carries an icon extension.
    const QString text = env.Root() + s("/notes.ico");
    WriteFile(text, "plain text");
    frmIconAdd& window = editor();
    chooseNewCategory(window, s("Garden"), "Home");
    FileDialog::ClearForTests();
    // The first answer is the text file, which is refused with the two-part message. The dialog
    // then opens again, and the second answer cancels it.
    FileDialog::PushResult(text);
    FileDialog::PushResult(QString());
    window.Command3_Click();
    EXPECT_EQ(messages().value(0), GetLangText(s("mes170a")) + s("\r\n") + GetLangText(s("mes170b")));
    EXPECT_EQ(FileDialog::AskedForTests().size(), 2);
    // The refused file leaves no picture, so OK stays disabled.
    EXPECT_TRUE(window.PicturePath.isEmpty());
    EXPECT_TRUE(window.Label10->text().isEmpty());
    EXPECT_FALSE(window.Command0->isEnabled());

    chooseNewCategory(window, s("Garden"), "Star");
    FileDialog::PushResult(QString());
    window.Command3_Click();  // cancelled: the earlier choice stays
    // The earlier choice, Star, stays in place.
    EXPECT_EQ(window.Label10->text(), s("Star.ico"));
    EXPECT_TRUE(window.Command0->isEnabled());
}

TEST_F(CategoryEditor, TheStoredRuleIsReadBackIntoThePickers)
{
    edit(s("Work"), [](frmIconAdd& window) {
        // With no rule stored, the editor shows Option1 and opens on tab 1.
        EXPECT_TRUE(window.Option1->isChecked());
        EXPECT_EQ(window.tbsOptions->currentIndex(), 1);
        EXPECT_EQ(window.Command3->text(), GetLangText(s("cmd13")));
    });
    // Stored types map back to Combo1 indexes: d to 3, and n to 4 with Combo2 at 5 for a count of
    // 15. An unknown type such as x shows the rule as off.
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 1, false));
    edit(s("Work"), [](frmIconAdd& window) {
        EXPECT_TRUE(window.Option2->isChecked());
        EXPECT_EQ(window.Combo1->currentIndex(), 3);
        EXPECT_EQ(window.Text2->text(), s("1"));
    });
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("n"), 15, false));
    edit(s("Work"), [](frmIconAdd& window) {
        EXPECT_EQ(window.Combo1->currentIndex(), 4);
        EXPECT_EQ(window.Text2->text(), s("15"));
        EXPECT_EQ(window.Combo2->currentIndex(), 5);
    });
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("x"), 5, false));
    edit(s("Work"), [](frmIconAdd& window) { EXPECT_TRUE(window.Option1->isChecked()); });
    // The first built-in's yearly default shows as Combo1 index 0.
    edit(s("Birthdays"), [](frmIconAdd& window) {
        EXPECT_FALSE(window.Text1->isEnabled());  // the protected category keeps its name
        EXPECT_EQ(window.Combo1->currentIndex(), 0);
    });
}

TEST_F(CategoryEditor, RenamingAUserCategoryCarriesFileKeyAndEvents)
{
    addEvent(s("Work"), s("Report"), QDate(2026, 12, 11), s("09:00"));
    // Although stored as work, this event still belongs to Work. Workshop is another category, and
    // its event must keep its name.
    addEvent(s("work"), s("Old row"), QDate(2026, 12, 12), s("09:00"));
    addEvent(s("Workshop"), s("Other category"), QDate(2026, 12, 13), s("09:00"));
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("w"), 1, false));
    // This is kept to check that the renamed file holds the same picture.
    const QByteArray icon = ReadFile(CategoryIconPath(s("Work")));
    edit(s("Work"), [](frmIconAdd& window) {
        window.Text1->setText(s("Office"));
        window.Command2_Click();
    });

    // The row now names the icon file under the new name, and the old file is gone.
    const QList<QVariantList> row = rows("SELECT LVIcon_Path FROM lst_Measures WHERE Measure_Name = 'Office'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.at(0).at(0).toString(), CategoryIconPath(s("Office")));
    EXPECT_TRUE(rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = 'Work'").isEmpty());
    EXPECT_FALSE(QFile::exists(CategoryIconPath(s("Work"))));
    EXPECT_EQ(ReadFile(CategoryIconPath(s("Office"))), icon);
    // The rule key moves: the old key is missing and the new one holds w and 1.
    EXPECT_EQ(RegKeyExists(CategoryRuleKey(s("Work"))), ReadResult::Missing);
    EXPECT_EQ(rule(s("Office"), "NextType"), s("w"));
    EXPECT_EQ(rule(s("Office"), "NextInterval"), s("1"));
    QStringList categories;
    for (const QVariantList& event : rows("SELECT Measure_Name FROM lst_Dates ORDER BY Step_Numeric"))
        categories.append(event.at(0).toString());
    // Ordered by Step_Numeric, the first two events, stored as Work and work, both became Office.
    EXPECT_EQ(categories, (QStringList{s("Office"), s("Office"), s("Workshop")}));
    EXPECT_TRUE(categoryTexts().contains(s("Office")));
    EXPECT_TRUE(main().ImageList1.Contains(s("_Office")));
    EXPECT_FALSE(main().ImageList1.Contains(s("_Work")));
    // The dispatcher's entry and the main window's Label1 show the new name.
    EXPECT_EQ(process().ListView1.Item(1).category, s("Office"));
    EXPECT_EQ(main().Label1->text(), s("Office"));
}

TEST_F(CategoryEditor, ARenameToATakenNameChangesNothing)
{
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 3, false));
    addEvent(s("Work"), s("Report"), QDate(2026, 12, 11));
    const QString before = snapshot();
    for (const char* taken : {"SPORT", "birthdays", "meetings"}) {
        edit(s("Work"), [taken](frmIconAdd& window) {
            // A new picture is chosen first, so the refusal must also leave the icon file as it
            // was.
            FileDialog::PushResult(ProgramIcon("Star"));
            window.Command3_Click();
            window.Text1->setText(s(taken));
            window.Command2_Click();
            EXPECT_TRUE(Forms::IsLoaded<frmIconAdd>()) << taken;
        });
        // The refusal is mes166, the editor stays open, and the snapshot is unchanged.
        EXPECT_EQ(messages().value(0), GetLangText(s("mes166"))) << taken;
        EXPECT_EQ(snapshot(), before) << taken;
        MsgBoxScript::Clear();
        MsgBoxScript::SetAutomatic(true);
    }
    // A built-in category keeps its name in its own text, where no index guards it.
    edit(s("Holidays"), [](frmIconAdd& window) {
        // Holidays is a built-in, and sport differs only in case from the user category Sport.
        window.Text1->setText(s("sport"));
        window.Command2_Click();
    });
    EXPECT_EQ(messages().value(0), GetLangText(s("mes166")));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CategoryEditor, RenamingBuiltInTwoChangesItsOwnTextAndMovesItsRuleOnly)
{
    // Built-in two's rule is keyed here by its shown name, Meetings.
    EXPECT_TRUE(WriteCategoryRule(s("Meetings"), s("M"), 1, false));
    const QStringList iconsBefore = FileSystem::FileNames(CategoryIconFolder());
    edit(s("Meetings"), [](frmIconAdd& window) {
        window.Text1->setText(s("Appointments"));
        window.Command2_Click();
    });
    // The new name lands in own text evn2, while the row keeps its stored name and RES_2.
    EXPECT_EQ(GetOwnText(s("evn2")), s("Appointments"));
    EXPECT_EQ(rows("SELECT 1 FROM lst_Measures WHERE Measure_Name = 'Meetings' AND LVIcon_Path = 'RES_2'").size(), 1);
    EXPECT_EQ(rule(s("Appointments"), "NextType"), s("M"));
    EXPECT_EQ(RegKeyExists(CategoryRuleKey(s("Meetings"))), ReadResult::Missing);
    // No icon file is created for a built-in.
    EXPECT_EQ(FileSystem::FileNames(CategoryIconFolder()), iconsBefore);
    EXPECT_TRUE(categoryTexts().contains(s("Appointments")));
    EXPECT_TRUE(main().ImageList1.Contains(s("_Appointments")));
}

TEST_F(CategoryEditor, ANewPictureReplacesTheFileAndTheOwnFileIsKept)
{
    const QByteArray own = ReadFile(CategoryIconPath(s("Work")));
    edit(s("Work"), [](frmIconAdd& window) {
        // Choosing the category's own icon file as its new picture must leave the file's contents
        // intact.
        FileDialog::PushResult(CategoryIconPath(s("Work")));
        window.Command3_Click();
        window.Command2_Click();
    });
    EXPECT_EQ(ReadFile(CategoryIconPath(s("Work"))), own);

    edit(s("Work"), [](frmIconAdd& window) {
        // Another picture overwrites the icon file and refreshes both the image list and the list
        // item.
        FileDialog::PushResult(ProgramIcon("Star"));
        window.Command3_Click();
        window.Command2_Click();
    });
    EXPECT_EQ(ReadFile(CategoryIconPath(s("Work"))), ReadFile(ProgramIcon("Star")));
    const QImage star = LoadPictureFile(ProgramIcon("Star")).pixmap(32, 32).toImage();
    EXPECT_EQ(main().ImageList1.Icon(s("_Work")).pixmap(32, 32).toImage(), star);
    EXPECT_EQ(main().ListView1->findItems(s("Work"), Qt::MatchExactly).value(0)->icon().pixmap(32, 32).toImage(),
              star);
}

TEST_F(CategoryEditor, SwitchingARuleOffKeepsACountOfZero)
{
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 2, false));
    edit(s("Work"), [](frmIconAdd& window) {
        // Option1 switches the rule off.
        window.Option1->setChecked(true);
        window.Command2_Click();
    });
    // The interval stays, as 0, and the type is removed.
    EXPECT_EQ(rule(s("Work"), "NextInterval"), s("0"));
    EXPECT_EQ(rule(s("Work"), "NextType"), s("<none>"));
}

// A save that fails at any of its steps changes nothing: not the icon files, the
// rows, the events, the rules or the own texts.
TEST_F(CategoryEditor, ASaveThatFailsAtAnyStepLeavesEveryStoreAsItWas)
{
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 3, false));
    EXPECT_TRUE(WriteCategoryRule(s("Meetings"), s("M"), 1, false));
    addEvent(s("Work"), s("Report"), QDate(2026, 12, 11));
    // Creates Garden with its rule on; the editor must still be open after the failed OK.
    const auto saveNew = [] {
        chooseNewCategory(editor(), s("Garden"), "Home");
        editor().Option2->setChecked(true);
        editor().Command0_Click();
        EXPECT_TRUE(Forms::IsLoaded<frmIconAdd>());
        Forms::Unload<frmIconAdd>();
    };
    // Builds a case that edits a category. picture, when set, chooses a new one first; newName
    // renames the category; repeat picks Option2 to keep a rule or Option1 to switch it off.
    const auto saveEdited = [](const char* category, const char* newName, const char* picture, bool repeat = true) {
        return [=] {
            edit(s(category), [=](frmIconAdd& window) {
                if (picture) {
                    FileDialog::PushResult(ProgramIcon(picture));
                    window.Command3_Click();
                }
                window.Text1->setText(s(newName));
                (repeat ? window.Option2 : window.Option1)->setChecked(true);
                window.Command2_Click();
                EXPECT_TRUE(Forms::IsLoaded<frmIconAdd>());
            });
        };
    };
    // Triggers in the main schema, named refuse_INSERT and refuse_UPDATE, abort writes to
    // lst_Measures.
    const auto refuseRowWrites = [] {
        for (const char* when : {"INSERT", "UPDATE"})
            ASSERT_TRUE(db().Execute(s("CREATE TRIGGER refuse_") + s(when) + s(" BEFORE ") + s(when)
                                     + s(" ON lst_Measures BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                            .Ok());
    };
    // The same for the registry table, where deletes are covered too.
    const auto refuseRuleWrites = [] {
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(db().Execute(s("CREATE TRIGGER refuse_") + s(when) + s(" BEFORE ") + s(when)
                                     + s(" ON registry BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                            .Ok());
    };
    // The next atomic file write fails before its rename, so the target file is never replaced.
    const auto failFileWrites = [] { FileSystem::SetAtomicWriteFailsBeforeRename(true); };
    // From the moment the editor is up: its opening reads the rule itself.
    std::optional<FailingReads> failing;
    // The timer fires only once the modal editor runs its loop, so the opening reads succeed and
    // only the save's reads fail.
    const auto failRuleReads = [&] { QTimer::singleShot(0, qApp, [&] { failing.emplace(db(), "registry", "value"); }); };
    struct Case {
        const char* name;
        std::function<void()> save;
        std::function<void()> fault;
    };
    const QList<Case> cases = {
        {"new, icon file not written", saveNew, failFileWrites},
        {"new, row refused", saveNew, refuseRowWrites},
        {"new picture, file not written", saveEdited("Work", "Work", "Star"), failFileWrites},
        {"new picture, row refused", saveEdited("Work", "Work", "Star"), refuseRowWrites},
        {"rename, icon file not written", saveEdited("Work", "Office", nullptr), failFileWrites},
        {"rename, row refused", saveEdited("Work", "Office", nullptr), refuseRowWrites},
        {"new, rule refused", saveNew, refuseRuleWrites},
        {"new picture and rule, rule refused", saveEdited("Work", "Work", "Star"), refuseRuleWrites},
        {"rename, rule refused", saveEdited("Work", "Office", nullptr), refuseRuleWrites},
        {"built-in rename, rule refused", saveEdited("Meetings", "Appointments", nullptr), refuseRuleWrites},
        {"built-in rename, own text not written", saveEdited("Meetings", "Appointments", nullptr), failFileWrites},
        {"rule switched off, rule unreadable", saveEdited("Work", "Work", nullptr, false), failRuleReads},
        {"rename, rule unreadable", saveEdited("Work", "Office", nullptr), failRuleReads},
        {"built-in rename, rule unreadable", saveEdited("Meetings", "Appointments", nullptr), failRuleReads},
    };
    // Each case records the stores, installs its fault, saves, then removes the fault before
    // comparing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = snapshot();
        MsgBoxScript::Clear();
        MsgBoxScript::SetAutomatic(true);
        c.fault();
        c.save();
        // Every fault is undone before the snapshot, so the snapshot reads each store normally.
        failing.reset();
        FileSystem::SetAtomicWriteFailsBeforeRename(false);
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            EXPECT_TRUE(db().Execute(s("DROP TRIGGER IF EXISTS refuse_") + s(when)).Ok());
        // Every failure reports a message that starts with mes65.
        EXPECT_TRUE(messages().value(0).startsWith(GetLangText(s("mes65")))) << messages().join(s("|")).toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

// A rule that cannot be read would come up as none, and OK would switch it off.
TEST_F(CategoryEditor, ARuleThatCannotBeReadKeepsTheEditorClosed)
{
    EXPECT_TRUE(WriteCategoryRule(s("Work"), s("d"), 2, false));
    // If the editor ever opened, this would press its save. The unchanged rule afterwards
    // therefore shows that it never opened.
    whenModal([] {
        if (frmIconAdd* window = Forms::Find<frmIconAdd>())
            window->Command2_Click();
    });
    selectCategory(s("Work"));
    {
        // Registry value reads fail while the menu command runs.
        FailingReads failing(db(), "registry", "value", 2);
        Forms::Get<frmMainPopUp>().mnuOptions_Click();
        Forms::Unload<frmMainPopUp>();
    }
    // Lets any queued modal step run before the checks.
    QCoreApplication::processEvents();
    // The refusal is mes396 alone, and the rule keeps d and 2.
    EXPECT_EQ(messages(), QStringList{GetLangText(s("mes396"))});
    EXPECT_EQ(rule(s("Work"), "NextType"), s("d"));
    EXPECT_EQ(rule(s("Work"), "NextInterval"), s("2"));
}

// A kill after the commit that moved a built-in category's rule leaves its record and
// the old own text: no load of the list takes the moved rule for an orphan, and the
// start finishes the rename.
TEST_F(CategoryEditor, ABuiltInRenameCutShortKeepsItsRuleAndIsFinishedAtStart)
{
    EXPECT_TRUE(WriteCategoryRule(s("Meetings"), s("w"), 2, false));
    // Commits the rename record and the rule move together while evn2 keeps its old text, which is
    // the state a stop right after that commit leaves.
    ASSERT_TRUE(CommitCategoryChange([] {
                    const DbResult recorded = RecordBuiltInRename({2, s("English"), s("Meetings"), s("Appointments")});
                    const bool moved = recorded.Ok() && MoveCategoryRule(s("Meetings"), s("Appointments"));
                    return moved ? recorded : DbResult::Failure(DbStatus::Error, s("not moved"));
                }).Ok());
    Forms::Unload<frmMain>();
    main();
    // The list still shows Meetings, yet the load keeps the moved rule under Appointments.
    EXPECT_TRUE(categoryTexts().contains(s("Meetings")));
    EXPECT_EQ(rule(s("Appointments"), "NextType"), s("w"));
    Forms::Unload<frmMain>();

    // Finishing the rename writes the recorded name into evn2 and removes the Renaming key.
    FinishBuiltInRenames();
    main();
    EXPECT_EQ(GetOwnText(s("evn2")), s("Appointments"));
    EXPECT_TRUE(categoryTexts().contains(s("Appointments")));
    EXPECT_EQ(rule(s("Appointments"), "NextInterval"), s("2"));
    EXPECT_EQ(RegKeyExists(ProgramKey() + s("Renaming\\")), ReadResult::Missing);
}

}  // namespace

// The routines the crash harness's child runs, one a case, each acknowledged and
// leaving the stores in step, in folders set up as a first start leaves them.
// A save or a delete killed next to its commit leaves an icon file that no row
// names: the start removes those, and no other file.
TEST_F(CategoryEditor, TheStartRemovesIconFilesThatNoCategoryNames)
{
    // Sport's row now points at a file outside the icon folder.
    ASSERT_TRUE(db().Execute(s("UPDATE lst_Measures SET LVIcon_Path = ? WHERE Measure_Name = 'Sport'"),
                             {s("/elsewhere/Ball.ico")})
                    .Ok());
    // Work.ico stays, as do Sport.ico and Ball.ico, though Sport's row names neither in the
    // folder. Garden.ico and work.ico go, so matching is exact in case. Files not ending in .ico
    // stay.
    struct Case {
        const char* name;
        bool kept;
    } const cases[] = {{"Work.ico", true}, {"Sport.ico", true}, {"Ball.ico", true}, {"Garden.ico", false},
                       {"work.ico", false}, {"photo.png", true}, {"Garden.ico.txt", true}};
    for (const Case& c : cases) {
        // Only missing files are written, so Work.ico and Sport.ico keep their pictures.
        if (!FileExists(CategoryIconFolder() + s("/") + s(c.name)))
            WriteFile(CategoryIconFolder() + s("/") + s(c.name), "x");
    }
    RemoveIconsOfNoCategory();
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(CategoryIconFolder() + s("/") + s(c.name)), c.kept) << c.name;
}

TEST(SaveCases, EachCaseIsAcknowledgedAndLeavesTheStoresInStep)
{
    // A fresh environment with the installed data copied in.
    TestEnv env;
    CopyDataTree(env.InstallTree());
    LoadForSaveCases();
    const QString backup = env.Root() + s("/home/events.tssv");
    // The backup is taken before any case, and the last case restores it.
    ASSERT_TRUE(DatabaseCopy::BackupTo(DataEnvironment1().Connection1, backup).Ok());
    const auto icon = [](const char* name) { return TestEnv::BuildShare() + s("/Icons/") + s(name) + s(".ico"); };
    // The cases run in order and build on each other: Garden is made, given a new picture and
    // renamed Office, built-in two is renamed, then both are deleted.
    const QList<std::pair<const char*, std::function<bool()>>> cases = {
        {"new", [&] { return SaveNewCategory(s("Garden"), icon("Home"), s("w"), 1); }},
        {"new picture", [&] { return SaveEditedCategory(s("Garden"), s("Garden"), icon("Star"), s("d"), 2); }},
        {"rename", [] { return SaveEditedCategory(s("Garden"), s("Office"), QString(), s("n"), 45); }},
        {"built-in rename", [] { return SaveEditedCategory(s("Meetings"), s("Appointments"), QString(), s("M"), 1); }},
        {"delete", [] { return DeleteCategory(s("Office")); }},
        {"built-in delete", [] { return DeleteCategory(s("Appointments")); }},
        {"restore", [&] { return RestoreBackup(backup); }},
    };
    for (const auto& [name, save] : cases) {
        SCOPED_TRACE(name);
        // Each routine must report success, and CategoryStoreFaults must then find no store out of
        // step.
        EXPECT_TRUE(save());
        EXPECT_EQ(CategoryStoreFaults(), QStringList());
        for (const MsgBoxScript::Shown& shown : MsgBoxScript::Log())
            EXPECT_TRUE(shown.buttons == 36 || shown.buttons == 64) << shown.text.toStdString();  // no warning
        // Clearing the log keeps each case's message boxes apart.
        MsgBoxScript::Clear();
    }
}

