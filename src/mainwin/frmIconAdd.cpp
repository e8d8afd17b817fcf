/*
 * A dialog, shown modally by ShowNew, for adding or editing an event category. The first tab takes
 * the name and a picture file; the second takes whether and how often the category repeats.
 * Command0 is the OK for a new category and Command2, in the same place, the OK for an edit.
 * EditCategory swaps them and fills the name and picture, while SetRepeatPickers sets the repeat
 * tab. Every name change passes through Text1_Change, which strips refused characters and reserved
 * names. updateOkButtons then keeps OK enabled only for a usable name and picture. The caller
 * reads the result through EnteredName, GetRepeatCode and PicturePath.
 */
#include "frmIconAdd.h"

#include "CategoryNames.h"
#include "MeasureRecord.h"
#include "core/Fatal.h"
#include "core/FittedText.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "core/WindowHelpers.h"
#include "core/cTabStripPane.h"
#include "core/frmProcess.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Edge, in pixels, of the picture preview drawn in Image1.
constexpr int PreviewSize = 48;

}  // namespace

frmIconAdd::frmIconAdd()
    : Form(s("frmIconAdd"), DialogWindow)
{
    setFixedSize(Px(5220), Px(4080));
    tbsOptions = MakeControl<QTabWidget>(this, "tbsOptions", 120, 120, 4980, 3300);
    // Page 0 holds the name and picture, page 1 the repeat settings.
    for (int i = 0; i < 2; ++i) {
        picOptions[i] = new QWidget(tbsOptions);
        picOptions[i]->setObjectName(QStringLiteral("picOptions%1").arg(i));
        tbsOptions->addTab(picOptions[i], QString());
    }
    buildNamePage(picOptions[0]);
    buildRepeatPage(picOptions[1]);

    Command0 = MakeControl<QPushButton>(this, "Command0", 2520, 3540, 1215, 375);
    // Command2 lies exactly on Command0 and starts hidden; only EditCategory swaps them, so one OK
    // is visible at a time.
    Command2 = MakeControl<QPushButton>(this, "Command2", 2520, 3540, 1215, 375);
    Command1 = MakeControl<QPushButton>(this, "Command1", 3840, 3540, 1215, 375);
    Command0->setText(s("OK"));
    Command2->setText(s("OK"));
    // The new-category OK stays disabled until updateOkButtons finds a name and a picture.
    Command0->setEnabled(false);
    Command2->hide();
    connect(Command0, &QPushButton::clicked, this, &frmIconAdd::Command0_Click);
    connect(Command2, &QPushButton::clicked, this, &frmIconAdd::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmIconAdd::Command1_Click);
    SetCancelButton(Command1);
    SetDefaultButton(Command0);
}

frmIconAdd::~frmIconAdd() = default;

void frmIconAdd::buildNamePage(QWidget* page)
{
    fraSample1 = MakeControl<QGroupBox>(page, "fraSample1", 120, 120, 4680, 2580);
    Label1 = MakeControl<QLabel>(fraSample1, "Label1", 180, 300, 4320, 255);
    Text1 = MakeControl<QLineEdit>(fraSample1, "Text1", 180, 555, 4320, 330);
    // The buddy lets the label's mnemonic move focus to the name box.
    Label1->setBuddy(Text1);
    Label2 = MakeControl<QLabel>(fraSample1, "Label2", 180, 1005, 4320, 255);
    Image1 = MakeControl<QLabel>(fraSample1, "Image1", 180, 1275, 810, 810);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setAlignment(Qt::AlignCenter);
    Label10 = MakeControl<QLabel>(fraSample1, "Label10", 1140, 1275, 3360, 255);
    // Label10 shows the chosen picture's file name; updateOkButtons reads its text as the sign
    // that a picture was picked.
    FitText(Label10);
    Command3 = MakeControl<QPushButton>(fraSample1, "Command3", 1140, 1650, 1455, 375);
    SelectAllOnFocus(Text1);
    connect(Text1, &QLineEdit::textChanged, this, &frmIconAdd::Text1_Change);
    connect(Command3, &QPushButton::clicked, this, &frmIconAdd::Command3_Click);
}

