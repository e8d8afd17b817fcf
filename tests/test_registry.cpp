/*
 * Checks a key/value store kept in a database table, addressed by backslash-separated paths, with
 * names matched regardless of letter case. A path ending in a backslash names a key or its default
 * value, and any other path names a value. Changes join the events connection's transaction, and a
 * failed read is reported as Failed, kept apart from Missing. Data from an earlier file form is
 * taken in once. The autostart value is answered from a desktop entry file and the PDF handler key
 * from an environment variable. The fixture prepares a user environment per test, and R, the
 * program key, prefixes each path.
 */
#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/RegData.h"
#include "core/SourceText.h"
#include "events/EventRecord.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/RegistryStore.h"
#include "support/FailingReads.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class Registry : public ::testing::Test {
protected:
    // Each test gets a freshly prepared user environment from TestEnv.
    void SetUp() override { env.PrepareUser(); }

    static Connection& events() { return DataEnvironment1().Connection1; }
    static QString value(const QString& path)
    {
        QString text;
        return RegRead(path, &text) == ReadResult::Found ? text : s("<none>");
    }

    TestEnv env;
    // R ends in a backslash, so appending a name to it forms a full path; the import test drops
    // that last character with chopped(1).
    const QString R = ProgramKey();
};

}  // namespace

TEST_F(Registry, WriteCreatesTheKeyPathAndReadIgnoresLetterCase)
{
    ASSERT_TRUE(RegWrite(R + s("InAdvance\\12"), s("3")));
    QString value;
    // The all-lowercase hive, key and value names find the value written in mixed case.
    ASSERT_EQ(RegRead(s("hkey_current_user\\software\\KELMARO SOFT\\tessaryn\\inadvance\\12"), &value), ReadResult::Found);
    EXPECT_EQ(value, s("3"));
    // The trailing backslash asks for the key itself, which exists once any value is written under
    // it.
    EXPECT_EQ(RegKeyExists(R + s("InAdvance\\")), ReadResult::Found);
    EXPECT_EQ(RegKeyExists(R + s("InAdvance\\13")), ReadResult::Missing);
    EXPECT_EQ(RegRead(R + s("InAdvance\\13"), &value), ReadResult::Missing);
}

TEST_F(Registry, EmptyValueExistsAndNamesMayHoldAnyCharacterButBackslash)
{
    // Cyrillic letters, quotes, brackets, = ; and % are all allowed in a key name. Only the
    // backslash is excluded, because it separates keys.
    const QString name = s("Праздник \"O'Neil\" [1]=; %");
    // An empty value is still a value, so its path exists.
    ASSERT_TRUE(RegWrite(R + s("Measures\\") + name + s("\\NextType"), QString()));
    EXPECT_EQ(RegKeyExists(R + s("Measures\\") + name + s("\\NextType")), ReadResult::Found);
    // A newline, a backslash and a quote round-trip unchanged, read back through an upper-cased
    // key name and lower-cased value name.
    ASSERT_TRUE(RegWrite(R + s("Measures\\") + name + s("\\NextInterval"), s("line1\nline2\\\"")));
    QString value;
    ASSERT_EQ(RegRead(R + s("measures\\") + name.toUpper() + s("\\nextinterval"), &value), ReadResult::Found);
    EXPECT_EQ(value, s("line1\nline2\\\""));
}

TEST_F(Registry, DeletingAKeyTakesEverythingUnderIt)
{
    EXPECT_TRUE(RegWrite(R + s("Special\\7\\NextType"), s("d")));
    EXPECT_TRUE(RegWrite(R + s("Special\\7\\NextInterval"), s("2")));
    EXPECT_TRUE(RegWrite(R + s("Special\\7\\Deeper\\x"), s("1")));
    EXPECT_TRUE(RegWrite(R + s("Special\\8\\NextType"), s("w")));
    // Special\\70 and Special\\7] start with the same text as Special\\7. The delete below must
    // spare them, because it matches the key whole.
    EXPECT_TRUE(RegWrite(R + s("Special\\70\\NextType"), s("w")));
    EXPECT_TRUE(RegWrite(R + s("Special\\7]"), s("x")));
    EXPECT_TRUE(RegDelete(R + s("special\\7\\")));
    EXPECT_EQ(RegKeyExists(R + s("Special\\70\\NextType")), ReadResult::Found);
    EXPECT_EQ(RegKeyExists(R + s("Special\\7]")), ReadResult::Found);
    EXPECT_EQ(RegKeyExists(R + s("Special\\7\\NextType")), ReadResult::Missing);
    EXPECT_EQ(RegKeyExists(R + s("Special\\7\\Deeper\\x")), ReadResult::Missing);
    EXPECT_EQ(RegKeyExists(R + s("Special\\8\\NextType")), ReadResult::Found);
    // A second delete of the same key finds nothing and returns false.
    EXPECT_FALSE(RegDelete(R + s("Special\\7\\")));
    // Without a trailing backslash the path names a single value, and only that value goes.
    EXPECT_TRUE(RegDelete(R + s("Special\\8\\NextType")));
    EXPECT_EQ(RegKeyExists(R + s("Special\\8\\NextType")), ReadResult::Missing);
}

