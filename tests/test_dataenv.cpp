/*
 * Tests the shipped databases that the data environment opens from each case's user folder, along
 * with its recordsets, the combo-filling helpers, the open and close state helpers, the per-file
 * passwords, the schema check and the fatal exits on missing or damaged files. DataEnvTest gives
 * every case a prepared user folder and ends the data environment afterwards, so each case's first
 * DataEnvironment1 call works on untouched copies. Helpers build file paths, read schema texts,
 * list combo items and add group rows.
 */
#include "core/SourceText.h"
#include "support/TestEnv.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Options.h"
#include "core/frmProcess.h"
#include "platform/Criteria.h"
#include "platform/MsgBox.h"
#include "platform/SchemaCheck.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Reads the SQL text for one database kind from the schema directory and decodes it as UTF-8, so
// schema("phones") reads phones.sql there.
QString schema(const char* kind)
{
    return QString::fromUtf8(ReadFile(QStringLiteral(TESSARYN_SCHEMA_DIR "/") + s(kind) + s(".sql")));
}

// Collects the item texts in their order, so a whole combo can be compared with one list.
QStringList items(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// Each case has its own folders, a user folder filled from the installed tree and a
// fresh data environment.
class DataEnvTest : public ::testing::Test {
protected:
    void SetUp() override { env.PrepareUser(); }
    // Ending the environment after each case means the next case's DataEnvironment1 call builds a
    // new one against that case's own folder.
    void TearDown() override { EndDataEnvironment(); }

    // Builds a path under the user folder's System directory, so database("tesphn.db") gives <user
    // data>/System/tesphn.db.
    QString database(const char* file) const { return env.UserData() + s("/System/") + s(file); }

    // Adds one group row per name, then closes the recordset so that later checks of State() start
    // from a closed recordset. An ASSERT failure here returns from this helper only, and the
    // streamed name shows which row failed.
    void addGroups(std::initializer_list<const char*> names)
    {
        Recordset& groups = DataEnvironment1().rstbl_Groupes;
        EXPECT_TRUE(OpenIfClosed(groups));
        for (const char* name : names) {
            ASSERT_TRUE(groups.AddNew().Ok());
            ASSERT_TRUE(groups.SetField(s("Groupe_Name"), s(name)).Ok());
            ASSERT_TRUE(groups.Update().Ok()) << name;
        }
        EXPECT_TRUE(CloseIfOpen(groups).Ok());
    }

    TestEnv env;
};

}  // namespace

// The shipped events file lists the system row first and then three built-in categories, read from
// column 1; the other shipped tables start empty.
TEST_F(DataEnvTest, ShippedEventsDatabaseHoldsSystemRowThenTheBuiltInCategories)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    EXPECT_TRUE(OpenIfClosed(categories));
    QStringList icons;
    while (!categories.Eof()) {
        icons.append(categories.Field(1).toString());
        ASSERT_TRUE(categories.MoveNext().Ok());
    }
    EXPECT_EQ(icons, (QStringList{s("System"), s("RES_1"), s("RES_2"), s("RES_3")}));
    EXPECT_TRUE(CloseIfOpen(categories).Ok());
    EXPECT_TRUE(OpenIfClosed(DataEnvironment1().rsCommand2));
    EXPECT_EQ(DataEnvironment1().rsCommand2.RecordCount(), 0);
    EXPECT_TRUE(OpenIfClosed(DataEnvironment1().rstbl_Phones));
    EXPECT_EQ(DataEnvironment1().rstbl_Phones.RecordCount(), 0);
    EXPECT_TRUE(OpenIfClosed(DataEnvironment1().rstbl_Business));
    EXPECT_EQ(DataEnvironment1().rstbl_Business.RecordCount(), 0);
}

