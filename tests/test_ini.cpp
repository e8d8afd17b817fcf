/*
 * Tests clsINI, which parses bytes into an ordered list of sections and values and writes them
 * back with Serialize. Lookups by name ignore letter case and take the first match, while
 * positions for SectionName and ValueName count from 1. A missing result is a one-NUL string
 * checked with IsAbsent rather than an empty one. A random round trip and a read of each shipped
 * file check that writing and reading again loses nothing.
 */
#include "core/SourceText.h"
#include "core/clsINI.h"
#include "support/TestEnv.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Returned by value so each test works on its own parsed copy.
clsINI parse(const char* text)
{
    clsINI ini;
    ini.Parse(QByteArray(text));
    return ini;
}

}  // namespace

TEST(IniParsing, CommentsAndCutsKeepWhatStandsBeforeTheSemicolon)
{
    // An indented comment line is skipped and text after ";" is cut everywhere. The space before
    // the semicolon stays, so fday reads "M ".
    const clsINI ini = parse("   ; indented comment\r\n[General] ; note\r\nfday=M ; why\r\nkey=a;b\r\n");
    EXPECT_EQ(ini.SectionsCount(), 1);
    EXPECT_EQ(ini.SectionName(1), s("General"));
    EXPECT_EQ(ini.Value(s("General"), s("fday")), s("M "));
    EXPECT_EQ(ini.Value(s("General"), s("key")), s("a"));
}

TEST(IniParsing, MalformedLinesAreSkippedAndBlanksStay)
{
    // Lines before any section, an empty key, a line without "=" and "[]" are all skipped. Values
    // after "[]" stay in " Spaced ", and neither names nor values are trimmed.
    const clsINI ini = parse("top=ignored\r\n[ Spaced ]\r\n=first\r\nno equals\r\n[]\r\nempty=\r\n"
                             "a = b\r\n\tkey=tab\r\n");
    EXPECT_EQ(ini.SectionsCount(), 1);
    EXPECT_FALSE(ini.SectionExists(s("Spaced")));
    EXPECT_TRUE(ini.SectionExists(s(" Spaced ")));
    EXPECT_EQ(ini.ValuesCount(s(" Spaced ")), 3);
    EXPECT_EQ(ini.Value(s(" Spaced "), s("empty")), QString());
    EXPECT_EQ(ini.Value(s(" Spaced "), s("a ")), s(" b"));
    EXPECT_EQ(ini.Value(s(" Spaced "), s("\tkey")), s("tab"));
}

TEST(IniParsing, BomAndLfOnlyLinesAreRead)
{
    // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
    // section name.
    const clsINI ini = parse("\xEF\xBB\xBF[Main]\nLanguage=Russian\n");
    EXPECT_EQ(ini.Value(s("Main"), s("Language")), s("Russian"));
}

TEST(IniLookup, IgnoresLetterCaseIncludingCyrillicAndTakesFirstMatch)
{
    // Both General sections are kept and counted, but lookup stops at the first one, so a key
    // found only in the second reads as absent.
    const clsINI ini = parse("[General]\r\nfday=M\r\n[General]\r\nonlyHere=1\r\n[Раздел]\r\nКлюч=да\r\n");
    EXPECT_EQ(ini.Value(s("GENERAL"), s("FDAY")), s("M"));
    EXPECT_EQ(ini.Value(s("раздел"), s("КЛЮЧ")), s("да"));
    EXPECT_EQ(ini.SectionsCount(), 3);
    EXPECT_TRUE(IsAbsent(ini.Value(s("General"), s("onlyHere"))));
}

TEST(IniLookup, AbsentResultIsOneNulNotEmpty)
{
    const clsINI ini = parse("[A]\r\nk=v\r\n");
    const QString missing = ini.Value(s("A"), s("nope"));
    // The absent value is one NUL character, so it differs from an empty QString yet counts as
    // blank, and NoNul turns it into an empty string.
    EXPECT_EQ(missing.size(), 1);
    EXPECT_EQ(missing.at(0).unicode(), 0);
    EXPECT_NE(missing, QString());
    EXPECT_TRUE(IsBlank(missing));
    EXPECT_EQ(NoNul(missing), QString());
    EXPECT_TRUE(IsAbsent(ini.Value(s("B"), s("k"))));
    // A missing section gives -1 values. Positions 0 and 2 of a one-value section are absent.
    EXPECT_EQ(ini.ValuesCount(s("B")), -1);
    EXPECT_TRUE(IsAbsent(ini.ValueName(s("A"), 0)));
    EXPECT_TRUE(IsAbsent(ini.ValueName(s("A"), 2)));
    EXPECT_EQ(ini.ValueName(s("A"), 1), s("k"));
    EXPECT_TRUE(IsAbsent(ini.SectionName(2)));
}

