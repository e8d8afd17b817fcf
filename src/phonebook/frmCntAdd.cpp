/*
 * Builds the contact card: seven tab pages of captioned boxes, plus two pairs of buttons that
 * share places. Command0 and Command6 add a contact; CommandEditOK and CommandEdit save an edited
 * one. SetEditMode swaps the pairs. Captions are kept in labels_ with their language keys and set
 * by ApplyLanguage, which Form_Load calls. lineBox, BoxText and SetBoxText map contact column
 * ordinals to the card's boxes for the save code. ShowGroup and ShowSex put a stored value into
 * their combo, adding it when it is missing.
 */
#include "frmCntAdd.h"

#include "ContactRecord.h"
#include "core/SourceText.h"
#include "frmPhones.h"
#include "core/DBConfig.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/WindowHelpers.h"
#include "core/cTabStripPane.h"
#include "core/clsINI.h"
#include "core/frmProcess.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/DateField.h"
#include "platform/FileSystem.h"
#include "tools/InterfaceLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString withColon(const char* key) { return GetLangText(s(key)) + s(":"); }

// Rows of a page: a caption on the left, its box on the right.
constexpr int LabelLeft = 180;
constexpr int LabelWidth = 2460;
constexpr int BoxLeft = 2700;
constexpr int BoxWidth = 4980;
constexpr int LinkWidth = 480;
// Each row is 450 units below the last: row 0 starts at 360, row 3 at 1710.
int rowTop(int row) { return 360 + row * 450; }

// The order matches the entries ApplyLanguage adds to ComboSex, so an index here is also a
// ComboSex index.
const char* const SexKeys[3] = {"mes102", "mes103", "mes104"};

// The sex entry whose text is the given one in some language of the program (a card
// saved in one language and shown in another); -1 when none is.
int sexEntryInAnyLanguage(const QString& text)
{
    // Every language file is tried in the order LanguageNames gives, and the first match wins. A
    // file that cannot be read is skipped.
    for (const QString& language : LanguageNames(Forms::Get<frmProcess>().AppPath + s("/Language"))) {
        QByteArray bytes;
        if (!FileSystem::ReadAll(LanguageFilePath(language), &bytes))
            continue;
        clsINI texts;
        texts.Parse(bytes);
        for (int entry = 0; entry < 3; ++entry) {
            if (texts.Value(s("Translation"), s(SexKeys[entry])).replace(s("&!"), s(" ")) == text)
                return entry;
        }
    }
    return -1;
}

// Index i is tab page i. A page's tab caption and its frame title can come from different keys.
const char* const TabKeys[7] = {"mes84", "mes85", "mes86", "mes87", "mes88", "mes89", "mes90"};
const char* const FrameKeys[7] = {"mes91", "mes119", "mes86", "mes111", "mes88", "mes126", "mes90"};

}  // namespace

frmCntAdd::frmCntAdd()
    : Form(s("frmCntAdd"), DialogWindow)
{
    setFixedSize(Px(8460), Px(5220));
    tbsOptions = MakeControl<QTabWidget>(this, "tbsOptions", 120, 120, 8220, 4380);
    // Each page holds one group box. The boxes are renamed Frame0 to Frame6 so their object names
    // differ.
    for (int i = 0; i < 7; ++i) {
        picOptions[i] = new QWidget(tbsOptions);
        picOptions[i]->setObjectName(QStringLiteral("picOptions%1").arg(i));
        tbsOptions->addTab(picOptions[i], QString());
        Frame[i] = MakeControl<QGroupBox>(picOptions[i], "Frame", 120, 120, 7860, 3600);
        Frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
    }
    // This call order fixes the pages: 0 name, 1 home, 2 internet, 3 work, 4 personal, 5 other, 6
    // photo. TabKeys and FrameKeys follow it.
    buildNamePage(Frame[0]);
    buildHomePage(Frame[1]);
    buildInternetPage(Frame[2]);
    buildWorkPage(Frame[3]);
    buildPersonalPage(Frame[4]);
    buildOtherPage(Frame[5]);
    buildPhotoPage(Frame[6]);

    // Command0 and CommandEditOK share x 4125, and Command6 and CommandEdit share x 7005; only one
    // of each pair is visible. Add mode is the default.
    Command0 = MakeControl<QPushButton>(this, "Command0", 4125, 4650, 1335, 375);
    CommandEditOK = MakeControl<QPushButton>(this, "CommandEditOK", 4125, 4650, 1335, 375);
    Command7 = MakeControl<QPushButton>(this, "Command7", 5565, 4650, 1335, 375);
    Command6 = MakeControl<QPushButton>(this, "Command6", 7005, 4650, 1335, 375);
    CommandEdit = MakeControl<QPushButton>(this, "CommandEdit", 7005, 4650, 1335, 375);
    Command0->setText(s("OK"));
    CommandEditOK->setText(s("OK"));
    CommandEditOK->hide();
    CommandEdit->hide();
    // In add mode, OK saves and closes while Command6 saves and keeps the card for another
    // contact. In edit mode, CommandEditOK saves and closes while CommandEdit saves and stays.
    connect(Command0, &QPushButton::clicked, this, [this] { SaveNewContact(true); });
    connect(Command6, &QPushButton::clicked, this, [this] { SaveNewContact(false); });
    connect(CommandEditOK, &QPushButton::clicked, this, [this] { SaveEditedContact(false); });
    connect(CommandEdit, &QPushButton::clicked, this, [this] { SaveEditedContact(true); });
    connect(Command7, &QPushButton::clicked, this, [this] { Forms::Unload(this); });
    SetCancelButton(Command7);
    SetDefaultButton(Command0);
}