void frmIconAdd::buildRepeatPage(QWidget* page)
{
    fraSample2 = MakeControl<QGroupBox>(page, "fraSample2", 120, 120, 4680, 2580);
    Label3 = MakeControl<QLabel>(fraSample2, "Label3", 180, 300, 4320, 255);
    Option1 = MakeControl<QRadioButton>(fraSample2, "Option1", 180, 585, 2100, 300);
    Option2 = MakeControl<QRadioButton>(fraSample2, "Option2", 2400, 585, 2100, 300);
    Frame2 = MakeControl<QGroupBox>(fraSample2, "Frame2", 180, 1005, 4320, 1425);
    Combo1 = MakeControl<QComboBox>(Frame2, "Combo1", 180, 345, 3960, 330);
    Text2 = MakeControl<QLineEdit>(Frame2, "Text2", 180, 840, 1095, 330);
    Combo2 = MakeControl<QComboBox>(Frame2, "Combo2", 1380, 840, 2760, 330);
    // Option1 is the no-repeat choice, as GetRepeatCode shows, so the repeat pickers start
    // disabled with a count of 1.
    Option1->setChecked(true);
    Text2->setText(s("1"));
    Combo1->setEnabled(false);
    Text2->setEnabled(false);
    Combo2->setEnabled(false);
    OnOptionClick(Option1, this, [this] { Option1_Click(); });
    OnOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmIconAdd::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &frmIconAdd::Combo2_Click);
    connect(Text2, &QLineEdit::textChanged, this, &frmIconAdd::Text2_Change);
}

void frmIconAdd::Form_Load()
{
    TabPane = std::make_unique<cTabStripPane>(tbsOptions);
    SetFormIcon(this, s("RES_0"), true);
    applyLanguage();
}

void frmIconAdd::applyLanguage()
{
    setWindowTitle(GetLangText(s("mes156")));
    tbsOptions->setTabText(0, GetLangText(s("mes71")));
    tbsOptions->setTabText(1, GetLangText(s("mes157")));
    fraSample1->setTitle(GetLangText(s("mes71")) + s(":"));
    fraSample2->setTitle(GetLangText(s("mes162")) + s(":"));
    Label1->setText(GetLangText(s("mes158")) + s(":"));
    Label2->setText(GetLangText(s("mes160")) + s(":"));
    Label3->setText(GetLangText(s("mes163")) + s(":"));
    // This setText is not blocked, so the default name passes through Text1_Change and
    // updateOkButtons like typed text.
    Text1->setText(GetLangText(s("mes159")));
    Command3->setText(GetLangText(s("cmd5")));
    Option1->setText(GetLangText(s("opt11")));
    Option2->setText(GetLangText(s("opt12")));
    Frame2->setTitle(GetLangText(s("mes164")) + s(":"));
    Combo1->setAccessibleName(GetLangText(s("mes301")));
    Text2->setAccessibleName(GetLangText(s("mes416")));
    Combo2->setAccessibleName(GetLangText(s("mes164")));
    Command1->setText(GetLangText(s("cmd2")));
    // Filling the lists runs no handler; the first entries stand as the presets put them.
    const QSignalBlocker presets(Combo1);
    const QSignalBlocker units(Combo2);
    // Combo1 gets five presets (rpt1 to rpt5) and Combo2 six units (rpt6 to rpt11); Combo1_Click
    // reads presets 0 to 3 as a count of one, and preset 4 as a custom count.
    for (int i = 1; i <= 5; ++i)
        Combo1->addItem(GetLangText(QStringLiteral("rpt%1").arg(i)));
    for (int i = 6; i <= 11; ++i)
        Combo2->addItem(GetLangText(QStringLiteral("rpt%1").arg(i)));
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
}

// Clearing the path keeps a later opening of the dialog from inheriting the last picture.
void frmIconAdd::Form_Unload() { PicturePath.clear(); }

void frmIconAdd::ShowNew(Form* owner) { Forms::Get<frmIconAdd>().ShowModal(owner); }

