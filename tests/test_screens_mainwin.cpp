// Pictures of the main window with a few categories and events, with none, and with
// a long title, and of the category editor, in English and in Russian; with the
// check that the main window's captions fit.

#include "test_mainwin_fixture.h"
#include "test_screens.h"

#include "mainwin/frmIconAdd.h"
#include "platform/FileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Each test runs once per language given to INSTANTIATE_TEST_SUITE_P. Language feeds the fixture's
// language choice, and save adds it to the picture's name so the two runs do not overwrite each
// other.
class Screens : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString Language() const override { return s(GetParam()); }

    void save(QWidget& window, const QString& name) const { SaveScreen(window, name + s("-") + Language()); }
};

TEST_P(Screens, MainWindow)
{
    addCategory(s("Work"), "Work");
    addCategory(s("Sport"), "Sport");
    addCategory(s("Travel"), "Travel");
    addEvent(s("Work"), s("Quarterly report"), QDate(2026, 12, 10), s("16:00"));
    addEvent(s("Birthdays"), s("Anna"), QDate(2026, 12, 10));
    addEvent(s("Sport"), s("Swimming"), QDate(2026, 12, 28), s("07:30"));
    addEvent(s("_QM_"), s("Call the garage"), QDate(2026, 12, 3), s("09:00"));
    main().ShowModeless();
    pump(300);

    save(main(), s("mainwin"));

    // What the picture must show, checked where a widget can tell.
    for (int cell = 0; cell < DayCellCount; ++cell) {
        // Each visible day label must show its whole text on one line, measured in the label's own
        // font.
        QLabel* day = main().TextDay[cell];
        if (day->isVisible()) {
            EXPECT_LE(day->fontMetrics().horizontalAdvance(day->text()), day->width()) << cell;
        }
    }
    // The main window's list is expected to hold six entries after the events added above.
    EXPECT_EQ(main().ListView1->count(), 6);
    EXPECT_FALSE(main().Image4->pixmap().isNull());
    CheckCaptionsFit(main(), "mainwin");
}

TEST_P(Screens, MainWindowWithNothingPlanned)
{
    main().ShowModeless();
    pump(300);
    save(main(), s("mainwin-empty"));
    EXPECT_EQ(main().Label1->text(), GetLangText(s("mes240")));
    CheckCaptionsFit(main(), "mainwin-empty");
}

// The long title is cut, and the tooltip carries it whole. Every line ending in an ellipsis has
// its last space-separated piece dropped. All the words left must be whole words of the title,
// which shows that lines break only between words.
TEST_P(Screens, ALongTitleBreaksBetweenWordsAndEndsInAnEllipsis)
{
    const QString title = s("Quarterly report for the supervisory board with appendices, budget tables, "
                            "the annual forecast and Donaudampfschifffahrtsgesellschaftskapitän");
    addEvent(s("_QM_"), title, QDate(2026, 12, 11), s("09:00"));
    main().ShowModeless();
    pump(300);
    save(main(), s("mainwin-longtitle"));
    QLabel* shown = main().Label19;
    EXPECT_TRUE(IsTextCut(shown));
    EXPECT_EQ(shown->toolTip(), title);
    const QStringList words = title.split(QLatin1Char(' '));
    const QStringList lines = FittedLines(shown);
    for (const QString& line : lines) {
        const QString whole = line.endsWith(QChar(0x2026)) ? line.section(QLatin1Char(' '), 0, -2) : line;
        for (const QString& word : whole.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(words.contains(word)) << line.toStdString();
    }
}

TEST_P(Screens, TheNearestEventShowsItsDateAndTimeWhole)
{
    const QString category = s("Meetings of the supervisory board and its committees");
    const QString title = s("Quarterly report with appendices, budget tables, the annual forecast of the board, "
                            "the minutes of the last meeting and the auditors' letter");
    addCategory(category);
    addEvent(category, title, QDate(2026, 12, 12), s("10:49"));
    // The time format with AMPM is expected to show "10:49 AM", joined by a no-break space so the
    // time cannot split across lines.
    process().TimeFormat = s("H:mm AMPM");
    main().ShowModeless();
    // Waits until the label shows the title, because the labels are filled after the window first
    // appears.
    ASSERT_TRUE(PumpUntil([&title] { return main().Label19->text() == title; }));
    // The scale factor from the environment goes into the name, so pictures taken at different
    // scales stay apart.
    save(main(), s("mainwin-nearest-") + qEnvironmentVariable("QT_SCALE_FACTOR", s("1")));
    const QLabel* when = main().Label2;
    EXPECT_TRUE(when->text().endsWith(s("(10:49") + QChar::Nbsp + s("AM)"))) << when->text().toStdString();
    EXPECT_LE(when->fontMetrics().horizontalAdvance(when->text()), when->contentsRect().width());
    for (QLabel* cut : {main().Label1, main().Label19}) {
        // Each label's tooltip is set later than its text, so this waits for the tooltip before
        // comparing. The tooltip must equal the label's text while the text is cut on screen.
        ASSERT_TRUE(PumpUntil([cut] { return !cut->toolTip().isEmpty(); }));
        EXPECT_TRUE(IsTextCut(cut));
        EXPECT_EQ(cut->toolTip(), cut->text());
    }
}

TEST_P(Screens, CategoryEditor)
{
    main();
    frmIconAdd& editor = Forms::Get<frmIconAdd>();
    editor.Text1->setText(s("Garden"));
    // Sets the path that the file dialog opened by Command3_Click returns, so the click picks an
    // icon without user input.
    FileDialog::PushResult(ProgramIcon("Home"));
    editor.Command3_Click();
    editor.Option2->setChecked(true);
    editor.Combo1->setCurrentIndex(4);
    editor.Text2->setText(s("45"));
    editor.show();
    pump(100);
    save(editor, s("categoryeditor-name"));
    // Switches to the second tab, so the second picture shows the repeat options.
    editor.tbsOptions->setCurrentIndex(1);
    pump(100);
    save(editor, s("categoryeditor-repeat"));
    EXPECT_TRUE(editor.Command0->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Languages, Screens, ::testing::Values("English", "Russian"));

}  // namespace