frmCntAdd::~frmCntAdd() = default;

QLabel* frmCntAdd::addLabel(QGroupBox* frame, int row, const char* labelKey)
{
    auto* label = new QLabel(frame);
    // The caption sits 45 lower than its box so that the texts line up.
    Place(label, LabelLeft, rowTop(row) + 45, LabelWidth, 255);
    // The key is kept so that ApplyLanguage can set the caption again.
    labels_.append({label, labelKey});
    return label;
}

QLineEdit* frmCntAdd::addBox(QGroupBox* frame, int row, const char* name, const char* labelKey, const char* hint,
                             int width)
{
    QLabel* label = addLabel(frame, row, labelKey);
    // A width of 0 means the standard BoxWidth.
    auto* box = MakeControl<QLineEdit>(frame, name, BoxLeft, rowTop(row), width ? width : BoxWidth, 330);
    label->setBuddy(box);
    box->setToolTip(s(hint));
    SelectAllOnFocus(box);
    return box;
}

void frmCntAdd::buildNamePage(QGroupBox* frame)
{
    Text1Name = addBox(frame, 0, "Text1Name", "mes92", "Фамилия");
    Text2Name = addBox(frame, 1, "Text2Name", "mes93", "Имя");
    Text3Name = addBox(frame, 2, "Text3Name", "mes94", "Отчество");
    TextPhone = addBox(frame, 3, "TextPhone", "mes95", "Дом. телефон");
    TextMobile = addBox(frame, 4, "TextMobile", "mes96", "Мобильный");
    Check1 = MakeControl<QCheckBox>(frame, "Check1", LabelLeft, rowTop(5) + 15, LabelWidth, 300);
    TextDate = MakeControl<DateField>(frame, "TextDate", BoxLeft, rowTop(5), 1740, 330);
    TextDate->setToolTip(s("Дата рождения"));
    // The button is 375 high against the box's 330, so it starts 22 higher to sit centred on the
    // row.
    Command1 = MakeControl<QPushButton>(frame, "Command1", BoxLeft + 1860, rowTop(5) - 22, 1800, 375);
    connect(Check1, &QCheckBox::toggled, this, &frmCntAdd::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCntAdd::Command1_Click);
}

void frmCntAdd::buildHomePage(QGroupBox* frame)
{
    TextCountry = addBox(frame, 0, "TextCountry", "mes120", "Страна");
    TextRegion = addBox(frame, 1, "TextRegion", "mes121", "Область");
    TextCity = addBox(frame, 2, "TextCity", "mes122", "Город");
    TextIndex = addBox(frame, 3, "TextIndex", "mes123", "Почтовый индекс");
    TextFax = addBox(frame, 4, "TextFax", "mes124", "Факс");
    TextAdress = addBox(frame, 5, "TextAdress", "mes125", "Адрес проживания");
}