void frmIconAdd::EditCategory(const QString& shownName, const QString& storedName, bool builtIn,
                              const QIcon& picture)
{
    editedStoredName_ = storedName;
    editedShownName_ = shownName;
    {
        // The name stands as stored, even with characters the editor refuses
        // (a database made elsewhere): only an edit of the user's changes it.
        const QSignalBlocker blocker(Text1);
        Text1->setText(shownName);
    }
    // The category shown under the rpt12 text cannot be renamed.
    if (shownName == GetLangText(s("rpt12")))
        Text1->setEnabled(false);
    // A built-in category keeps the picture it is given, and the picture button is disabled. A
    // user category shows its icon file if that loads, and the given picture otherwise.
    if (builtIn) {
        showPicture(picture);
        Command3->setEnabled(false);
    } else {
        const QIcon file = LoadPictureFile(CategoryIconPath(shownName));
        showPicture(file.isNull() ? picture : file);
    }
    Command3->setText(GetLangText(s("cmd13")));
    Command0->hide();
    Command2->show();
    SetDefaultButton(Command2);
    // Command2 needs no file name in Label10, so an edit can be confirmed without picking a new
    // picture.
    updateOkButtons();
}

void frmIconAdd::showPicture(const QIcon& picture)
{
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(picture.pixmap(PreviewSize, PreviewSize));
}

void frmIconAdd::Command1_Click() { Forms::Unload(this); }

void frmIconAdd::Text1_Change()
{
    QString name = Text1->text();
    // Typed or pasted, a refused character never stays in the box.
    const QString clean = WithoutForbiddenNameChars(name);
    if (clean != name) {
        QApplication::beep();
        // The caret moves back by the number of removed characters. For example, one refused
        // character typed at the end of "ab" leaves caret 3 in three characters; the cleaned "ab"
        // gets caret 3 - 1 = 2. std::max stops it going below 0.
        const int caret = Text1->cursorPosition() - static_cast<int>(name.size() - clean.size());
        // Blocked, so the corrected text does not run Text1_Change again.
        const QSignalBlocker blocker(Text1);
        Text1->setText(clean);
        Text1->setCursorPosition(std::max(0, caret));
        name = clean;
    }
    const frmProcess& process = Forms::Get<frmProcess>();
    // "_QM_" is refused as a name outright.
    bool refused = name == QLatin1String("_QM_");
    // The stored names of the built-in categories are theirs alone (the edited
    // category keeps its own).
    for (const QString& builtIn : {process.BuiltInMeasure1, process.BuiltInMeasure2, process.BuiltInMeasure3})
        refused = refused || (!builtIn.isEmpty() && name == builtIn && builtIn != editedStoredName_);
    // A refused name is wiped entirely, which leaves the box empty and both OK buttons disabled.
    if (refused) {
        QApplication::beep();
        const QSignalBlocker blocker(Text1);
        Text1->clear();
    }
    updateOkButtons();
}

void frmIconAdd::updateOkButtons()
{
    // A name made only of spaces counts as no name.
    const bool named = !Text1->text().trimmed().isEmpty();
    // A new category needs a name, a picture file name in Label10 and no refused pick; an edit
    // needs only the name and no refused pick.
    Command0->setEnabled(named && !Label10->text().isEmpty() && !pictureRefused_);
    Command2->setEnabled(named && !pictureRefused_);
}

void frmIconAdd::Option1_Click()
{
    // setCurrentIndex reaches Combo1_Click only when the index actually changes.
    Combo1->setCurrentIndex(0);
    Combo1->setEnabled(false);
}

void frmIconAdd::Option2_Click()
{
    Combo1->setCurrentIndex(0);
    Combo1->setEnabled(true);
}

void frmIconAdd::Combo1_Click()
{
    // Both custom fields are disabled first; only preset 4 enables them again.
    Text2->setEnabled(false);
    Combo2->setEnabled(false);
    const int preset = Combo1->currentIndex();
    // Presets 0 to 3 mean a count of 1 and the unit at the same index. For example, preset 2 sets
    // Text2 to "1" and Combo2 to row 2, which runs Text2_Change and Combo2_Click. Preset 4 is a
    // custom count whose unit starts at row 3.
    if (preset >= 0 && preset <= 3) {
        Text2->setText(s("1"));
        Combo2->setCurrentIndex(preset);
    } else if (preset == 4) {
        Text2->setEnabled(true);
        Combo2->setEnabled(true);
        Combo2->setCurrentIndex(3);
    }
}