TEST_F(Registry, ChangesJoinTheTransactionOfTheEventsConnection)
{
    EXPECT_TRUE(RegWrite(R + s("TsSave"), s("old")));
    EXPECT_TRUE(OpenIfClosed(events()));
    ASSERT_TRUE(events().BeginTrans().Ok());
    // Both writes are inside the transaction: visible before the rollback and gone after it. This
    // includes the key InAdvance\\5 that did not exist before.
    EXPECT_TRUE(RegWrite(R + s("TsSave"), s("new")));
    EXPECT_TRUE(RegWrite(R + s("InAdvance\\5"), s("1")));
    EXPECT_EQ(value(R + s("TsSave")), s("new"));
    ASSERT_TRUE(events().RollbackTrans().Ok());
    EXPECT_EQ(value(R + s("TsSave")), s("old"));
    EXPECT_EQ(value(R + s("InAdvance\\5")), s("<none>"));
    ASSERT_TRUE(events().BeginTrans().Ok());
    EXPECT_TRUE(RegDelete(R + s("TsSave")));
    // The commit keeps the delete made inside the transaction.
    ASSERT_TRUE(events().CommitTrans().Ok());
    EXPECT_EQ(value(R + s("TsSave")), s("<none>"));
}

// A read the store cannot answer is neither a value nor its absence: a removal that
// depends on it fails with the change around it, and nothing goes.
TEST_F(Registry, AFailedReadIsToldFromAMissingValueAndRemovesNothing)
{
    // rule[0].path is the first entry of the rule written for event 5; the batch also holds an
    // advance entry for the same event.
    const QList<EntryChange> rule = SpecialEntryChanges(5, s("w"), 2);
    ASSERT_TRUE(WriteEntries(rule + AdvanceEntryChanges(5, 1)).Ok());
    QString text;
    QString type;
    QString interval;
    {
        FailingReads failing(events(), "registry", "value");
        EXPECT_EQ(RegRead(rule[0].path, &text), ReadResult::Failed);
        // Even the read of a key path reports Failed rather than Missing.
        EXPECT_EQ(RegRead(SpecialKeyPath(5), &text), ReadResult::Failed);
        EXPECT_EQ(RegReadRule(SpecialKeyPath(5), &type, &interval), ReadResult::Failed);
        // Adding an advance for event 6 and removing event 5's entries go in one batch. The
        // removal needs a read, so the whole batch fails: event 6 gets nothing and event 5 keeps
        // its rule and advance.
        EXPECT_FALSE(WriteEntries(AdvanceEntryChanges(6, 2) + RemoveEventEntries(5)).Ok());
    }
    EXPECT_EQ(RegReadRule(SpecialKeyPath(5), &type, &interval), ReadResult::Found);
    EXPECT_EQ(interval, s("2"));
    EXPECT_EQ(value(InAdvanceValuePath(5)), s("1"));
    EXPECT_EQ(value(InAdvanceValuePath(6)), s("<none>"));
    EXPECT_EQ(RegReadRule(SpecialKeyPath(6), &type, &interval), ReadResult::Missing);
    EXPECT_EQ(RegKeyExists(SpecialKeyPath(6)), ReadResult::Missing);
}

