/*
 * Builds the group manager's window and keeps its two halves in step: creating a group from a
 * typed name, or removing one picked from a list. BuildGroupManager creates every control into a
 * GroupManagerControls struct at the positions a GroupManagerLayout gives, so it must run before
 * any other function here, since they all dereference those pointers. ApplyGroupManagerTexts then
 * fills in the language texts. ShowCreateHalf and ShowDeleteHalf enable one half and disable the
 * other, the delete half deferring to ShowDeletable for whether the list has anything to remove.
 */
#include "GroupManager.h"

#include "Fatal.h"
#include "Options.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Passes the four fields of one layout box to MakeControl, so each control is placed from a single
// layout entry.
template <class T>
T* place(QWidget* parent, const char* name, const TwipsBox& at)
{
    return MakeControl<T>(parent, name, at.left, at.top, at.width, at.height);
}

// Language keys are plain ASCII literals; they reach GetLangText as a QString through Latin-1.
QString text(const char* key) { return GetLangText(QString::fromLatin1(key)); }

}  // namespace

void BuildGroupManager(Form& form, GroupManagerControls& c, const GroupManagerLayout& at)
{
    form.setFixedSize(Px(at.width), Px(at.height));
    c.tbsOptions = place<QTabWidget>(&form, "tbsOptions", at.tabs);
    // The page gets no parent here because addTab takes it over; its tab text stays empty until
    // ApplyGroupManagerTexts sets tab 0.
    c.picOptions = new QWidget;
    c.picOptions->setObjectName(QString::fromLatin1(at.page));
    c.tbsOptions->addTab(c.picOptions, QString());
    c.Frame1 = place<QGroupBox>(c.picOptions, "Frame1", at.frame);
    c.Option1 = place<QRadioButton>(c.Frame1, "Option1", at.option1);
    c.Label2 = place<QLabel>(c.Frame1, "Label2", at.label2);
    c.Text1Name = place<QLineEdit>(c.Frame1, "Text1Name", at.name);
    c.Command2 = place<QPushButton>(c.Frame1, "Command2", at.create);
    c.Option2 = place<QRadioButton>(c.Frame1, "Option2", at.option2);
    c.Label1 = place<QLabel>(c.Frame1, "Label1", at.label1);
    c.Combo1 = place<QComboBox>(c.Frame1, "Combo1", at.list);
    c.Command1 = place<QPushButton>(c.Frame1, "Command1", at.remove);
    c.Command0 = place<QPushButton>(&form, "Command0", at.exit);
    // Each label's mnemonic moves the focus to the field it describes.
    c.Label2->setBuddy(c.Text1Name);
    c.Label1->setBuddy(c.Combo1);
    // The form is the connection's context, so the lambda stops being called once the form is
    // destroyed.
    QObject::connect(c.Command0, &QPushButton::clicked, &form, [window = &form] { Forms::Unload(window); });
    form.SetCancelButton(c.Command0);
    form.SetDefaultButton(c.Command2);
}

void ApplyGroupManagerTexts(Form& form, const GroupManagerControls& c, const char* tabKey)
{
    form.setWindowTitle(text("mes146"));
    // Tab 0 is the only page BuildGroupManager adds; the caller chooses its key.
    c.tbsOptions->setTabText(0, text(tabKey));
    c.Frame1->setTitle(text("mes148"));
    c.Option1->setText(text("opt9"));
    c.Label2->setText(text("mes149"));
    c.Command2->setText(text("cmd12"));
    c.Option2->setText(text("opt10"));
    c.Label1->setText(text("mes150"));
    c.Command1->setText(text("cmd6"));
    c.Command0->setText(text("cmd1"));
}

void ShowCreateHalf(const GroupManagerControls& c)
{
    c.Label2->setEnabled(true);
    c.Text1Name->setEnabled(true);
    // Create stays disabled while the name is empty, e.g. "" gives false, "A" gives true.
    c.Command2->setEnabled(!c.Text1Name->text().isEmpty());
    c.Label1->setEnabled(false);
    c.Combo1->setEnabled(false);
    c.Command1->setEnabled(false);
}

void ShowDeleteHalf(const GroupManagerControls& c)
{
    c.Label2->setEnabled(false);
    c.Text1Name->setEnabled(false);
    c.Command2->setEnabled(false);
    c.Label1->setEnabled(true);
    ShowDeletable(c);
}

void ShowDeletable(const GroupManagerControls& c)
{
    // With an empty list both the list and Remove are disabled and no index is set; otherwise the
    // first entry is selected.
    const bool any = c.Combo1->count() > 0;
    c.Combo1->setEnabled(any);
    c.Command1->setEnabled(any);
    if (any)
        c.Combo1->setCurrentIndex(0);
}

// Returns MsgBox's result for the caller to compare against the buttons it asked for.
int GroupManagerMessage(const char* key, int buttons) { return MsgBox(text(key), buttons, ProductName()); }