void frmCntAdd::buildInternetPage(QGroupBox* frame)
{
    // 4980 - 480 - 60 = 4440: the box ends at 7140, leaving a gap of 60 before its button at 7200.
    const int linked = BoxWidth - LinkWidth - 60;
    // A screen reader says what the "..." button does, not its dots.
    const auto link = [this, frame](const char* name, int row, const char* purposeKey) {
        auto* button = MakeControl<QToolButton>(frame, name, BoxLeft + BoxWidth - LinkWidth, rowTop(row),
                                                LinkWidth, 330);
        button->setText(s("..."));
        button->setAccessibleName(GetLangText(s(purposeKey)));
        button->setToolTip(button->accessibleName());
        return button;
    };
    TextURL = addBox(frame, 0, "TextURL", "mes105", "Домашняя Web-страница", linked);
    CommandURL = link("CommandURL", 0, "mes427");
    TextICQ = addBox(frame, 1, "TextICQ", "mes106", "Номер ICQ");
    TextMSN = addBox(frame, 2, "TextMSN", "mes107", "MSN");
    TextSkype = addBox(frame, 3, "TextSkype", "mes108", "Skype/Gtalk");
    TextEmail = addBox(frame, 4, "TextEmail", "mes109", "E-mail", linked);
    CommandMail = link("CommandMail", 4, "mes428");
    TextEmail2 = addBox(frame, 5, "TextEmail2", "mes110", "E-mail (2):", linked);
    CommandMail2 = link("CommandMail2", 5, "mes428");
    connect(CommandURL, &QToolButton::clicked, this, &frmCntAdd::CommandURL_Click);
    connect(CommandMail, &QToolButton::clicked, this, &frmCntAdd::CommandMail_Click);
    connect(CommandMail2, &QToolButton::clicked, this, &frmCntAdd::CommandMail2_Click);
}

void frmCntAdd::buildWorkPage(QGroupBox* frame)
{
    TextWorkPlace = addBox(frame, 0, "TextWorkPlace", "mes112", "Место работа");
    TextWorkPost = addBox(frame, 1, "TextWorkPost", "mes113", "Должность");
    TextWorkRegion = addBox(frame, 2, "TextWorkRegion", "mes114", "Область");
    TextWorkCity = addBox(frame, 3, "TextWorkCity", "mes115", "Город");
    TextWorkAdress = addBox(frame, 4, "TextWorkAdress", "mes116", "Рабочий адрес");
    TextWorkPhone = addBox(frame, 5, "TextWorkPhone", "mes117", "Телефон");
    TextWorkFax = addBox(frame, 6, "TextWorkFax", "mes118", "Факс");
}

void frmCntAdd::buildPersonalPage(QGroupBox* frame)
{
    QLabel* sex = addLabel(frame, 0, "mes98");
    // The sex combo has no addBox; it gets a caption and buddy by hand.
    ComboSex = MakeControl<QComboBox>(frame, "ComboSex", BoxLeft, rowTop(0), 2400, 330);
    sex->setBuddy(ComboSex);
    TextWife = addBox(frame, 1, "TextWife", "mes99", "Супруг(а)");
    TextChild = addBox(frame, 2, "TextChild", "mes100", "Дети");
    Check2 = MakeControl<QCheckBox>(frame, "Check2", LabelLeft, rowTop(3) + 15, LabelWidth, 300);
    TextWDate = MakeControl<DateField>(frame, "TextWDate", BoxLeft, rowTop(3), 1740, 330);
    TextWDate->setToolTip(s("Годовщина"));
    Command5 = MakeControl<QPushButton>(frame, "Command5", BoxLeft + 1860, rowTop(3) - 22, 1800, 375);
    connect(Check2, &QCheckBox::toggled, this, &frmCntAdd::Check2_Click);
    connect(Command5, &QPushButton::clicked, this, &frmCntAdd::Command5_Click);
}

void frmCntAdd::buildOtherPage(QGroupBox* frame)
{
    QLabel* group = addLabel(frame, 0, "mes127");
    ComboGroupe = MakeControl<QComboBox>(frame, "ComboGroupe", BoxLeft, rowTop(0), BoxWidth, 330);
    group->setBuddy(ComboGroupe);
    ComboGroupe->setToolTip(s("Группа"));
    QLabel* comment = addLabel(frame, 1, "mes128");
    // Spans from the captions' left edge to the boxes' right edge: 2700 + 4980 - 180 = 7500 wide,
    // starting at 1170.
    TextComment = MakeControl<QPlainTextEdit>(frame, "TextComment", LabelLeft, rowTop(2) - 90, BoxLeft + BoxWidth - LabelLeft, 2280);
    comment->setBuddy(TextComment);
    TextComment->setToolTip(s("Комментарии"));
    // Tab moves to the next control instead of typing a tab into the comment.
    TextComment->setTabChangesFocus(true);
    SelectAllOnFocus(TextComment);
}

