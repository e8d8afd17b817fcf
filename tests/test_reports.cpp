// The report wizard: its pages, the page it writes for each kind (byte for byte,
// escaped, UTF-8), and that it leaves the shared recordsets as other windows left them.

#include "test_tools_fixture.h"

#include "core/Formats.h"
#include "tools/ReportHtml.h"
#include "tools/frmReports.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <sys/stat.h>

namespace {

// The fixed start of every report page, up to the title text; the expected pages are compared byte
// for byte, so these pieces must match the writer exactly.
const char* const PageHead = "<html><head><meta charset=\"utf-8\"><title>";
// The table opening is also used to find the run of empty rows that a build with no ticked column
// writes.
const char* const TableStart = "<center><table style='border-collapse:collapse;"
                               "font: 11px Tahoma, \"DejaVu Sans\", sans-serif;border: 1px solid #777777;'>";
// A header cell's opening: one per ticked column, followed by the caption and "</td>".
const char* const Header = "<td style='padding:0 10px;font-weight:bold;border:1px solid #777777;background:#777777;"
                           "color:#FFFFFF;width:200px;height:22px;'>";
// Builds one data cell as the page writes it. Rows alternate from white: the first row is
// "#FFFFFF", the second "#F0F0F0", the third white again. The text goes in as UTF-8 without
// escaping, so callers pass it already escaped.
QByteArray cell(bool white, const QString& text)
{
    return QByteArray("<td style='padding:0 10px;border: 1px solid #777777;background:")
           + (white ? "#FFFFFF" : "#F0F0F0") + ";width:200px;height:20px;'>" + text.toUtf8() + "</td>";
}

class Reports : public ToolsTest {
protected:
    static frmReports& wizard() { return Forms::Get<frmReports>(); }

    // Chooses the kind (0 events, 1 tasks, 2 contacts), goes to the columns and ticks
    // exactly the given ones (all when none are given).
    static void choose(int option, QList<int> ticked = {})
    {
        // Which option is checked before Next decides which kind's columns the second page lists.
        wizard().Option1[option]->setChecked(true);
        wizard().cmdNext->click();
        // The ticks are set after the page change, so they replace the page's own first ticks.
        for (int row = 0; row < wizard().List1->count(); ++row)
            wizard().List1->item(row)->setCheckState(ticked.isEmpty() || ticked.contains(row) ? Qt::Checked
                                                                                                : Qt::Unchecked);
    }

    // Removes any older file first, so a missing file afterwards means this build wrote nothing.
    // It then presses Next on the columns page, waits until the build ends and returns the file's
    // bytes, or an empty array.
    static QByteArray build()
    {
        QFile::remove(ReportFilePath());
        wizard().cmdNext->click();
        // A page is built between the window's events, so the click alone may return before the
        // file exists.
        PumpUntil([] { return !wizard().Building(); });
        return QFile::exists(ReportFilePath()) ? ReadFile(ReportFilePath()) : QByteArray();
    }

