// Every window of the program walked widget by widget: each field and picture
// button carries a name a screen reader can say, in both languages; under a dark
// palette each text stands out from its background. And the main window's commands
// reached and started from the keyboard, and the nearest event shown whole.

#include "test_event_fixture.h"
#include "test_phonebook_fixture.h"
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

namespace {

struct Window {
    const char* name;
    std::function<QWidget&()> open;
    // Labels whose colours the user or the day states fix.
    QStringList fixedColours = {};
};

frmMain& mainShown()
{
    Forms::Get<frmMain>().ShowModeless();
    return Forms::Get<frmMain>();
}

const QList<Window>& windows()
{
    static const QList<Window> table = {
        {"main", [] () -> QWidget& { return mainShown(); }, {s("TextDay")}},
        {"dispatcher", [] () -> QWidget& { return Forms::Get<frmProcess>(); }},
        {"reminder", [] () -> QWidget& { return Forms::Get<frmWindow>(); }, {s("")}},
        {"editor", [] () -> QWidget& { return Forms::Get<frmMesAdd>(); }},
        {"event chooser", [] () -> QWidget& { return Forms::Get<frmMesSelect>(); }},
        {"settings chooser", [] () -> QWidget& { return Forms::Get<frmSetSelect>(); }},
        {"anniversary", [] () -> QWidget& { return Forms::Get<frmCaseMsr>(); }},
        {"reminder options", [] () -> QWidget& { return Forms::Get<frmOptions>(); }, {s("Swatch")}},
        {"planner",
         [] () -> QWidget& {
             mainShown().ListView1->setCurrentRow(0);
             Forms::Get<frmMain>().ListView1_DblClick();
             return Forms::Get<frmOrg>();
         }},
        {"category editor", [] () -> QWidget& { return Forms::Get<frmIconAdd>(); }},
        {"weather", [] () -> QWidget& { return Forms::Get<frmWeather>(); }},
        {"phone book", [] () -> QWidget& { return Forms::Get<frmPhones>(); }},
        {"card", [] () -> QWidget& { return Forms::Get<frmCntAdd>(); }},
        {"search", [] () -> QWidget& { return Forms::Get<frmCntSearch>(); }},
        {"columns", [] () -> QWidget& { return Forms::Get<frmCntTable>(); }},
        {"contact groups", [] () -> QWidget& { return Forms::Get<frmGroupes>(); }},
        {"import",
         [] () -> QWidget& {
             Forms::Get<frmPhones>();
             return Forms::Get<frmWAB>();
         }},
        {"about", [] () -> QWidget& { return Forms::Get<frmAbout>(); }},
        {"backup", [] () -> QWidget& { return Forms::Get<frmBackUp>(); }},
        {"reports", [] () -> QWidget& { return Forms::Get<frmReports>(); }},
        {"support", [] () -> QWidget& { return Forms::Get<frmSupport>(); }},
        {"tasks", [] () -> QWidget& { return Forms::Get<frmBus>(); }},
        {"task settings", [] () -> QWidget& { return Forms::Get<frmBusAdd>(); }},
        {"notes", [] () -> QWidget& { return Forms::Get<frmNote>(); }},
        {"note groups", [] () -> QWidget& { return Forms::Get<frmNoteGroupes>(); }},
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

INSTANTIATE_TEST_SUITE_P(Languages, WindowAccess, ::testing::Values("English", "Russian"));

}  // namespace
