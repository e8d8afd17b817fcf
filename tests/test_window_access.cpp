// Every window of the program walked widget by widget: each field and picture
// button carries a name a screen reader can say, in both languages; under a dark
// palette each text stands out from its background. And the main window's commands
// reached and started from the keyboard, and the nearest event shown whole.

#include "test_event_fixture.h"
#include "test_phonebook_fixture.h"
#include "test_screens.h"
#include "vcard_fixtures.h"

#include "core/Colors.h"
#include "core/FittedText.h"
#include "events/frmCaseMsr.h"
#include "events/frmMesSelect.h"
#include "events/frmOptions.h"
#include "events/frmSetSelect.h"
#include "events/frmWindow.h"
#include "mainwin/frmIconAdd.h"
#include "mainwin/frmWeather.h"
#include "phonebook/frmCntAdd.h"
#include "phonebook/frmCntSearch.h"
#include "phonebook/frmCntTable.h"
#include "phonebook/frmGroupes.h"
#include "phonebook/frmPhones.h"
#include "phonebook/frmWAB.h"
#include "platform/AddressBook.h"
#include "tools/frmAbout.h"
#include "tools/frmBackUp.h"
#include "tools/frmBus.h"
#include "tools/frmBusAdd.h"
#include "tools/frmNote.h"
#include "tools/frmNoteGroupes.h"
#include "tools/frmReports.h"
#include "tools/frmSupport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleFactory>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

// Qt's own way to offer a key to the shortcuts first, as a real key press does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace {

// A key pressed and released where the focus is, or on a window without focus.
void press(int key, QWidget* target = QApplication::focusWidget())
{
    ASSERT_NE(target, nullptr);
    if (qt_sendShortcutOverrideEvent(target, 0, key, Qt::NoModifier))
        return;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

struct Window {
    const char* name;
    std::function<QWidget&()> open;
    // A dialog, confirmed with Enter and cancelled with Esc.
    bool dialog = false;
    // Labels whose colours the user or the day states fix.
    QStringList fixedColours = {};
    // Saved as a picture under the dark palette, for a person to look at.
    bool pictured = false;
};

frmMain& mainShown()
{
    Forms::Get<frmMain>().ShowModeless();
    return Forms::Get<frmMain>();
}

const QList<Window>& windows()
{
    static const QList<Window> table = {
        {"main", [] () -> QWidget& { return mainShown(); }, false, {s("TextDay")}, true},
        {"dispatcher", [] () -> QWidget& { return Forms::Get<frmProcess>(); }},
        {"reminder", [] () -> QWidget& { return Forms::Get<frmWindow>(); }, false, {s("Label")}, true},
        {"editor", [] () -> QWidget& { return Forms::Get<frmMesAdd>(); }, true, {}, true},
        {"event chooser", [] () -> QWidget& { return Forms::Get<frmMesSelect>(); }, true},
        {"settings chooser", [] () -> QWidget& { return Forms::Get<frmSetSelect>(); }, true},
        {"anniversary", [] () -> QWidget& { return Forms::Get<frmCaseMsr>(); }, true},
        {"reminder options", [] () -> QWidget& { return Forms::Get<frmOptions>(); }, true, {s("Swatch")}},
        {"planner",
         [] () -> QWidget& {
             mainShown().ListView1->setCurrentRow(0);
             Forms::Get<frmMain>().ListView1_DblClick();
             return Forms::Get<frmOrg>();
         },
         false, {}, true},
        {"category editor", [] () -> QWidget& { return Forms::Get<frmIconAdd>(); }, true},
        {"weather", [] () -> QWidget& { return Forms::Get<frmWeather>(); }, true},
        {"phone book", [] () -> QWidget& { return Forms::Get<frmPhones>(); }, false, {}, true},
        {"card", [] () -> QWidget& { return Forms::Get<frmCntAdd>(); }, true},
        {"search", [] () -> QWidget& { return Forms::Get<frmCntSearch>(); }, true},
        {"columns", [] () -> QWidget& { return Forms::Get<frmCntTable>(); }, true},
        {"contact groups", [] () -> QWidget& { return Forms::Get<frmGroupes>(); }, true},
        {"import",
         [] () -> QWidget& {
             Forms::Get<frmPhones>();
             return Forms::Get<frmWAB>();
         },
         true, {}, true},
        {"about", [] () -> QWidget& { return Forms::Get<frmAbout>(); }, true},
        {"backup", [] () -> QWidget& { return Forms::Get<frmBackUp>(); }, true, {}, true},
        {"reports", [] () -> QWidget& { return Forms::Get<frmReports>(); }, true},
        {"support", [] () -> QWidget& { return Forms::Get<frmSupport>(); }, true},
        {"tasks", [] () -> QWidget& { return Forms::Get<frmBus>(); }},
        {"task settings", [] () -> QWidget& { return Forms::Get<frmBusAdd>(); }, true},
        {"notes", [] () -> QWidget& { return Forms::Get<frmNote>(); }, false, {}, true},
        {"note groups", [] () -> QWidget& { return Forms::Get<frmNoteGroupes>(); }, true},
    };
    return table;
}

// Parts of composite controls (a spin box's line, a list's viewport) are named by
// the control they belong to.
bool insideComposite(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up)
            || qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QCalendarWidget*>(up)
            || qobject_cast<const QTabBar*>(up))
            return true;
    }
    return false;
}

