/*
 * Manages the contact groups. One half of the dialog creates a group from the typed name, the
 * other deletes the group picked in the list, and the two option buttons switch between the
 * halves. Each edit opens the groups recordset only if it is closed, makes its one change and
 * closes the recordset again; afterwards the list is rebuilt from FillGroupCombo minus its first
 * two entries. Names that ProperCase turns into a reserved name, or that equal the process form's
 * general group name, are wiped from the box as they are typed. On unload the phone book's group
 * combo is filled again so it shows the changes.
 */
#include "frmGroupes.h"

#include "ContactRecord.h"
#include "core/SourceText.h"
#include "frmPhones.h"
#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/cTabStripPane.h"
#include "core/frmProcess.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

Recordset& groups() { return DataEnvironment1().rstbl_Groupes; }

// The positions BuildGroupManager gives this dialog's controls on the page named picOptions0.
const GroupManagerLayout Layout{.page = "picOptions0",
                                .width = 5820,
                                .height = 4440,
                                .tabs = {120, 120, 5580, 3660},
                                .frame = {120, 120, 5220, 2940},
                                .option1 = {180, 300, 4860, 300},
                                .label2 = {480, 690, 4560, 255},
                                .name = {480, 960, 3180, 330},
                                .create = {3780, 937, 1260, 375},
                                .option2 = {180, 1530, 4860, 300},
                                .label1 = {480, 1920, 4560, 255},
                                .list = {480, 2190, 3180, 330},
                                .remove = {3780, 2167, 1260, 375},
                                .exit = {4485, 3900, 1215, 375}};

}  // namespace

// Upper-cases the first character and each one after whitespace and lower-cases the rest, so
// "gEnERAL  x" becomes "General  X".
QString ProperCase(const QString& text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return result;
}

frmGroupes::frmGroupes()
    : Form(s("frmGroupes"), DialogWindow)
{
    BuildGroupManager(*this, *this, Layout);
    Command1->setEnabled(false);
    OnOptionClick(Option1, this, [this] { Option1_Click(); });
    OnOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Text1Name, &QLineEdit::textChanged, this, &frmGroupes::Text1Name_Change);
    connect(Command2, &QPushButton::clicked, this, &frmGroupes::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmGroupes::Command1_Click);
}

frmGroupes::~frmGroupes() = default;

void frmGroupes::Form_Load()
{
    TabPane = std::make_unique<cTabStripPane>(tbsOptions);
    SetFormIcon(this, s("RES_0"), true);
    fillList();
    ApplyLanguage();
    Option1->setChecked(true);
}

void frmGroupes::ApplyLanguage() { ApplyGroupManagerTexts(*this, *this, "mes147"); }

void frmGroupes::Form_Unload()
{
    if (frmPhones* phones = Forms::Find<frmPhones>()) {
        FillGroupCombo(phones->Combo1);
        // Processes pending events so the phone book takes in its refilled combo before this
        // dialog goes away.
        Forms::DoEvents();
    }
}

void frmGroupes::fillList()
{
    FillGroupCombo(Combo1);
    // Blocks the combo's signals for the removals and the cleared selection, so no handler reacts
    // to those passing changes.
    const QSignalBlocker blocker(Combo1);
    // Index 1 goes before index 0: removing 0 first would shift the third entry into place 1 and
    // remove that one instead.
    Combo1->removeItem(1);
    Combo1->removeItem(0);
    Combo1->setCurrentIndex(-1);
}

void frmGroupes::Option1_Click()
{
    ShowCreateHalf(*this);
    // Runs the name rule again so the create button matches the box now that Option1 is ticked.
    Text1Name_Change();
}

void frmGroupes::Option2_Click() { ShowDeleteHalf(*this); }

void frmGroupes::Text1Name_Change()
{
    const QString name = Text1Name->text();
    const QString proper = ProperCase(name);
    // The three fixed names match in any letter case through ProperCase; the process form's
    // general group name matches only exactly as typed.
    if (proper == QLatin1String("System") || proper == s("Общая") || proper == QLatin1String("General")
        || name == Forms::Get<frmProcess>().GeneralGroupName) {
        // Emptying the box is a change of its own, which runs the rule again.
        Text1Name->clear();
        return;
    }
    // While Option2 is ticked, create stays disabled whatever the box holds.
    Command2->setEnabled(Option1->isChecked() && !name.isEmpty());
}

void frmGroupes::Command2_Click()
{
    if (Text1Name->text().isEmpty())
        return;
    Recordset& rs = groups();
    if (!OpenIfClosed(rs))
        return;
    // Each step runs only if the one before it succeeded; any failure cancels the pending new row
    // before the table is closed.
    DbResult result = rs.AddNew();
    if (result.Ok())
        result = rs.SetField(0, Text1Name->text());
    if (result.Ok())
        result = rs.Update();
    if (!result.Ok())
        rs.CancelUpdate();
    std::ignore = CloseIfOpen(rs);  // its edit was stored or cancelled above
    if (!result.Ok()) {
        // A duplicate key means the name is already taken. Other failures get the general message
        // with the database's description, unless ReportedBusy returns true for them.
        if (result.status == DbStatus::DuplicateKey)
            GroupManagerMessage("mes155", 48);
        else if (!ReportedBusy(rs.ActiveConnection(), result))
            MsgBox(GetLangText(s("mes65")) + s(" ") + result.Description(), vbExclamation, ProductName());
        return;
    }
    fillList();
    // The message box runs its own event loop, in which the dialog can be destroyed; the pointer
    // is then null and the box is not touched.
    QPointer<frmGroupes> self(this);
    GroupManagerMessage("mes153", 64);
    if (self)
        Text1Name->clear();
}

void frmGroupes::Command1_Click()
{
    // Reached when fillList left no group to delete.
    if (Combo1->count() == 0) {
        GroupManagerMessage("mes151", 48);
        return;
    }
    const QString name = Combo1->currentText();
    QPointer<frmGroupes> self(this);
    const int answer = MsgBox(GetLangText(s("mes152")) + s(" \"") + name + s("\" ?"), vbYesNo | vbQuestion,
                              ProductName());
    if (!self)
        return;
    // A No answer goes straight to the grid resync at the end; the early returns on a failed open
    // or a destroyed dialog skip that resync as well.
    if (answer == vbYes) {
        // The search starts from the first row, whoever had the table open before.
        Recordset& rs = groups();
        if (!OpenIfClosed(rs))
            return;
        DbResult result = rs.MoveFirst();
        if (result.Ok())
            result = rs.Find(GroupFilter(name));
        // A successful Find that ends at Eof means no row matched: nothing is deleted and no
        // message is shown, but the list is still rebuilt.
        const bool found = result.Ok() && !rs.Eof();
        if (found)
            result = rs.Delete();
        std::ignore = CloseIfOpen(rs);  // the manager leaves no edit pending
        if (!result.Ok()) {
            LogDbFailure(s("contact groups"), result);
            if (!ReportedBusy(rs.ActiveConnection(), result))
                GroupManagerMessage("mes342", 48);
        } else if (found) {
            GroupManagerMessage("mes154", 64);
        }
        // The message boxes above can also outlive the dialog, so the dialog is checked again
        // before its controls are touched.
        if (!self)
            return;
        fillList();
        ShowDeletable(*this);
    }
    // Deleting a group changes no contact: a grid that could not read them again
    // still shows what the file holds.
    std::ignore = DataEnvironment1().rstbl_Phones.Resync();
}