// The contact table must keep exactly these 35 names in this order, with indexes 7 and 31,
// Personal_Date and Personal_StatusDate, typed as dates.
TEST_F(DataEnvTest, ContactRecordKeepsItsThirtyFiveColumnsInOrder)
{
    Recordset& phones = DataEnvironment1().rstbl_Phones;
    EXPECT_TRUE(OpenIfClosed(phones));
    const QStringList expected = {
        s("Groupe_Name"),   s("Second_Name"),   s("First_Name"),   s("Third_Name"),       s("Home_Mobile"),
        s("Home_Phone"),    s("Personal_Photo"), s("Personal_Date"), s("Home_Country"),   s("Home_Region"),
        s("Home_City"),     s("Home_Index"),    s("Home_Fax"),     s("Home_Adress"),      s("Home_Mobile_Reserve"),
        s("Inet_ICQ"),      s("Inet_MSN"),      s("Inet_Skype"),   s("Inet_Email"),       s("Inet_Email_2"),
        s("Home_Web"),      s("Work_Place"),    s("Work_Post"),    s("Work_Region"),      s("Work_City"),
        s("Work_Adress"),   s("Work_Phone"),    s("Work_Fax"),     s("Personal_Sex"),     s("Personal_Status"),
        s("Personal_Childrens"), s("Personal_StatusDate"), s("Personal_MEMO"), s("Reserve"), s("ID")};
    QStringList names;
    for (const FieldInfo& field : phones.Fields())
        names.append(field.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(phones.Fields()[7].type, ColumnType::Date);
    EXPECT_EQ(phones.Fields()[31].type, ColumnType::Date);

    ASSERT_TRUE(phones.AddNew().Ok());
    ASSERT_TRUE(phones.SetField(s("First_Name"), s("Ann")).Ok());
    // Index 6 is Personal_Photo, and 256 characters are refused while 255 are stored, which puts
    // its limit at 255.
    ASSERT_TRUE(phones.SetField(6, QString(256, QLatin1Char('p'))).Ok());
    const DbResult tooLong = phones.Update();
    EXPECT_EQ(tooLong.status, DbStatus::Error);
    ASSERT_TRUE(phones.SetField(6, QString(255, QLatin1Char('p'))).Ok());
    ASSERT_TRUE(phones.Update().Ok());
    // Resync rereads the row, so the ID the database assigned, 1 for this first contact, becomes
    // visible; the unset Personal_Date reads back as an invalid variant.
    ASSERT_TRUE(phones.Resync().Ok());
    EXPECT_EQ(phones.Field(s("ID")).toLongLong(), 1);
    EXPECT_FALSE(phones.Field(s("Personal_Date")).isValid());
}

// Uniqueness ignores letter case for both Latin and Cyrillic names, and shipped rows count too:
// "birthdays" and "general" collide with rows already in the files.
TEST_F(DataEnvTest, CategoryAndGroupNamesAreUniqueWhateverTheLetterCase)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    EXPECT_TRUE(OpenIfClosed(categories));
    // A failed update is cancelled so that the next AddNew starts from a clean edit buffer and not
    // from the refused row.
    const auto add = [](Recordset& rs, const char* field, const char* name) {
        EXPECT_TRUE(rs.AddNew().Ok());
        EXPECT_TRUE(rs.SetField(s(field), s(name)).Ok());
        const DbResult result = rs.Update();
        if (!result.Ok())
            rs.CancelUpdate();
        return result.status;
    };
    EXPECT_EQ(add(categories, "Measure_Name", "офис"), DbStatus::Ok);
    EXPECT_EQ(add(categories, "Measure_Name", "ОФИС"), DbStatus::DuplicateKey);
    EXPECT_EQ(add(categories, "Measure_Name", "Work"), DbStatus::Ok);
    EXPECT_EQ(add(categories, "Measure_Name", "work"), DbStatus::DuplicateKey);
    EXPECT_EQ(add(categories, "Measure_Name", "birthdays"), DbStatus::DuplicateKey);
    EXPECT_TRUE(CloseIfOpen(categories).Ok());

    Recordset& groups = DataEnvironment1().rstbl_Groupes;
    EXPECT_TRUE(OpenIfClosed(groups));
    EXPECT_EQ(add(groups, "Groupe_Name", "general"), DbStatus::DuplicateKey);
    EXPECT_EQ(add(groups, "Groupe_Name", "Работа"), DbStatus::Ok);
    EXPECT_EQ(add(groups, "Groupe_Name", "РАБОТА"), DbStatus::DuplicateKey);
    EXPECT_EQ(add(groups, "Groupe_Name", "O'Neil's"), DbStatus::Ok);
    EXPECT_TRUE(CloseIfOpen(groups).Ok());

    // A name with an apostrophe can be found again (and so deleted).
    EXPECT_TRUE(OpenIfClosed(groups));
    // Criteria::Quote keeps the apostrophes inside the literal, and the lower-case search still
    // finds "O'Neil's". After the delete, the shipped group and "Работа" remain, which gives 2.
    ASSERT_TRUE(groups.Find(s("Groupe_Name = ") + Criteria::Quote(s("o'neil's"))).Ok());
    ASSERT_FALSE(groups.Eof());
    ASSERT_TRUE(groups.Delete().Ok());
    ASSERT_TRUE(groups.Resync().Ok());
    EXPECT_EQ(groups.RecordCount(), 2);
}