bool needsName(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QSlider*>(widget))
        return true;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->icon().isNull() && button->text().isEmpty()
            && widget->objectName() != QLatin1String("qt_toolbar_ext_button");
    // A picture that takes clicks and the keyboard is a button.
    auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->pixmap().isNull() && label->focusPolicy() != Qt::NoFocus;
}

// What a screen reader says for the control: its own name, or the text of the label
// beside it whose buddy it is.
QString spokenName(const QWidget* widget)
{
    QString name = widget->accessibleName();
    if (name.isEmpty() && widget->parentWidget()) {
        for (auto* label : widget->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() == widget)
                name = label->text();
        }
    }
    name.remove(QChar(0));
    return name.trimmed();
}

// A dark scheme as desktops ship it.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x31, 0x36, 0x3b), base(0x23, 0x26, 0x29), text(0xef, 0xf0, 0xf1);
    for (auto [role, colour] : {std::pair{QPalette::Window, window}, {QPalette::WindowText, text},
                                {QPalette::Base, base}, {QPalette::AlternateBase, window}, {QPalette::Text, text},
                                {QPalette::Button, window}, {QPalette::ButtonText, text},
                                {QPalette::Highlight, QColor(0x3d, 0xae, 0xe9)}, {QPalette::HighlightedText, text},
                                {QPalette::Link, QColor(0x1d, 0x99, 0xf3)}, {QPalette::ToolTipBase, window},
                                {QPalette::ToolTipText, text}, {QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1)}})
        dark.setColor(role, colour);
    return dark;
}

// The colour a widget's text is drawn on: that of the nearest widget up that paints
// its own background.
QColor backgroundOf(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->autoFillBackground() || up->isWindow())
            return up->palette().color(up->backgroundRole());
    }
    return {};
}

class WindowAccess : public PhoneBookTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString Language() const override { return s(GetParam()); }

    void SetUp() override
    {
        PhoneBookTest::SetUp();
        Fixtures::WriteVdir(AddressBook::DefaultSource());
        MsgBoxScript::SetAutomatic(true);
        // As the program's start does.
        process().ApplyLanguage();
    }
    void TearDown() override
    {
        PhoneBookTest::TearDown();
        MsgBoxScript::SetAutomatic(false);
    }
};

TEST_P(WindowAccess, EveryFieldAndPictureButtonHasAName)
{
    for (const Window& window : windows()) {
        QWidget& shown = window.open();
        for (QWidget* widget : shown.findChildren<QWidget*>()) {
            // A control hidden for good (a counter) is never announced.
            if (widget->window() != &shown || widget->isHidden() || insideComposite(widget, &shown)
                || !needsName(widget))
                continue;
            EXPECT_FALSE(spokenName(widget).isEmpty())
                << window.name << ": " << widget->objectName().toStdString() << " "
                << widget->metaObject()->className();
        }
    }
}

TEST_P(WindowAccess, TextsStandOutUnderADarkPalette)
{
    const QPalette before = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(s("Fusion")));
    QApplication::setPalette(darkPalette());
    for (const Window& window : windows()) {
        QWidget& shown = window.open();
        for (QWidget* widget : shown.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const bool text = (label && label->pixmap().isNull() && !label->text().isEmpty())
                || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
                || qobject_cast<const QGroupBox*>(widget);
            const QString name = widget->objectName();
            if (!text || widget->window() != &shown
                || std::any_of(window.fixedColours.begin(), window.fixedColours.end(),
                               [&name](const QString& prefix) { return name.startsWith(prefix); }))
                continue;
            const QColor fore = widget->palette().color(widget->foregroundRole());
            EXPECT_GE(ContrastRatio(fore, backgroundOf(widget)), 4.5)
                << window.name << ": " << name.toStdString() << " " << fore.name().toStdString() << " on "
                << backgroundOf(widget).name().toStdString();
        }
        if (window.pictured) {
            shown.show();
            SaveScreen(shown, s("dark-") + s(window.name).replace(QLatin1Char(' '), QLatin1Char('-')) + s("-")
                                  + Language());
        }
    }
    QApplication::setPalette(before);
}

