// Every window of the program walked widget by widget: each field and picture
// button carries a name a screen reader can say, in both languages; under a dark
// palette each text stands out from its background. And the main window's commands
// reached and started from the keyboard, and the nearest event shown whole.

#include "test_event_fixture.h"
#include "test_phonebook_fixture.h"
#include "test_screens.h"
#include "vcard_fixtures.h"

#include "core/Colors.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QSlider>
#include <QStyleFactory>
#include <QTabBar>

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

template <class T>
QWidget& loaded()
{
    return Forms::Get<T>();
}

QWidget& mainShown()
{
    Forms::Get<frmMain>().ShowModeless();
    return Forms::Get<frmMain>();
}

QWidget& planner()
{
    static_cast<frmMain&>(mainShown()).ListView1->setCurrentRow(0);
    Forms::Get<frmMain>().ListView1_DblClick();
    return Forms::Get<frmOrg>();
}

QWidget& import()
{
    Forms::Get<frmPhones>();
    return Forms::Get<frmWAB>();
}

const struct Window {
    const char* name;
    QWidget& (*open)();
    bool dialog = false;  // confirmed with Enter, cancelled with Esc
    const char* fixedColours = "";  // names of labels whose colours the user or the day states fix
    bool pictured = false;  // saved under the dark palette for a person to look at
} windows[] = {
    {"main", mainShown, false, "TextDay", true},
    {"dispatcher", loaded<frmProcess>},
    {"reminder", loaded<frmWindow>, false, "Label", true},
    {"editor", loaded<frmMesAdd>, true, "", true},
    {"event chooser", loaded<frmMesSelect>, true},
    {"settings chooser", loaded<frmSetSelect>, true},
    {"anniversary", loaded<frmCaseMsr>, true},
    {"reminder options", loaded<frmOptions>, true, "Swatch"},
    {"planner", planner, false, "", true},
    {"category editor", loaded<frmIconAdd>, true},
    {"weather", loaded<frmWeather>, true},
    {"phone book", loaded<frmPhones>, false, "", true},
    {"card", loaded<frmCntAdd>, true},
    {"search", loaded<frmCntSearch>, true},
    {"columns", loaded<frmCntTable>, true},
    {"contact groups", loaded<frmGroupes>, true},
    {"import", import, true, "", true},
    {"about", loaded<frmAbout>, true},
    {"backup", loaded<frmBackUp>, true, "", true},
    {"reports", loaded<frmReports>, true},
    {"support", loaded<frmSupport>, true},
    {"tasks", loaded<frmBus>},
    {"task settings", loaded<frmBusAdd>, true},
    {"notes", loaded<frmNote>, false, "", true},
    {"note groups", loaded<frmNoteGroupes>, true},
};

// Fields, lists and picture buttons, apart from the parts of composite controls (a
// spin box's line, a list's viewport) and controls hidden for good (a counter).
bool needsName(const QWidget* widget, const QWidget* window)
{
    if (widget->window() != window || widget->isHidden())
        return false;
    for (const QWidget* up = widget->parentWidget(); up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up)
            || qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QTabBar*>(up))
            return false;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->icon().isNull() && button->text().isEmpty()
            && widget->objectName() != QLatin1String("qt_toolbar_ext_button");
    // A picture that takes clicks and the keyboard is a button.
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return !label->pixmap().isNull() && label->focusPolicy() != Qt::NoFocus;
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QSlider*>(widget);
}

// What a screen reader says: the control's own name, or the text of the label beside
// it whose buddy it is.
QString spokenName(const QWidget* widget)
{
    QString name = widget->accessibleName();
    for (auto* label : widget->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (name.isEmpty() && label->buddy() == widget)
            name = label->text();
    }
    return name.remove(QChar(0)).trimmed();
}

// The colour a widget's text is drawn on: that of the nearest widget up that paints
// its own background.
QColor backgroundOf(const QWidget* widget)
{
    while (!widget->autoFillBackground() && !widget->isWindow())
        widget = widget->parentWidget();
    return widget->palette().color(widget->backgroundRole());
}

