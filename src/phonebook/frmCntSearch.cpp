/*
 * Searches the phone book's contacts. The chosen column entry and the typed text become a filter
 * on the contacts recordset, and the phone book's filter label then describes that search; Reset
 * puts back the filter that shows every contact. The dialog watches the whole application's input
 * through its own event filter. It swallows input aimed at its own window while one of the dialogs
 * in PhoneBookDialogs is visible, and the OK and Reset handlers check the same rule before they
 * touch the filter.
 */
#include "frmCntSearch.h"

#include "ContactRecord.h"
#include "core/SourceText.h"
#include "frmPhones.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The windows that stand over the phone book while they are open.
const char* const PhoneBookDialogs[] = {"frmCntAdd", "frmGroupes", "frmCntTable", "frmWAB"};

// Column entries: the entry's caption and the description of its search.
const char* const ColumnKeys[] = {"mes92", "mes93", "mes96"};
// Indexed by the same entry number as ColumnKeys, so the two lists must keep the same order and
// length.
const char* const DescriptionKeys[] = {"mes136", "mes137", "mes138"};

// The event types treated as user input; every other event goes on to Form::eventFilter unchanged.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

}  // namespace

frmCntSearch::frmCntSearch()
    : Form(s("frmCntSearch"), DialogWindow)
{
    setFixedSize(Px(5400), Px(2400));
    Frame1 = MakeControl<QGroupBox>(this, "Frame1", 120, 120, 5160, 1560);
    Label1 = MakeControl<QLabel>(Frame1, "Label1", 180, 345, 1800, 255);
    Combo1 = MakeControl<QComboBox>(Frame1, "Combo1", 2040, 300, 2940, 330);
    Label2 = MakeControl<QLabel>(Frame1, "Label2", 180, 780, 4800, 255);
    Text1 = MakeControl<QLineEdit>(Frame1, "Text1", 180, 1050, 4800, 330);
    Label1->setBuddy(Combo1);
    Label2->setBuddy(Text1);
    cmdOK = MakeControl<QPushButton>(this, "cmdOK", 390, 1860, 1560, 375);
    CmdReset = MakeControl<QPushButton>(this, "CmdReset", 2055, 1860, 1560, 375);
    cmdCancel = MakeControl<QPushButton>(this, "cmdCancel", 3720, 1860, 1560, 375);
    // OK starts disabled because the box starts empty; Text1_Change then keeps it enabled only
    // while the box holds text.
    cmdOK->setEnabled(false);
    connect(Text1, &QLineEdit::textChanged, this, &frmCntSearch::Text1_Change);
    // Return still reaches the box while OK is disabled, so the empty case is checked here a
    // second time.
    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        if (!Text1->text().isEmpty())
            cmdOK_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmCntSearch::cmdOK_Click);
    connect(CmdReset, &QPushButton::clicked, this, &frmCntSearch::CmdReset_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Forms::Unload(this); });
    SetCancelButton(cmdCancel);
    SetDefaultButton(cmdOK);
    // Filtering at the application lets eventFilter see input meant for any child widget of this
    // window before that widget does.
    qApp->installEventFilter(this);
}

frmCntSearch::~frmCntSearch() = default;

void frmCntSearch::Form_Load()
{
    SetFormIcon(this, s("RES_0"), true);
    ApplyLanguage();
}

void frmCntSearch::ApplyLanguage()
{
    setWindowTitle(GetLangText(s("mes132")));
    Frame1->setTitle(GetLangText(s("mes133")) + s(":"));
    Label1->setText(GetLangText(s("mes135")) + s(":"));
    Label2->setText(GetLangText(s("mes134")) + s(":"));
    cmdOK->setText(GetLangText(s("cmd10")));
    CmdReset->setText(GetLangText(s("cmd11")));
    cmdCancel->setText(GetLangText(s("cmd2")));
    // Refilling the entries drops the selection, which Form_Activate sets back to the first entry
    // on each activation.
    Combo1->clear();
    for (const char* key : ColumnKeys)
        Combo1->addItem(GetLangText(s(key)));
}

void frmCntSearch::Form_Activate()
{
    Combo1->setCurrentIndex(0);
    Text1->setFocus();
}

bool frmCntSearch::TakesInput()
{
    // A dialog that is loaded but hidden does not block; only a visible one whose object name is
    // in the list does.
    for (const Form* form : Forms::Loaded()) {
        for (const char* name : PhoneBookDialogs) {
            if (form->isVisible() && form->objectName() == QLatin1String(name))
                return false;
        }
    }
    return true;
}

bool frmCntSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Only input events whose target widget lies in this dialog's window are stopped; returning
    // true keeps them from reaching it.
    if (isInput(event->type()) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this
        && !TakesInput())
        return true;
    return Form::eventFilter(watched, event);
}

void frmCntSearch::Text1_Change() { cmdOK->setEnabled(!Text1->text().isEmpty()); }

void frmCntSearch::cmdOK_Click()
{
    frmPhones* phones = Forms::Find<frmPhones>();
    if (!TakesInput() || !phones)
        return;
    // An empty combo reports -1, which falls back to the first column, so DescriptionKeys is not
    // indexed below zero.
    const int column = std::max(Combo1->currentIndex(), 0);
    const QString text = Text1->text();
    // When the filter is refused, clearing the text disables OK again through Text1_Change, and
    // the phone book's label keeps its earlier description.
    if (!DataEnvironment1().rstbl_Phones.SetFilter(SearchFilter(column, text)).Ok()) {
        MsgBox(GetLangText(s("mes139")), vbExclamation, ProductName());
        Text1->clear();
        Text1->setFocus();
        return;
    }
    // For example, the second entry and the text Ann give the language text of mes137 followed by
    // : 'Ann'.
    phones->LabelFilter->setText(GetLangText(s(DescriptionKeys[column])) + s(": '") + text + s("'"));
}

void frmCntSearch::CmdReset_Click()
{
    frmPhones* phones = Forms::Find<frmPhones>();
    if (!TakesInput() || !phones)
        return;
    // A fixed filter, and edits are stored as they are made: it has nothing to fail on.
    std::ignore = DataEnvironment1().rstbl_Phones.SetFilter(AllContactsFilter());
    phones->LabelFilter->clear();
    Text1->clear();
}