// FillGroupCombo replaces any old items, puts "All groups" first and the general group second,
// selects index 0 with exactly one change notification, records the general group's name and
// leaves the groups recordset closed.
TEST_F(DataEnvTest, FillGroupComboListsTheGeneralGroupSecond)
{
    addGroups({"Friends", "Work"});
    QComboBox combo;
    combo.addItem(s("left over"));
    int clicks = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&](int index) {
        ++clicks;
        EXPECT_EQ(index, 0);
    });
    FillGroupCombo(&combo);
    EXPECT_EQ(items(combo), (QStringList{s("All groups"), s("General"), s("Friends"), s("Work")}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Forms::Get<frmProcess>().GeneralGroupName, s("General"));
    EXPECT_EQ(DataEnvironment1().rstbl_Groupes.State(), 0);
}

TEST_F(DataEnvTest, FillGroupComboWithoutAGeneralGroupKeepsTheStoredName)
{
    Recordset& groups = DataEnvironment1().rstbl_Groupes;
    EXPECT_TRUE(OpenIfClosed(groups));
    // The fresh recordset sits on the shipped group, its only row, so the general group is deleted
    // before the new names are added.
    ASSERT_TRUE(groups.Delete().Ok());
    EXPECT_TRUE(CloseIfOpen(groups).Ok());
    // Lower-case "general" is accepted now that the shipped row is gone.
    addGroups({"general", "Общая1"});
    Forms::Get<frmProcess>().GeneralGroupName = s("Общая");
    QComboBox combo;
    // Neither added name is treated as the general group: both keep their row order after "All
    // groups", and the stored name stays unchanged.
    FillGroupCombo(&combo);
    EXPECT_EQ(items(combo), (QStringList{s("All groups"), s("general"), s("Общая1")}));
    EXPECT_EQ(Forms::Get<frmProcess>().GeneralGroupName, s("Общая"));
}