TEST(IniEditing, RemoveKeepsOrderAndAddRefusesDuplicates)
{
    clsINI ini = parse("[S]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n");
    // B matches b despite the case, and the values after it move up one position in order.
    EXPECT_TRUE(ini.RemoveValue(s("S"), s("B")));
    EXPECT_EQ(ini.ValueName(s("S"), 1), s("a"));
    EXPECT_EQ(ini.ValueName(s("S"), 2), s("c"));
    EXPECT_EQ(ini.ValueName(s("S"), 3), s("d"));
    // The duplicate key is refused without changing the stored value; the next AddValue creates
    // section New on the way.
    EXPECT_FALSE(ini.AddValue(s("s"), s("A"), s("x")));
    EXPECT_EQ(ini.Value(s("S"), s("a")), s("1"));
    EXPECT_TRUE(ini.AddValue(s("New"), s("k"), s("v")));
    EXPECT_FALSE(ini.AddSection(s("NEW")));
    EXPECT_TRUE(ini.RemoveSection(s("new")));
    EXPECT_FALSE(ini.RemoveSection(s("new")));
}

TEST(IniEditing, SetKeepsStoredKeyCaseAndAppendsNewSectionsLast)
{
    clsINI ini = parse("[General]\r\nFday=M\r\n");
    ini.SetValue(s("general"), s("FDAY"), s("S"));
    ini.SetValue(s("Update"), s("auto"), s("1"));
    // The stored spelling Fday is kept. Each section is written with CRLF lines followed by one
    // blank line, and new sections go last.
    EXPECT_EQ(ini.Serialize(), QByteArray("[General]\r\nFday=S\r\n\r\n[Update]\r\nauto=1\r\n\r\n"));
}

TEST(IniWriting, RewriteDropsCommentsAndLinesBeforeTheFirstSection)
{
    const clsINI ini = parse("stray=1\r\n; comment\r\n\r\n[A]\r\nk=v\r\n\r\n\r\n[A]\r\nk=w\r\n");
    // Blank lines between sections collapse to the single one that is written, while duplicate
    // sections survive.
    EXPECT_EQ(ini.Serialize(), QByteArray("[A]\r\nk=v\r\n\r\n[A]\r\nk=w\r\n\r\n"));
}

// Random texts built from the characters that matter to the format.
TEST(IniRoundTrip, ParseWriteParseIsStable)
{
    const QString alphabet = s("ab[]=; \t\r\nÄя1");
    QRandomGenerator random(20261209);
    // The seed is fixed, so a failing text repeats and is printed with the assertion.
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = static_cast<int>(random.bounded(120));
        for (int i = 0; i < length; ++i)
            text += alphabet.at(static_cast<int>(random.bounded(alphabet.size())));
        clsINI first;
        first.Parse(text.toUtf8());
        clsINI second;
        second.Parse(first.Serialize());
        clsINI third;
        third.Parse(second.Serialize());
        // One write and read may normalise the text, but from then on the output must not change,
        // and the first write must keep every section.
        ASSERT_EQ(second.Serialize(), third.Serialize()) << text.toStdString();
        ASSERT_EQ(first.SectionsCount(), second.SectionsCount()) << text.toStdString();
    }
}

// The files the program ships are read by the same reader: a ";" in a value would
// cut the text it shows.
TEST(IniShippedFiles, EveryLineReadsBackWhole)
{
    for (const char* file : {"Language/English.ini", "Language/Russian.ini", "install/System/Own/English.ini",
                             "install/System/Own/Russian.ini", "install/lang.ini", "options.ini.in"}) {
        SCOPED_TRACE(file);
        QByteArray bytes = ReadFile(s(TESSARYN_SOURCE_DATA "/") + s(file));
        ASSERT_FALSE(bytes.isEmpty());
        // The byte order mark is removed here so the first written line compares equal to what the
        // reader gives back.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringList written;
        for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            // Mirrors the reader: blank lines and comment lines are not expected back.
            if (!text.isEmpty() && !text.startsWith(QLatin1Char(';')))
                written.append(text);
        }
        clsINI ini;
        ini.Parse(bytes);
        QStringList read;
        for (int section = 1; section <= ini.SectionsCount(); ++section) {
            const QString name = ini.SectionName(section);
            read.append(QLatin1Char('[') + name + QLatin1Char(']'));
            for (int position = 1; position <= ini.ValuesCount(name); ++position) {
                const QString key = ini.ValueName(name, position);
                read.append(key + QLatin1Char('=') + ini.Value(name, key));
            }
        }
        for (qsizetype i = 0; i < written.size(); ++i)
            ASSERT_EQ(read.value(i).toStdString(), written[i].toStdString());
        EXPECT_EQ(read.size(), written.size());
    }
}