void frmCntAdd::buildPhotoPage(QGroupBox* frame)
{
    Image1 = MakeControl<QLabel>(frame, "Image1", LabelLeft, 360, 2700, 3000);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setAlignment(Qt::AlignCenter);
    // The hidden label holds the photo path that ColumnValue stores.
    ImPath = MakeControl<QLabel>(frame, "ImPath", 3120, 1500, 3300, 255);
    ImPath->hide();
    Command2 = MakeControl<QPushButton>(frame, "Command2", 3120, 360, 1920, 375);
    Command3 = MakeControl<QPushButton>(frame, "Command3", 3120, 855, 1920, 375);
    connect(Command2, &QPushButton::clicked, this, &frmCntAdd::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmCntAdd::Command3_Click);
}

void frmCntAdd::Form_Load()
{
    TabPane = std::make_unique<cTabStripPane>(tbsOptions);
    SetFormIcon(this, s("RES_0"), true);
    for (DateField* picker : {TextDate, TextWDate}) {
        picker->setCalendarPopup(true);
        // Both dates start at today, so ticking a box offers a valid date.
        picker->setDate(Clock::Today());
    }
    ApplyLanguage();
    FillGroupCombo(ComboGroupe);
    {
        const QSignalBlocker blocker(ComboGroupe);
        // The first entry that FillGroupCombo adds is dropped, with signals held. Afterwards entry
        // 0 stands for the general group in ColumnValue and ShowGroup.
        ComboGroupe->removeItem(0);
    }
    ComboSex->setCurrentIndex(0);
    // The phone book's group, or the general group while it shows every group.
    const frmPhones* phones = Forms::Find<frmPhones>();
    const int shown = phones ? phones->Combo1->currentIndex() : 0;
    // The phone book's combo keeps that first entry, so its index n > 0 is n - 1 here; for
    // example, 3 gives 2. Index 0, or no phone book, selects the general group.
    ComboGroupe->setCurrentIndex(shown > 0 ? shown - 1 : 0);
    // The handlers are run by hand so the date fields and buttons start disabled to match the
    // unticked boxes.
    Check1_Click();
    Check2_Click();
    // The default picture is shown without a path, so nothing is stored unless a photo is chosen.
    showPicture(QPixmap(s(":/contact/photo.png")));
    tbsOptions->setCurrentIndex(0);
}

void frmCntAdd::ApplyLanguage()
{
    setWindowTitle(GetLangText(s("mes84")));
    for (int i = 0; i < 7; ++i) {
        tbsOptions->setTabText(i, GetLangText(s(TabKeys[i])));
        Frame[i]->setTitle(withColon(FrameKeys[i]));
    }
    for (const auto& [label, key] : labels_)
        label->setText(withColon(key));
    Check1->setText(withColon("mes97"));
    Check2->setText(withColon("mes101"));
    // The date fields are named by the ticks beside them.
    TextDate->setAccessibleName(GetLangText(s("mes97")));
    TextWDate->setAccessibleName(GetLangText(s("mes101")));
    for (QPushButton* remind : {Command1, Command5})
        remind->setText(GetLangText(s("cmd9")));
    Command2->setText(GetLangText(s("cmd5")));
    Command3->setText(GetLangText(s("cmd6")));
    Command6->setText(GetLangText(s("cmd21")));
    CommandEdit->setText(GetLangText(s("cmd8")));
    Command7->setText(GetLangText(s("cmd2")));
    // The entries are rebuilt with signals held, which loses the selection; Form_Load selects
    // entry 0 afterwards.
    const QSignalBlocker blocker(ComboSex);
    ComboSex->clear();
    for (const char* key : SexKeys)
        ComboSex->addItem(GetLangText(s(key)));
}

void frmCntAdd::Form_Unload()
{
    // The phone book's list is filtered again after the card closes, so saved changes show.
    if (frmPhones* phones = Forms::Find<frmPhones>())
        phones->ReapplyGroupFilter();
}