// A unit change reruns the count check, which depends on the unit's row.
void frmIconAdd::Combo2_Click() { Text2_Change(); }

void frmIconAdd::Text2_Change() { KeepRepeatCountValid(Text2, Combo2->currentIndex(), true); }

void frmIconAdd::SetRepeatPickers(bool present, const QString& nextType, const QString& nextInterval)
{
    if (!present) {
        Option1->setChecked(true);
        return;
    }
    Option2->setChecked(true);
    bool numeric = false;
    // The interval is trimmed, and a non-numeric one counts as 0: " 3 " gives 3, "x" gives 0.
    int count = nextInterval.trimmed().toInt(&numeric);
    if (!numeric)
        count = 0;
    const int unit = RepeatUnitIndex(nextType);
    // Setting Combo1 runs Combo1_Click, which also moves Combo2 to the same unit row.
    if (count == 1 && unit >= 0 && unit <= 3) {
        Text2->setText(s("1"));
        Combo1->setCurrentIndex(unit);
    } else if ((count == 1 && unit >= 4) || (count != 1 && count != 0)) {
        Combo1->setCurrentIndex(4);
        Text2->setText(QString::number(count));
        if (unit >= 0)
            Combo2->setCurrentIndex(unit);
        else
            Option1->setChecked(true);
    } else {
        // Count 0, or count 1 with an unknown unit, gives no repeat.
        Option1->setChecked(true);
    }
}

void frmIconAdd::GetRepeatCode(QString* letter, int* count) const
{
    // Both outputs are reset first, so with no repeat the caller gets an empty letter and 0.
    letter->clear();
    *count = 0;
    if (Option1->isChecked())
        return;
    const int preset = Combo1->currentIndex();
    // The letter comes from the preset row for presets 0 to 3, and from the unit list for preset
    // 4; with no preset selected it stays empty while the count is still read.
    if (preset >= 0 && preset <= 3)
        *letter = RepeatUnitLetter(preset);
    else if (preset == 4)
        *letter = RepeatUnitLetter(Combo2->currentIndex());
    *count = RepeatCountValue(Text2->text());
}

QString frmIconAdd::EnteredName() const
{
    const QString typed = Text1->text();
    // The name as it stood when editing began is returned untouched, spaces included, so an
    // unchanged name still matches the category; any other name is trimmed.
    return typed == editedShownName_ ? typed : typed.trimmed();
}

void frmIconAdd::Command3_Click()
{
    // The file dialog and the message box run their own event loops, in which the dialog may be
    // deleted; self is then null.
    QPointer<frmIconAdd> self(this);
    frmProcess& process = Forms::Get<frmProcess>();
    for (;;) {
        const QString chosen = process.CDlg(this, 1, GetLangText(s("mes169")), QString(),
                                            process.AppPath + s("/Icons/"), s("6150"),
                                            GetLangText(s("mes170")) + s(" *.ico|*.ico"), true);
        // "Error" or an empty path ends the loop and keeps whatever picture and refusal stood
        // before.
        if (!self || chosen == QLatin1String("Error") || chosen.isEmpty())
            return;
        const QIcon picture = LoadPictureFile(chosen);
        if (!picture.isNull()) {
            PicturePath = chosen;
            // The file name is the part after the last '/', e.g. "dir/a.ico" gives "a.ico"; a path
            // without '/' stays whole, since lastIndexOf gives -1.
            PictureFileName = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
            Label10->setText(PictureFileName);
            Command3->setText(GetLangText(s("cmd13")));
            // A good pick clears an earlier refusal, so the OK buttons can be enabled again.
            pictureRefused_ = false;
            showPicture(picture);
            updateOkButtons();
            return;
        }
        MsgBox(GetLangText(s("mes170a")) + s("\r\n") + GetLangText(s("mes170b")), vbExclamation, ProductName());
        if (!self)
            return;
        // A file that is not a picture drops the earlier choice and sets pictureRefused_,
        // disabling both OK buttons; the loop then opens the file dialog again.
        PicturePath.clear();
        PictureFileName.clear();
        Image1->clear();
        Label10->clear();
        pictureRefused_ = true;
        updateOkButtons();
    }
}