class WindowAccess : public PhoneBookTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString Language() const override { return s(GetParam()); }

    void SetUp() override
    {
        PhoneBookTest::SetUp();
        Fixtures::WriteVdir(AddressBook::DefaultSource());
        MsgBoxScript::SetAutomatic(true);
        process().ApplyLanguage();  // as the program's start does
    }
    void TearDown() override
    {
        PhoneBookTest::TearDown();
        MsgBoxScript::SetAutomatic(false);
    }
};

TEST_P(WindowAccess, EveryFieldAndPictureButtonHasAName)
{
    for (const Window& window : windows) {
        QWidget& shown = window.open();
        for (QWidget* widget : shown.findChildren<QWidget*>()) {
            if (needsName(widget, &shown)) {
                EXPECT_FALSE(spokenName(widget).isEmpty()) << window.name << ": " << widget->objectName().toStdString();
            }
        }
    }
}

TEST_P(WindowAccess, TextsStandOutUnderADarkPalette)
{
    const QPalette light = QApplication::palette();
    QPalette dark;  // as a desktop's dark scheme has it
    const QColor back(0x31, 0x36, 0x3b), text(0xef, 0xf0, 0xf1);
    for (auto [role, colour] : {std::pair{QPalette::Window, back}, {QPalette::WindowText, text},
                                {QPalette::Base, QColor(0x23, 0x26, 0x29)}, {QPalette::Text, text},
                                {QPalette::Button, back}, {QPalette::ButtonText, text},
                                {QPalette::Highlight, QColor(0x3d, 0xae, 0xe9)}, {QPalette::HighlightedText, text},
                                {QPalette::Link, QColor(0x1d, 0x99, 0xf3)}})
        dark.setColor(role, colour);
    QApplication::setStyle(QStyleFactory::create(s("Fusion")));
    QApplication::setPalette(dark);
    for (const Window& window : windows) {
        QWidget& shown = window.open();
        for (QWidget* widget : shown.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<const QLabel*>(widget);
            const bool texted = (label && label->pixmap().isNull() && !label->text().isEmpty())
                || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
                || qobject_cast<const QGroupBox*>(widget);
            if (!texted || widget->window() != &shown
                || (*window.fixedColours && widget->objectName().startsWith(s(window.fixedColours))))
                continue;
            EXPECT_GE(ContrastRatio(widget->palette().color(widget->foregroundRole()), backgroundOf(widget)), 4.5)
                << window.name << ": " << widget->objectName().toStdString();
        }
        if (window.pictured) {
            shown.show();
            SaveScreen(shown, s("dark-%1-%2").arg(s(window.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                                  Language()));
        }
    }
    QApplication::setPalette(light);
}

TEST_P(WindowAccess, EveryDialogIsConfirmedWithEnterAndCancelledWithEsc)
{
    for (const Window& window : windows) {
        if (!window.dialog)
            continue;
        auto* dialog = qobject_cast<Form*>(&window.open());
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
    auto& window = static_cast<frmMain&>(mainShown());
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(PumpUntil([&window] { return window.isActiveWindow(); }));
    // The toolbar's commands are recorded instead of run; their names stay the captions.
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
    EXPECT_TRUE(order.contains(window.Label43) && order.contains(window.Weather->Command2));

    for (const auto& command : commands) {
        QAction* button = window.ToolbarButton(command.index);
        QWidget* shown = window.Toolbar1->widgetForAction(button);
        EXPECT_EQ(button->text(), GetLangText(s(command.caption)));
        EXPECT_TRUE(button->toolTip().contains(QKeySequence(command.key).toString(QKeySequence::NativeText)));
        ASSERT_TRUE(order.contains(shown)) << command.caption;
        shown->setFocus();
        press(Qt::Key_Return);
        window.ComboMonth->setFocus();
        press(command.key);
        EXPECT_EQ(started, QList<int>({command.index, command.index})) << command.caption;
        started.clear();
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