    static QStringList cells(const QByteArray& page)
    {
        // The lazy match takes each cell's inner text, header cells included. For a page with
        // three ticked columns, mid(3) skips the three headers and starts at the first row.
        static const QRegularExpression cellPattern(s("<td style='[^']*'>(.*?)</td>"));
        QStringList texts;
        for (const QRegularExpressionMatch& match : cellPattern.globalMatch(QString::fromUtf8(page)))
            texts.append(match.captured(1));
        return texts;
    }
};

TEST_F(Reports, TheWizardOffersEachKindsColumnsWithTheirFirstTicks)
{
    struct Kind {
        int option;
        QList<const char*> captions;  // first and last
        int count;
        QList<int> ticked;
    };
    // For example, events offer 5 columns with the first three ticked, and contacts offer 30 with
    // the first five.
    const QList<Kind> kinds = {{0, {"mes219", "mes181"}, 5, {0, 1, 2}},
                               {1, {"mes61", "mes63"}, 3, {0, 1, 2}},
                               {2, {"mes92", "mes128"}, 30, {0, 1, 2, 3, 4}}};
    main().ShowModeless();
    bool seen = false;
    // The checks run while the wizard is shown. The Escape at the end closes it, which the
    // IsLoaded check after the toolbar click relies on.
    whenShown<frmReports>([&](frmReports& w) {
        seen = true;
        EXPECT_EQ(w.parentWidget(), &main());
        // The wizard's centre must lie within 4 pixels (Manhattan distance) of the main window's
        // centre.
        EXPECT_LE((w.frameGeometry().center() - main().frameGeometry().center()).manhattanLength(), 4);
        EXPECT_EQ(w.windowTitle(), GetLangText(s("mes250")));
        EXPECT_EQ(w.Label1->text(), GetLangText(s("mes250")));
        EXPECT_EQ(w.Label2->text(), GetLangText(s("mes251")));
        EXPECT_EQ(w.Frame1->title(), GetLangText(s("mes252")));
        EXPECT_EQ(w.Label4->text(), GetLangText(s("mes291")) + s(":"));
        const char* const options[] = {"opt1", "opt3", "opt2"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.Option1[i]->text(), GetLangText(s(options[i])));
        EXPECT_TRUE(w.Option1[0]->isChecked());
        EXPECT_TRUE(w.cmdBack->isHidden());
        EXPECT_EQ(w.cmdExit->text(), GetLangText(s("cmd1")));
        for (const Kind& kind : kinds) {
            // Only column 0 is ticked here, so the tick check after Back and Next proves the first
            // ticks come back rather than the user's.
            choose(kind.option, {0});
            ASSERT_EQ(w.List1->count(), kind.count);
            EXPECT_EQ(w.List1->item(0)->text(), GetLangText(s(kind.captions[0])));
            EXPECT_EQ(w.List1->item(kind.count - 1)->text(), GetLangText(s(kind.captions[1])));
            // Back and Next again bring the first ticks back.
            w.cmdBack->click();
            EXPECT_FALSE(w.OnSecondPage());
            w.cmdNext->click();
            EXPECT_TRUE(w.OnSecondPage());
            EXPECT_FALSE(w.cmdBack->isHidden());
            for (int row = 0; row < kind.count; ++row)
                EXPECT_EQ(w.List1->item(row)->checkState() == Qt::Checked, kind.ticked.contains(row))
                    << kind.option << " " << row;
            // Back returns to the first page, so the next kind's choose starts where it expects.
            w.cmdBack->click();
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
    });
    ASSERT_TRUE(main().ToolbarButton(13)->isEnabled());
    clickToolbarButton(13);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(Forms::IsLoaded<frmReports>());
}

TEST_F(Reports, AnEventsPageIsWrittenByteForByteAndEscaped)
{
    // The title holds all five characters that get escaped: & < > ' and " become &amp; &lt; &gt;
    // &#39; &quot;.
    setLanguageText("mes290", s("Report <b>&'\""));
    ASSERT_TRUE(SetOwnText(s("evn1"), s("Дни рождения & <b>")));
    // The category column shows the own text set for evn1 in place of the stored built-in name,
    // escaped like any other text.
    addEvent(process().BuiltInMeasure1, s("Anna's <b>&'\""), QDate(2026, 12, 18), s("16:05"));
    // A NULL time and, after the update below, empty notes both come out as "&nbsp;".
    addEvent(s("_QM_"), s("False"), QDate(2026, 12, 19), QVariant());
    // A stored "9:30 PM" is shown as the long form of 21:30.
    addEvent(s("Квартал"), s("Отчёт"), QDate(2026, 12, 20), s("9:30 PM"));
    ASSERT_TRUE(db().Execute(s("UPDATE lst_Dates SET Step_Notes = ? WHERE Step_Name = 'False'"), {s("")}).Ok());
    ASSERT_TRUE(
        db().Execute(s("UPDATE lst_Dates SET Step_Notes = ? WHERE Step_Name = ?"), {s("a < b"), s("Отчёт")}).Ok());
    choose(0);
    const QByteArray page = build();

    QByteArray expected = QByteArray(PageHead) + "Report &lt;b&gt;&amp;&#39;&quot;</title></head><body>"
                          + "<center><div style='font: bold 12px Tahoma, \"DejaVu Sans\", sans-serif;"
                          + "text-align:center;'>"
                          + "Report &lt;b&gt;&amp;&#39;&quot;: " + GetLangText(s("mnu0")).toUtf8()
                          + "</div></center><br />" + TableStart + "<tr>";
    for (const char* key : {"mes219", "mes220", "mes179", "mes180", "mes181"})
        expected += Header + GetLangText(s(key)).toUtf8() + "</td>";
    expected += "</tr><tr>" + cell(true, s("Дни рождения &amp; &lt;b&gt;"))
                + cell(true, s("Anna&#39;s &lt;b&gt;&amp;&#39;&quot;")) + cell(true, DateText(QDate(2026, 12, 18)))
                + cell(true, LongTimeText(QTime(16, 5))) + cell(true, s("&nbsp;")) + "</tr><tr>"
                + cell(false, s("_QM_")) + cell(false, s("False")) + cell(false, DateText(QDate(2026, 12, 19)))
                + cell(false, s("&nbsp;")) + cell(false, s("&nbsp;")) + "</tr><tr>" + cell(true, s("Квартал"))
                + cell(true, s("Отчёт")) + cell(true, DateText(QDate(2026, 12, 20)))
                + cell(true, LongTimeText(QTime(21, 30))) + cell(true, s("a &lt; b"))
                + "</tr></table></center></body></html>\r\n";
    EXPECT_EQ(page, expected);
    EXPECT_EQ(opened(), QStringList{ReportFilePath()});

    // With no column ticked every row is its two tags; a second build overwrites the
    // file and opens it again.
    for (int row = 0; row < wizard().List1->count(); ++row)
        wizard().List1->item(row)->setCheckState(Qt::Unchecked);
    // With nothing ticked, the header row and the three data rows are each just "<tr></tr>".
    EXPECT_TRUE(build().contains(QByteArray(TableStart) + "<tr></tr><tr></tr><tr></tr><tr></tr></table>"));
    EXPECT_EQ(opened().size(), 2);

    // A report shows every contact field: it is its owner's alone, also written over
    // an older one that others could read.
    WriteFile(ReportFilePath(), "older");
    // The older file is made readable by others. The check that follows needs the rewrite to end
    // at owner read and write only, not to keep this mode.
    ASSERT_EQ(::chmod(QFile::encodeName(ReportFilePath()).constData(), 0644), 0);
    // The wizard stays on its columns page after a build, so one more click writes again.
    wizard().cmdNext->click();
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(ReportFilePath()).constData(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0600u);
    EXPECT_NE(ReadFile(ReportFilePath()), QByteArray("older"));
}

TEST_F(Reports, TasksAndContactsShowTheirFieldsWithEachMappingOnlyWhereItBelongs)
{
    // The arguments are date, text and done flag. true gives "Done", false "Not done", and NULL,
    // an empty text or a NULL date give "&nbsp;". "Birthdays" and "True <i>" stay as plain text.
    addTask(s("2026-12-01"), s("Birthdays"), true);
    addTask(QVariant(), s("True <i>"), false);
    addTask(s("2026-12-03"), s(""), QVariant());
    choose(1);
    EXPECT_EQ(cells(build()).mid(3), (QStringList{DateText(QDate(2026, 12, 1)), s("Birthdays"), s("Done"), s("&nbsp;"),
                                                   s("True &lt;i&gt;"), s("Not done"),
                                                   DateText(QDate(2026, 12, 3)), s("&nbsp;"), s("&nbsp;")}));

    // Every column of the contact record holds its own name; the four that the report
    // never offers must not appear.
    Recordset probe(phones(), s("tbl_Phones"));
    // The columns are read from the table itself, so the expected cells follow its real layout.
    ASSERT_TRUE(probe.Open().Ok());
    QList<QByteArray> names;
    for (const FieldInfo& field : probe.Fields())
        names.append(field.name.toUtf8());
    QList<std::pair<const char*, QVariant>> fields;
    QStringList expected;
    const QStringList hidden = {s("Groupe_Name"), s("Personal_Photo"), s("Home_Mobile_Reserve"), s("Reserve"), s("ID")};
    for (const QByteArray& name : names) {
        const QString field = QString::fromUtf8(name);
        const bool date = field.endsWith(s("Date"));
        // Date columns get 2026-05-0N with N = fields.size() % 9 + 1; a date column reached when
        // three fields are already listed gets 2026-05-04. Personal_Sex stays "True" on the page.
        const QString value = date ? s("2026-05-0%1").arg(fields.size() % 9 + 1)
                              : field == s("Personal_Sex") ? s("True") : s("Иван ") + field;
        // ID is not written, and it is left out of the expected cells with the four never offered.
        if (field != s("ID"))
            fields.append({name.constData(), value});
        if (!hidden.contains(field))
            expected.append(date ? DateText(QDate::fromString(value, Qt::ISODate)) : value);
    }
    addContact(fields);
    // The tasks build left the wizard on its columns page; unloading it lets choose start from the
    // options.
    Forms::Unload<frmReports>();
    choose(2);
    const QStringList shown = cells(build());
    // 60 cells are the 30 headers plus one row of 30 values.
    ASSERT_EQ(shown.size(), 60);
    EXPECT_EQ(shown.mid(30), expected);
}

TEST_F(Reports, AnEmptyTableOrAFailedWriteLeavesNoFileAndOpensNothing)
{
    struct Case {
        bool rows;
        bool writeFails;
        const char* message;
    };
    // With no rows, mes293 is shown. With rows but a write that fails before its rename, mes373 is
    // shown. Either way nothing may be written or opened.
    for (const Case& c : {Case{false, false, "mes293"}, Case{true, true, "mes373"}}) {
        MsgBoxScript::Clear();
        if (c.rows)
            addTask(s("2026-12-01"), s("Call"), false);
        FileSystem::SetAtomicWriteFailsBeforeRename(c.writeFails);
        Forms::Unload<frmReports>();
        choose(1);
        EXPECT_TRUE(build().isEmpty());
        // The failure switch is reset right after the build, so the cases after it write normally.
        FileSystem::SetAtomicWriteFailsBeforeRename(false);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(GetLangText(s(c.message)))) << c.message;
        EXPECT_EQ(MsgBoxScript::Log()[0].buttons, 48);
        EXPECT_FALSE(QFile::exists(ReportFilePath()));
        EXPECT_TRUE(opened().isEmpty());
        // After either message the wizard stays on its columns page.
        EXPECT_TRUE(wizard().OnSecondPage());
    }
}

TEST_F(Reports, TheReportListsEveryRowWhileTheSharedViewKeepsItsFilterSortAndRow)
{
    for (const char* title : {"Delta", "Alpha", "Charlie", "Bravo"})
        addEvent(s("Work"), s(title), QDate(2026, 12, 18));
    addEvent(s("Home"), s("Echo"), QDate(2026, 12, 18));
    Recordset& shared = DataEnvironment1().rsCommand3;
    EXPECT_TRUE(OpenIfClosed(shared));
    // The shared recordset gets its own sort, filter and position. The report must ignore them and
    // leave them exactly as set.
    ASSERT_TRUE(shared.SetSort(s("Step_Name")).Ok());
    ASSERT_TRUE(shared.SetFilter(s("Measure_Name = 'Work'")).Ok());
    ASSERT_TRUE(shared.MoveLast().Ok());
    const qint64 current = shared.CurrentId();
    choose(0, {1});
    // Only the title column is ticked, so one header is skipped. All five titles appear in
    // alphabetical order, not the insertion order, including the Home row the filter hides.
    EXPECT_EQ(cells(build()).mid(1), (QStringList{s("Alpha"), s("Bravo"), s("Charlie"), s("Delta"), s("Echo")}));
    EXPECT_EQ(shared.State(), 1);
    EXPECT_EQ(shared.Filter(), s("Measure_Name = 'Work'"));
    EXPECT_EQ(shared.Sort(), s("Step_Name"));
    // The filter still shows only the four Work rows.
    EXPECT_EQ(shared.RecordCount(), 4);
    EXPECT_EQ(shared.CurrentId(), current);
}

TEST_F(Reports, FortyThousandTasksAreAllOnThePage)
{
    // One transaction around the 40000 inserts keeps the setup short.
    ASSERT_TRUE(tasks().BeginTrans().Ok());
    for (int i = 0; i < 40000; ++i)
        addTask(s("2026-12-01"), QString::number(i), i % 2 == 0);
    ASSERT_TRUE(tasks().CommitTrans().Ok());
    choose(1, {1});
    // A page this long is built between the window's events: Exit drops it unwritten.
    QFile::remove(ReportFilePath());
    wizard().cmdNext->click();
    // Exit may destroy the wizard, so a QPointer is used. The check after the click passes if the
    // wizard is gone or has stopped building.
    const QPointer<frmReports> closed(&wizard());
    ASSERT_TRUE(closed->Building());
    EXPECT_FALSE(closed->cmdNext->isEnabled());
    closed->cmdExit->click();
    EXPECT_TRUE(!closed || !closed->Building());
    // Any queued building step gets its chance to run here, so the checks below prove that no file
    // appears later either.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(ReportFilePath()));
    EXPECT_TRUE(opened().isEmpty());

    choose(1, {1});
    const QByteArray page = build();
    // 40001 rows are the header row plus one row per task.
    EXPECT_EQ(page.count("<tr>"), 40001);
    EXPECT_TRUE(page.contains(cell(true, s("0")) + "</tr><tr>" + cell(false, s("1")) + "</tr>"));
    // Task 39999 sits at an odd row index, so its row is the grey one and closes the table.
    EXPECT_TRUE(page.contains(cell(false, s("39999")) + "</tr></table>"));
    EXPECT_EQ(opened().size(), 1);
}

}  // namespace