void frmCntAdd::SetEditMode(qint64 contactId)
{
    // storeContact uses this id to find the row to overwrite.
    editedId_ = contactId;
    Command0->hide();
    Command6->hide();
    CommandEditOK->show();
    CommandEdit->show();
    SetDefaultButton(CommandEditOK);
}

void frmCntAdd::Check1_Click()
{
    TextDate->setEnabled(Check1->isChecked());
    Command1->setEnabled(Check1->isChecked());
}

void frmCntAdd::Check2_Click()
{
    TextWDate->setEnabled(Check2->isChecked());
    Command5->setEnabled(Check2->isChecked());
}

const QList<int>& frmCntAdd::TextOrdinals()
{
    using namespace Contact;
    // These are the text columns that SaveNewContact clears when the card stays open.
    static const QList<int> ordinals = {
        Second_Name, First_Name, Third_Name, Home_Mobile, Home_Phone, Home_Country, Home_Region, Home_City,
        Home_Index, Home_Fax, Home_Adress, Inet_ICQ, Inet_MSN, Inet_Skype, Inet_Email, Inet_Email_2, Home_Web,
        Work_Place, Work_Post, Work_Region, Work_City, Work_Adress, Work_Phone, Work_Fax, Personal_Status,
        Personal_Childrens, Personal_MEMO,
    };
    return ordinals;
}

QLineEdit* frmCntAdd::lineBox(int ordinal) const
{
    using namespace Contact;
    // Indexed by column ordinal, with FieldCount entries. nullptr marks a column with no line box;
    // Personal_MEMO is handled by BoxText and SetBoxText before this table is read.
    QLineEdit* const boxes[FieldCount] = {
        nullptr,       Text1Name,    Text2Name,      Text3Name,    TextMobile,     TextPhone,     nullptr,
        nullptr,       TextCountry,  TextRegion,     TextCity,     TextIndex,      TextFax,       TextAdress,
        nullptr,       TextICQ,      TextMSN,        TextSkype,    TextEmail,      TextEmail2,    TextURL,
        TextWorkPlace, TextWorkPost, TextWorkRegion, TextWorkCity, TextWorkAdress, TextWorkPhone, TextWorkFax,
        nullptr,       TextWife,     TextChild,      nullptr,      nullptr,        nullptr,       nullptr,
    };
    // An ordinal outside the table yields no box, so BoxText returns empty and SetBoxText does
    // nothing.
    return ordinal >= 0 && ordinal < FieldCount ? boxes[ordinal] : nullptr;
}

QString frmCntAdd::BoxText(int ordinal) const
{
    if (ordinal == Contact::Personal_MEMO)
        return TextComment->toPlainText();
    const QLineEdit* box = lineBox(ordinal);
    return box ? box->text() : QString();
}

void frmCntAdd::SetBoxText(int ordinal, const QString& text)
{
    if (ordinal == Contact::Personal_MEMO)
        TextComment->setPlainText(text);
    else if (QLineEdit* box = lineBox(ordinal))
        box->setText(text);
}

void frmCntAdd::ShowGroup(const QString& storedName)
{
    // An empty name leaves the current group selected.
    if (storedName.isEmpty())
        return;
    if (storedName == Forms::Get<frmProcess>().GeneralGroupName) {
        ComboGroupe->setCurrentIndex(0);
        return;
    }
    int entry = ComboGroupe->findText(storedName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name matching entry 0's text, without being GeneralGroupName, is added as a new entry,
    // because entry 0 stands for the general group.
    if (entry <= 0) {
        ComboGroupe->addItem(storedName);
        entry = ComboGroupe->count() - 1;
    }
    ComboGroupe->setCurrentIndex(entry);
}

void frmCntAdd::ShowSex(const QString& storedText)
{
    // Reset so that an earlier contact's stored text is not written back for this one.
    storedSexEntry_ = -1;
    if (storedText.isEmpty())
        return;
    int entry = ComboSex->findText(storedText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) {
        // A text not found in this language is looked up in every language. The stored text and
        // its entry are kept, so ColumnValue writes the original back while that entry stays
        // selected.
        entry = sexEntryInAnyLanguage(storedText);
        storedSex_ = storedText;
        storedSexEntry_ = entry;
    }
    if (entry < 0) {
        // A text found in no language becomes an extra entry. storedSexEntry_ is then -1, so it is
        // stored as shown.
        ComboSex->addItem(storedText);
        entry = ComboSex->count() - 1;
    }
    ComboSex->setCurrentIndex(entry);
}