// Built-in categories show the frmProcess texts, except that a text set through SetOwnText for
// "evn2" takes precedence over BuiltInMeasure2. User categories such as "Garden", written to field
// 0, follow them.
TEST_F(DataEnvTest, FillEventTypeComboShowsBuiltInCategoriesByTheirOwnTexts)
{
    frmProcess& process = Forms::Get<frmProcess>();
    process.BuiltInMeasure1 = s("Birthdays");
    process.BuiltInMeasure2 = s("Meetings");
    process.BuiltInMeasure3 = s("Holidays");
    ASSERT_TRUE(SetOwnText(s("evn2"), s("Appointments")));
    Recordset& categories = DataEnvironment1().rsCommand1;
    EXPECT_TRUE(OpenIfClosed(categories));
    ASSERT_TRUE(categories.AddNew().Ok());
    ASSERT_TRUE(categories.SetField(0, s("Garden")).Ok());
    ASSERT_TRUE(categories.Update().Ok());
    QComboBox combo;
    int clicks = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++clicks; });
    FillEventTypeCombo(&combo);
    EXPECT_EQ(items(combo), (QStringList{s("System"), s("Birthdays"), s("Appointments"), s("Holidays"), s("Garden")}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(categories.State(), 0);
}

TEST_F(DataEnvTest, StateHelpersActOnlyWhenTheStateMatches)
{
    DataEnvironment& data = DataEnvironment1();
    EXPECT_EQ(data.Connection1.State(), 0);
    // Opening a recordset opens its connection as well, so the connection's state goes from 0 to
    // 1.
    EXPECT_TRUE(OpenIfClosed(data.rsCommand3));
    EXPECT_EQ(data.Connection1.State(), 1);
    ASSERT_TRUE(data.rsCommand3.SetFilter(s("Measure_Name LIKE ") + Criteria::LiteralPrefix(s("Birthdays"))).Ok());
    // A recordset that is already open is left alone, so the filter just set stays in force, with
    // LiteralPrefix producing the quoted text followed by '*'.
    EXPECT_TRUE(OpenIfClosed(data.rsCommand3));
    EXPECT_EQ(data.rsCommand3.Filter(), s("Measure_Name LIKE 'Birthdays*'"));
    // With nothing pending, UpdateIfRecords still reports Ok.
    EXPECT_TRUE(UpdateIfRecords(data.rsCommand3).Ok());

    ASSERT_TRUE(data.rsCommand3.AddNew().Ok());
    ASSERT_TRUE(data.rsCommand3.SetField(s("Measure_Name"), s("Birthdays")).Ok());
    ASSERT_TRUE(data.rsCommand3.SetField(s("Step_Name"), s("Ann")).Ok());
    ASSERT_TRUE(data.rsCommand3.SetField(s("Step_Date"), QDate(2025, 5, 1)).Ok());
    ASSERT_TRUE(data.rsCommand3.SetField(s("Step_Rep"), false).Ok());
    ASSERT_TRUE(data.rsCommand3.Update().Ok());
    ASSERT_TRUE(data.rsCommand3.Resync().Ok());
    EXPECT_EQ(data.rsCommand3.Field(6).toLongLong(), 1);
    ASSERT_TRUE(data.rsCommand3.SetField(s("Step_Name"), s("Ann B.")).Ok());
    // The edit made after Resync is pending until UpdateIfRecords writes it, and afterwards
    // nothing is left pending.
    EXPECT_TRUE(UpdateIfRecords(data.rsCommand3).Ok());
    EXPECT_FALSE(data.rsCommand3.EditPending());

    // The filter another user left is in force until the recordset is closed.
    EXPECT_TRUE(OpenIfClosed(data.rsCommand2));
    EXPECT_EQ(data.rsCommand2.Filter(), QString());
    EXPECT_EQ(data.rsCommand2.Field(s("Step_Name")).toString(), s("Ann B."));
    EXPECT_TRUE(CloseIfOpen(data.rsCommand2).Ok());
    EXPECT_EQ(data.rsCommand3.Filter(), s("Measure_Name LIKE 'Birthdays*'"));
    EXPECT_TRUE(CloseIfOpen(data.rsCommand3).Ok());
    // Closing a recordset that is already closed still reports Ok, and reopening it clears the
    // filter.
    EXPECT_TRUE(CloseIfOpen(data.rsCommand3).Ok());
    EXPECT_TRUE(OpenIfClosed(data.rsCommand3));
    EXPECT_EQ(data.rsCommand3.Filter(), QString());
    // Closing the connection also closes the recordset opened through it.
    EXPECT_TRUE(CloseIfOpen(data.Connection1).Ok());
    EXPECT_EQ(data.rsCommand3.State(), 0);
    EXPECT_EQ(data.Connection1.State(), 0);
}

// Each file opens only with its own password. The phone book refuses the events connection's
// password, and the task file refuses its own password written in upper case, so the match is
// case-sensitive.
TEST_F(DataEnvTest, DatabasesOpenOnlyWithTheirOwnPasswords)
{
    DataEnvironment& data = DataEnvironment1();
    EXPECT_TRUE(data.Connection1.ConnectionString().endsWith(s(";Database Password=qk_mirtolven")));
    EXPECT_TRUE(OpenIfClosed(data.Connection1));
    EXPECT_TRUE(OpenIfClosed(data.Connection2));
    EXPECT_TRUE(OpenIfClosed(data.Connection3));
    Connection other;
    EXPECT_EQ(other.Open(database("tesphn.db"), s("qk_mirtolven")).status, DbStatus::BadPassword);
    EXPECT_EQ(other.Open(database("tesbus.db"), s("QK_LAM")).status, DbStatus::BadPassword);
}

// CheckDatabaseFile accepts each shipped file against its own kind's schema; checking the task
// file against the events schema reports BadPassword.
TEST_F(DataEnvTest, ToolChecksIntegrityAndTheKindsTables)
{
    EXPECT_TRUE(CheckDatabaseFile(database("tesryn.db"), schema("events")).Ok());
    EXPECT_TRUE(CheckDatabaseFile(database("tesphn.db"), schema("phones")).Ok());
    EXPECT_TRUE(CheckDatabaseFile(database("tesbus.db"), schema("tasks")).Ok());
    EXPECT_EQ(CheckDatabaseFile(database("tesbus.db"), schema("events")).status, DbStatus::BadPassword);

    // A table of another shape fails the check.
    Connection connection;
    ASSERT_TRUE(connection.Open(database("tesbus.db"), s("qk_lam")).Ok());
    // One extra column is enough for the table to fail the schema check.
    ASSERT_TRUE(connection.Execute(s("ALTER TABLE tbl_Business ADD COLUMN extra TEXT")).Ok());
    EXPECT_TRUE(connection.Close().Ok());
    EXPECT_FALSE(CheckDatabaseFile(database("tesbus.db"), schema("tasks")).Ok());

    // A file with its pages damaged fails too, and the tool says so by its status.
    QByteArray bytes = ReadFile(database("tesphn.db"));
    // Overwrites every seventh byte from offset 4096 to the end, leaving the first 4096 bytes as
    // they were.
    for (int i = 4096; i < bytes.size(); i += 7)
        bytes[i] = char(0x5a);
    WriteFile(database("tesphn.db"), bytes);
    EXPECT_FALSE(CheckDatabaseFile(database("tesphn.db"), schema("phones")).Ok());
    // Runs the command-line tool's "check" on a file, waits up to 30 seconds and returns its exit
    // code: 0 for the intact events file and nonzero for the damaged phone book.
    const auto run = [](const QString& schemaPath, const QString& file) {
        QProcess tool;
        tool.start(QStringLiteral(TESSARYN_DBTOOL), {s("check"), schemaPath, file});
        tool.waitForFinished(30000);
        return tool.exitCode();
    };
    EXPECT_EQ(run(s(TESSARYN_SCHEMA_DIR "/events.sql"), database("tesryn.db")), 0);
    EXPECT_NE(run(s(TESSARYN_SCHEMA_DIR "/phones.sql"), database("tesphn.db")), 0);
}

TEST_F(DataEnvTest, MissingEventsDatabaseEndsWithMes281)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QFile::remove(database("tesryn.db"));
    // Without the events file, building the data environment itself exits with code 1 and this
    // message.
    EXPECT_EXIT(DataEnvironment1(), ::testing::ExitedWithCode(1), "The events database was not found");
}

TEST_F(DataEnvTest, DamagedPhoneBookEndsWithAMessageNamingTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A 4096-byte file of 'x' stands in for the phone book, so the exit happens when the contacts
    // recordset opens; the dot is escaped because the message is matched as a regular expression.
    WriteFile(database("tesphn.db"), QByteArray(4096, 'x'));
    EXPECT_EXIT(std::ignore = OpenIfClosed(DataEnvironment1().rstbl_Phones), ::testing::ExitedWithCode(1),
                "tesphn\\.db is missing or damaged");
}

TEST_F(DataEnvTest, MissingTaskDatabaseEndsWithAMessageNamingTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Unlike the events file, a missing task file ends the program only when the task recordset
    // opens, not when the environment is built.
    QFile::remove(database("tesbus.db"));
    EXPECT_EXIT(std::ignore = OpenIfClosed(DataEnvironment1().rstbl_Business), ::testing::ExitedWithCode(1),
                "tesbus\\.db is missing or damaged");
}