// An earlier version kept the store in a file; a database of that version has no
// table, and the first use takes the file in once.
TEST_F(Registry, AnEarlierFileIsImportedOnceWithoutTheEntriesOfMissingRows)
{
    // Closes the environment's connection so the database can be opened on its own and changed
    // into the earlier form.
    EndDataEnvironment();
    {
        Connection old;
        ASSERT_TRUE(old.Open(env.UserData() + s("/System/tesryn.db"), s("qk_mirtolven")).Ok());
        // Without the registry table the database looks like one of the earlier version, so the
        // next use triggers the import.
        ASSERT_TRUE(old.Execute(s("DROP TABLE registry")).Ok());
        ASSERT_TRUE(old.Execute(s("INSERT INTO lst_Dates (Step_Name, Step_Date) VALUES ('kept', '2030-01-01')")).Ok());
        QList<QVariantList> id;
        ASSERT_TRUE(old.Query(s("SELECT Step_Numeric FROM lst_Dates"), {}, &id).Ok());
        // The only row has id 1, so the file's entries for event 1 must be kept, and those for 99,
        // which has no row, dropped.
        ASSERT_EQ(id, QList<QVariantList>{{qint64(1)}});
    }
    // A file that cannot be read now (reading the process's own memory from its
    // start fails as a disk's I/O error does) is taken in at a later use, not marked
    // as taken in with nothing.
    ASSERT_TRUE(QFile::link(s("/proc/self/mem"), RegistryFilePath()));
    // The unreadable file yields no value and stays in place, as the link still there shows, to be
    // taken in later.
    EXPECT_EQ(value(R + s("TsSave")), s("<none>"));
    EXPECT_TRUE(QFileInfo(RegistryFilePath()).isSymLink());
    // The link is removed so the real file can be written at the same path.
    ASSERT_TRUE(QFile::remove(RegistryFilePath()));

    // The earlier form: a key line, then its values; texts escaped, names not.
    const QStringList lines = {
        s("Tessaryn registry 1"), s(""),
        s("[%1Special\\1]"), s(""),
        s("[%1Special\\1\\Deeper]"), s("\"NextType\"=\"w\""), s(""),
        s("[%1Special\\1]"), s("\"NextType\"=\"d\""), s("\"NextInterval\"=\"2\""),
        s("[%1Special\\99]"), s("\"NextType\"=\"d\""),
        s("[%1InAdvance]"), s("\"1\"=\"3\""), s("\"99\"=\"1\""), s("garbage \"unterminated"),
        s("[%1Measures\\Work \"A\"]"), s("\"NextType\"=\"line\\n\\\"q\\\"\""), s("@=\"default\""),
        s("[%2]"), s("\"TsSave\"=\"01.02.2030\""),
    };
    // %1 is R and %2 is R without its trailing backslash, the program key's own line. The lines
    // are joined with CRLF.
    const QByteArray file = lines.join(s("\r\n")).arg(R, R.chopped(1)).toUtf8();
    WriteFile(RegistryFilePath(), file);
    // A pending file with its own TsSave is present too. After the import it is gone, and TsSave
    // holds the main file's value.
    WriteFile(RegistryFilePath() + s(".pending"), "[" + R.toUtf8() + "]\r\n\"TsSave\"=\"pending\"\r\n");

    // The two sections for Special\\1 merge: the later section supplies NextType d and
    // NextInterval, and the Deeper subkey keeps its own NextType.
    EXPECT_EQ(value(R + s("Special\\1\\NextType")), s("d"));
    EXPECT_EQ(value(R + s("Special\\1\\NextInterval")), s("2"));
    EXPECT_EQ(value(R + s("Special\\1\\Deeper\\NextType")), s("w"));
    EXPECT_EQ(value(R + s("InAdvance\\1")), s("3"));
    EXPECT_EQ(RegKeyExists(R + s("Special\\99\\")), ReadResult::Missing);
    EXPECT_EQ(RegKeyExists(R + s("InAdvance\\99")), ReadResult::Missing);
    // Escapes in texts are decoded, giving a newline and quotes, while the quotes in the key name
    // are kept as written. The @ line is the key's default value.
    EXPECT_EQ(value(R + s("Measures\\Work \"A\"\\NextType")), s("line\n\"q\""));
    EXPECT_EQ(value(R + s("Measures\\Work \"A\"\\")), s("default"));
    EXPECT_EQ(value(R + s("TsSave")), s("01.02.2030"));
    // Both files are removed, and the main file survives byte for byte as .imported.
    EXPECT_FALSE(FileSystem::Exists(RegistryFilePath()));
    EXPECT_FALSE(FileSystem::Exists(RegistryFilePath() + s(".pending")));
    EXPECT_EQ(ReadFile(RegistryFilePath() + s(".imported")), file);

    // A file that turns up again is not taken in a second time.
    EXPECT_TRUE(RegWrite(R + s("TsSave"), s("later")));
    // After the import, a file written again at the same path is removed without being read, so
    // TsSave keeps "later".
    EndDataEnvironment();
    WriteFile(RegistryFilePath(), file);
    EXPECT_EQ(value(R + s("TsSave")), s("later"));
    EXPECT_FALSE(FileSystem::Exists(RegistryFilePath()));
}