TEST_P(WindowAccess, EveryDialogIsConfirmedWithEnterAndCancelledWithEsc)
{
    for (const Window& window : windows()) {
        if (!window.dialog)
            continue;
        auto* dialog = qobject_cast<Form*>(&window.open());
        ASSERT_NE(dialog, nullptr) << window.name;
        dialog->show();
        // What OK does is tested with each dialog; here only that Enter reaches it.
        QAbstractButton* confirm = dialog->DefaultButton();
        ASSERT_NE(confirm, nullptr) << window.name;
        QObject::disconnect(confirm, &QAbstractButton::clicked, nullptr, nullptr);
        bool confirmed = false;
        QObject::connect(confirm, &QAbstractButton::clicked, [&confirmed] { confirmed = true; });
        confirm->setEnabled(true);
        if (QWidget* focus = dialog->focusWidget())
            focus->clearFocus();
        press(Qt::Key_Return, dialog);
        EXPECT_TRUE(confirmed) << window.name;

        const QPointer<Form> open(dialog);
        press(Qt::Key_Escape, dialog);
        EXPECT_TRUE(!open || open->IsUnloading() || !open->isVisible()) << window.name;
    }
}

TEST_P(WindowAccess, TheMainWindowsCommandsAreReachedAndStartedByKey)
{
    frmMain& window = mainShown();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(PumpUntil([&window] { return window.isActiveWindow(); }));
    // The toolbar's commands are recorded instead of run.
    const struct {
        int index;
        const char* caption;
        int key;
    } commands[] = {{2, "mnu0", Qt::Key_F2}, {4, "mnu1", Qt::Key_F3},  {6, "mnu2", Qt::Key_F4},
                    {8, "mnu3", Qt::Key_F5}, {11, "mnu5", Qt::Key_F6}, {13, "mnu6", Qt::Key_F7},
                    {15, "mnu7", Qt::Key_F8}, {17, "mnu8", Qt::Key_F9}, {19, "mnu9", Qt::Key_F1}};
    QList<int> started;
    for (const auto& command : commands) {
        QAction* button = window.ToolbarButton(command.index);
        QObject::disconnect(button, &QAction::triggered, nullptr, nullptr);
        QObject::connect(button, &QAction::triggered, [&started, &command] { started.append(command.index); });
    }

    // Tab goes round every control once.
    window.ComboMonth->setFocus();
    QList<QWidget*> order;
    while (!order.contains(QApplication::focusWidget()) && order.size() < 100) {
        order.append(QApplication::focusWidget());
        press(Qt::Key_Tab);
    }
    EXPECT_TRUE(order.contains(window.Label43));
    EXPECT_TRUE(order.contains(window.Weather->Command2));
    EXPECT_TRUE(order.contains(window.ListView1));

    for (const auto& command : commands) {
        QAction* button = window.ToolbarButton(command.index);
        QWidget* shown = window.Toolbar1->widgetForAction(button);
        EXPECT_EQ(button->text(), GetLangText(s(command.caption)));
        EXPECT_TRUE(button->toolTip().contains(QKeySequence(command.key).toString(QKeySequence::NativeText)));
        ASSERT_TRUE(order.contains(shown)) << command.caption;
        for (int key : {Qt::Key_Space, Qt::Key_Return}) {
            shown->setFocus();
            started.clear();
            press(key);
            EXPECT_EQ(started, QList<int>{command.index}) << command.caption << " " << key;
        }
        window.ComboMonth->setFocus();
        started.clear();
        press(command.key);
        EXPECT_EQ(started, QList<int>{command.index}) << command.caption;
    }

    // "Today" brings the calendar back from another year.
    window.ComboYears->setCurrentIndex(3);
    window.Label43->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(window.ComboYears->currentIndex(), 10);

    bool setUp = false;
    whenShown<frmWeather>([&setUp](frmWeather& setup) {
        setUp = true;
        setup.Command2->click();
    });
    window.Weather->Command2->setFocus();
    press(Qt::Key_Space);
    EXPECT_TRUE(setUp);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowAccess, ::testing::Values("English", "Russian"));

}  // namespace
