// The contact card's writers: the new and the edited contact, the birthday and
// anniversary reminders, the photo and the links of its Internet page.
#include "frmCntAdd.h"

#include "ContactLinks.h"
#include "ContactRecord.h"
#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Formats.h"
#include "core/OpenURL.h"
#include "core/SourceText.h"
#include "core/TypedDate.h"
#include "core/Options.h"
#include "core/frmProcess.h"
#include "events/EventRecord.h"
#include "events/frmCaseMsr.h"
#include "platform/Clock.h"
#include "platform/DateField.h"
#include "platform/FileSystem.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

namespace {

Recordset& contacts() { return DataEnvironment1().rstbl_Phones; }

// Shows the language text for key as a warning under the product name.
void warn(const char* key) { MsgBox(GetLangText(s(key)), vbExclamation, ProductName()); }

// Only a regular file is read: a stored pipe or folder never holds the card up.
QPixmap loadPhoto(const QString& path)
{
    if (!FileSystem::IsFile(path))
        return {};
    QImageReader reader(path);
    // Auto-transform applies orientation metadata stored in the image, such as EXIF rotation, so
    // photos appear upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file yields a null pixmap, which callers take as no picture.
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

// Gives the value stored for one contact column. Group entry 0 is stored as frmProcess's
// GeneralGroupName, not as the combo's text. A photo path over MaxPhotoPath is stored empty. An
// unticked date is stored null.
QVariant frmCntAdd::ColumnValue(int ordinal) const
{
    switch (ordinal) {
    case Contact::Groupe_Name:
        return ComboGroupe->currentIndex() == 0 ? Forms::Get<frmProcess>().GeneralGroupName
                                                : ComboGroupe->currentText();
    case Contact::Personal_Photo:
        return ImPath->text().size() > Contact::MaxPhotoPath ? QString() : ImPath->text();
    case Contact::Personal_Date:
        return Check1->isChecked() ? QVariant(TextDate->date()) : QVariant();
    case Contact::Personal_Sex:
        // When the sex was read in another language and the user left that entry selected, the
        // original stored text is written back instead of this language's wording.
        return storedSexEntry_ >= 0 && ComboSex->currentIndex() == storedSexEntry_ ? storedSex_
                                                                                   : ComboSex->currentText();
    case Contact::Personal_StatusDate:
        return Check2->isChecked() ? QVariant(TextWDate->date()) : QVariant();
    default:
        return BoxText(ordinal);
    }
}

DbResult frmCntAdd::storeContact(bool added)
{
    Recordset& rs = contacts();
    // State 0 means the recordset is closed; nothing is touched then.
    if (rs.State() == 0)
        return DbResult::Failure(DbStatus::Error, s("the phone book is closed"));
    DbResult result;
    if (added)
        result = rs.AddNew();
    else if (!rs.MoveToId(editedId_))
        result = DbResult::Failure(DbStatus::Error, s("the contact is gone"));
    // A new row is written by column name, an edited one by position; the reserved
    // columns and the id are left as they are.
    for (int ordinal = 0; ordinal <= Contact::Personal_MEMO && result.Ok(); ++ordinal) {
        if (ordinal == Contact::Home_Mobile_Reserve)
            continue;
        result = added ? rs.SetField(Contact::FieldName(ordinal), ColumnValue(ordinal))
                       : rs.SetField(ordinal, ColumnValue(ordinal));
    }
    if (result.Ok())
        result = rs.Update();
    if (!result.Ok()) {
        // Cancelling drops the half-written row or edit, so the recordset is not left in edit mode
        // after a failed field or Update.
        rs.CancelUpdate();
        LogDbFailure(s("contact card"), result);
        return result;
    }
    // The contact is stored and listed: a failed re-read leaves the other rows as
    // they were last read.
    std::ignore = rs.Resync();
    return result;
}

void frmCntAdd::SaveNewContact(bool closeAfterwards)
{
    // A card with Text2Name empty is refused before anything is written.
    if (Text2Name->text().isEmpty()) {
        warn("mes129");
        return;
    }
    // Nothing is stored while a ticked date box holds no date that TakeTypedDate can take.
    if (!readTickedDates())
        return;
    if (const DbResult stored = storeContact(true); !stored.Ok()) {
        // ReportedBusy tells the user itself about a busy connection; only other failures get this
        // warning.
        if (!ReportedBusy(contacts().ActiveConnection(), stored))
            warn("mes340");
        return;
    }
    if (closeAfterwards) {
        Forms::Unload(this);
        return;
    }
    // Staying open clears every text column, including the comment, for the next contact. The
    // group, sex, dates and photo are kept.
    for (int ordinal : TextOrdinals())
        SetBoxText(ordinal, QString());
    tbsOptions->setCurrentIndex(0);
    Text1Name->setFocus();
}

void frmCntAdd::SaveEditedContact(bool stayOpen)
{
    if (Text2Name->text().isEmpty()) {
        warn("mes129");
        return;
    }
    if (!readTickedDates())
        return;
    // ColumnValue would store an overlong path as empty, so the card drops it too and shows what
    // is stored.
    if (ImPath->text().size() > Contact::MaxPhotoPath) {
        ImPath->clear();
        Image1->clear();
    }
    if (const DbResult stored = storeContact(false); !stored.Ok()) {
        if (!ReportedBusy(contacts().ActiveConnection(), stored))
            warn("mes340");
        return;
    }
    // The title follows the edited names, Text2Name first.
    setWindowTitle(Text2Name->text() + s(" ") + Text1Name->text());
    if (!stayOpen)
        Forms::Unload(this);
}

bool frmCntAdd::readTickedDates()
{
    // Short-circuiting reads an unticked date never, and tries the second date only after the
    // first is taken.
    return (!Check1->isChecked() || TakeTypedDate(TextDate)) && (!Check2->isChecked() || TakeTypedDate(TextWDate));
}

void frmCntAdd::Command1_Click()
{
    if (!TakeTypedDate(TextDate))
        return;
    const QDate birth = TextDate->date();
    const QDate today = Clock::Today();
    QDate date = birth;
    QString notes;
    // A birth date behind today gives the next birthday, with the birth date in the comment.
    if (birth < today) {
        // A birth date of today or later is used as it stands, with no comment.
        date = NextOccurrenceOfDay(birth, today);
        notes = GetLangText(s("mes97")) + s(" - ") + DateText(birth);
    }
    // The reminder title puts Text1Name first, the reverse of the window title.
    const QString title = Text1Name->text() + s(" ") + Text2Name->text();
    const DbResult added = AddDayReminder(Forms::Get<frmProcess>().BuiltInMeasure1, title, date, notes);
    if (!added.Ok()) {
        LogDbFailure(s("birthday reminder"), added);
        if (!ReportedBusy(DataEnvironment1().Connection1, added))
            warn("mes331");
        return;
    }
    MsgBox(GetLangText(s("mes81")), vbInformation, ProductName());
}

void frmCntAdd::Command5_Click()
{
    if (!TakeTypedDate(TextWDate))
        return;
    frmCaseMsr::ShowFor(this, Text1Name->text(), Text2Name->text(), TextWDate->date());
}

void frmCntAdd::ShowPhoto(const QString& path)
{
    ImPath->setText(path);
    const QPixmap picture = loadPhoto(path);
    // The path is kept even when the file cannot be read; the earlier picture then stays shown.
    if (!picture.isNull())
        showPicture(picture);
}

void frmCntAdd::showPicture(const QPixmap& picture)
{
    const QSize room = Image1->contentsRect().size();
    // A picture that fits is shown at its own size. A larger one is scaled down into the frame,
    // keeping its aspect ratio, and is never enlarged.
    const bool fits = picture.width() <= room.width() && picture.height() <= room.height();
    Image1->setPixmap(fits ? picture : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmCntAdd::Command2_Click()
{
    // The file dialog can outlive this card, so the card is checked afterwards. The text "Error"
    // is taken as no file chosen.
    QPointer<frmCntAdd> self(this);
    const QString chosen =
        Forms::Get<frmProcess>().CDlg(this, 1, GetLangText(s("mes130")), QString(), QString(), s("6150"),
                                      GetLangText(s("mes131")) + s(" (*.jpg, *.gif, *.bmp)|*.bmp;*.gif;*.jpg"), true);
    if (!self || chosen == QLatin1String("Error"))
        return;
    const QPixmap picture = loadPhoto(chosen);
    // An unreadable file is rejected; the path and picture stay as before.
    if (picture.isNull()) {
        MsgBox(GetLangText(s("mes170a")) + s("\r\n") + GetLangText(s("mes170b")), vbExclamation, ProductName());
        return;
    }
    ImPath->setText(chosen);
    showPicture(picture);
}

void frmCntAdd::Command3_Click()
{
    // With the path cleared, the next save stores no photo.
    Image1->clear();
    ImPath->clear();
}

void frmCntAdd::CommandURL_Click()
{
    const QString link = WebLink(TextURL->text());
    // WebLink gives empty text when there is nothing to open.
    if (!link.isEmpty())
        OpenURL(link);
}

void frmCntAdd::CommandMail_Click() { OpenURL(MailLink(TextEmail->text())); }

void frmCntAdd::CommandMail2_Click() { OpenURL(MailLink(TextEmail2->text())); }