TEST_F(Registry, AutostartValueKeepsADesktopEntryInStep)
{
    EXPECT_EQ(RegKeyExists(AutostartValuePath()), ReadResult::Missing);
    // Writing the value writes a desktop entry whose Exec line is the executable path.
    ASSERT_TRUE(RegWrite(AutostartValuePath(), KnownFolders::ExecutablePath()));
    EXPECT_EQ(RegKeyExists(AutostartValuePath()), ReadResult::Found);
    const QString entry = QString::fromUtf8(ReadFile(AutostartEntryPath()));
    EXPECT_TRUE(entry.startsWith(s("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(s("Exec=") + KnownFolders::ExecutablePath() + s("\n"))) << entry.toStdString();
    // Removing the entry file makes the value read as missing, so its existence follows the file.
    QFile::remove(AutostartEntryPath());
    EXPECT_EQ(RegKeyExists(AutostartValuePath()), ReadResult::Missing);
}

TEST(RegistryStoreTable, DefaultValuesSubKeysAndMalformedPaths)
{
    // A bare store on a new database, without the program environment.
    TestEnv env;
    Connection db;
    ASSERT_TRUE(db.OpenNew(env.Root() + s("/r.db")).Ok());
    ASSERT_TRUE(RegistryStore::CreateTable(db).Ok());
    RegistryStore store(db);
    EXPECT_TRUE(store.Write(s("HKEY_CURRENT_USER\\A\\B\\"), s("default")));
    EXPECT_TRUE(store.Write(s("HKEY_CURRENT_USER\\a\\b\\x"), s("1")));
    EXPECT_TRUE(store.Write(s("HKEY_CURRENT_USER\\A\\C\\D\\y"), s("2")));
    QString value;
    EXPECT_EQ(store.Read(s("HKEY_CURRENT_USER\\A\\B\\"), &value), ReadResult::Found);
    EXPECT_EQ(value, s("default"));
    EXPECT_EQ(store.Read(s("HKEY_CURRENT_USER\\A\\"), &value), ReadResult::Found);
    EXPECT_EQ(value, QString());
    EXPECT_EQ(store.Read(s("HKEY_CURRENT_USER\\A"), &value), ReadResult::Missing);
    // The key written as both B and b is listed once, as B.
    EXPECT_EQ(store.SubKeys(s("HKEY_CURRENT_USER\\A")), (QStringList{s("B"), s("C")}));
    // A path with no backslash, and one with an empty key between two backslashes, are both
    // rejected.
    EXPECT_FALSE(store.Write(s("NoKey"), s("x")));
    EXPECT_FALSE(store.Write(s("HKEY_CURRENT_USER\\\\x"), s("x")));
}

TEST_F(Registry, PdfHandlerKeyAnswersWhetherAViewerIsRegistered)
{
    // The answer for the .pdf key follows TESSARYN_PDF_HANDLER, which is unset again at the end.
    qputenv("TESSARYN_PDF_HANDLER", "1");
    EXPECT_EQ(RegKeyExists(s("HKEY_CLASSES_ROOT\\.pdf\\")), ReadResult::Found);
    qputenv("TESSARYN_PDF_HANDLER", "0");
    EXPECT_EQ(RegKeyExists(s("HKEY_CLASSES_ROOT\\.pdf\\")), ReadResult::Missing);
    qunsetenv("TESSARYN_PDF_HANDLER");
}

TEST(DesktopEntry, ExecPathIsQuotedByTheDesktopEntryRules)
{
    // A plain path stays bare and a space makes it quoted. Inside the quotes, $ is preceded by two
    // backslashes and % is doubled.
    EXPECT_EQ(DesktopExecArgument(s("/usr/bin/tesryn")), s("/usr/bin/tesryn"));
    EXPECT_EQ(DesktopExecArgument(s("/opt/my apps/tesryn")), s("\"/opt/my apps/tesryn\""));
    EXPECT_EQ(DesktopExecArgument(s("/opt/a$b/50%/t")), s("\"/opt/a\\\\$b/50%%/t\""));
}
