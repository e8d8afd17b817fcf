/*
 * Runs a two-page wizard that either copies one kind of data to a file the user picks or restores
 * one from such a file. Page one offers backup or restore and shows the stored time of the last
 * backup. Next either starts a restore or switches to page two, where OK takes the chosen kind and
 * a target file. A restore is checked by BeginRestore, staged by the background job in staging_,
 * finished back on this window in restoreStaged, and every outcome is reported by restoreEnded. A
 * successful restore unloads both the wizard and the main window, and Form_Unload undoes the busy
 * cursor and drops a staging still under way.
 */
#include "frmBackUp.h"

#include "BackupRestore.h"
#include "WizardControls.h"
#include "core/DBConfig.h"
#include "core/Fatal.h"
#include "core/Formats.h"
#include "core/Options.h"
#include "core/RegData.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "core/frmProcess.h"
#include "mainwin/frmMain.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/MsgBox.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Sizes are in the units Px converts; the window is one page high plus 720 for the button row
// below it.
constexpr int WindowWidth = 7200;
constexpr int PageHeight = 4320;
// Passed unchanged as the flags of both file dialogs, the backup one and the restore one.
const QString CommonFlags = QStringLiteral("6150");

// The order matches the Option2 buttons: the index of the checked button picks the kind here, both
// for its caption in Form_Load and for the kind cmdOK_Click backs up.
const DataKind KindOptions[] = {DataKind::Events, DataKind::Phones, DataKind::Tasks};

QString withColon(const char* key) { return GetLangText(s(key)) + s(":"); }

// Shown for a chosen file that is not a backup and for a restore that was rolled back.
void notBackupMessage()
{
    MsgBox(GetLangText(s("mes52")) + s("\r\n") + GetLangText(s("mes53")) + s(" Tessaryn."), vbExclamation,
           ProductName());
}

}  // namespace

frmBackUp::frmBackUp()
    : Form(s("frmBackUp"), DialogWindow)
{
    // For example the height is Px(4320 + 720), that is Px(5040), leaving room for the buttons
    // placed at 4320 + 150.
    setFixedSize(Px(WindowWidth), Px(PageHeight + 720));
    Picture1 = AddPage(this, "Picture1", WindowWidth, PageHeight, &Label1);
    Label2 = AddDescription(Picture1, "Label2", 240, 720, WindowWidth - 480, 1200);
    Label3 = MakeControl<QLabel>(Picture1, "Label3", 240, 1980, WindowWidth - 480, 300);
    Label4 = MakeControl<QLabel>(Picture1, "Label4", 240, 2280, WindowWidth - 480, 300);
    // Frame1 hangs on the window rather than on Picture1, which is why cmdNext_Click hides it by
    // itself when page two is shown.
    Frame1 = AddOptionFrame(this, "Frame1", 240, 2760, WindowWidth - 480, 2, &Option1);

    Picture2 = AddPage(this, "Picture2", WindowWidth, PageHeight, &Label5);
    Label6 = MakeControl<QLabel>(Picture2, "Label6", 240, 720, WindowWidth - 480, 300);
    Frame2 = AddOptionFrame(Picture2, "Frame2", 240, 1200, WindowWidth - 480, 3, &Option2);

    const int buttonsTop = PageHeight + 150;
    // cmdNext and cmdOK share one position and only one is visible at a time: Form_Load hides
    // cmdOK and cmdNext_Click swaps them.
    cmdNext = MakeControl<QPushButton>(this, "cmdNext", WindowWidth - 2760, buttonsTop, 1200, 390);
    cmdOK = MakeControl<QPushButton>(this, "cmdOK", WindowWidth - 2760, buttonsTop, 1200, 390);
    cmdCancel = MakeControl<QPushButton>(this, "cmdCancel", WindowWidth - 1440, buttonsTop, 1200, 390);
    cmdOK->setText(s("OK"));
    SetCancelButton(cmdCancel);
    // On page one Enter means Next; cmdNext_Click moves the default to OK for page two.
    SetDefaultButton(cmdNext);
    connect(cmdNext, &QPushButton::clicked, this, &frmBackUp::cmdNext_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmBackUp::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBackUp::cmdCancel_Click);
}

void frmBackUp::Form_Load()
{
    SetFormIcon(this, s("RES_0"), false);
    setWindowTitle(GetLangText(s("mes38")));
    Label1->setText(GetLangText(s("mes39")));
    Label2->setText(GetLangText(s("mes42")));
    Label3->setText(withColon("mes43"));
    // A read that fails for any reason other than a missing value leaves the label empty.
    QString lastBackup;
    // "Never" only for a time that is not there: one that cannot be read is not shown.
    if (RegRead(LastBackupValuePath(), &lastBackup) == ReadResult::Missing)
        lastBackup = GetLangText(s("mes44"));
    Label4->setText(lastBackup);
    Frame1->setTitle(withColon("mes45"));
    Option1[0]->setText(GetLangText(s("opt4")));
    Option1[1]->setText(GetLangText(s("opt5")));
    Label5->setText(GetLangText(s("mes39")));
    Label6->setText(withColon("mes40"));
    Frame2->setTitle(withColon("mes41"));
    // The bound 3 matches both KindOptions and the three buttons made for Frame2 in the
    // constructor.
    for (int i = 0; i < 3; ++i)
        Option2[i]->setText(GetLangText(s(KindInfo(KindOptions[i]).textKey)));
    cmdNext->setText(GetLangText(s("cmd3")));
    cmdCancel->setText(GetLangText(s("cmd2")));
    // The wizard always opens on page one with only Next and Cancel showing.
    cmdOK->hide();
    Picture2->hide();
}

void frmBackUp::Form_Unload()
{
    // The busy cursor set in restore is otherwise undone only in restoreStaged, so an unload
    // during staging must undo it here or it stays for the whole application.
    if (staging_.Running())
        QGuiApplication::restoreOverrideCursor();
    // Called whether or not a job is running; per the member's own comment, a restore already
    // staged when the wizard is left is removed.
    staging_.Drop();
}

void frmBackUp::ShowFor(Form* mainWindow)
{
    frmBackUp& wizard = Forms::Get<frmBackUp>();
    // Centring happens only when the owner really is the main window; any other owner gets the
    // wizard wherever it already is.
    if (auto* main = qobject_cast<frmMain*>(mainWindow))
        main->CentreOver(wizard);
    wizard.ShowModal(mainWindow);
}

bool frmBackUp::OnSecondPage() const { return !Picture2->isHidden(); }

void frmBackUp::cmdNext_Click()
{
    // Guards calls made while a restore is staging, when Next is already disabled.
    if (Restoring())
        return;
    // Option1[1] is restore: it goes straight to the file dialog and page two is never shown.
    if (Option1[1]->isChecked()) {
        restore();
        return;
    }
    cmdNext->hide();
    Frame1->hide();
    cmdOK->show();
    Picture2->show();
    SetDefaultButton(cmdOK);
    Option2[ChosenIndex(Option2)]->setFocus();
}

void frmBackUp::cmdCancel_Click() { Forms::Unload(this); }

void frmBackUp::cmdOK_Click()
{
    // For a kind whose extension were ".ext", the filter becomes the mes47 text followed by "
    // (*.ext)|*.ext", and mid(1) passes "ext" as the dialog's default extension.
    const DataKind kind = KindOptions[ChosenIndex(Option2)];
    const QString extension = QLatin1String(KindInfo(kind).extension);
    const QString title = GetLangText(s("mes46")) + s(": ") + GetLangText(s(KindInfo(kind).textKey));
    const QString filter = GetLangText(s("mes47")) + s(" (*") + extension + s(")|*") + extension;
    // Mode 2 of CDlg, starting in the user profile folder with a name built from today's date and
    // the chosen kind.
    const QString chosen =
        Forms::Get<frmProcess>().CDlg(this, 2, title, BackupFileName(DateText(Clock::Today()), kind),
                                      KnownFolders::UserProfileFolder(), CommonFlags, filter, true, extension.mid(1));
    // Both an empty result and the literal "Error" mean no file was chosen; nothing is written and
    // the wizard stays on page two.
    if (chosen.isEmpty() || chosen == s("Error"))
        return;
    // Makes sure the kind's extension ends the name even when the user typed one without it.
    const QString target = WithBackupExtension(chosen, kind);
    // Only Done goes on to the success message; Busy names the database in use, and every other
    // outcome reports the target path and keeps the wizard open.
    switch (BackUp(kind, target)) {
    case CopyOutcome::Done:
        break;
    case CopyOutcome::MissingDatabase:
        FatalEnd(GetLangText(s("mes48")));
    case CopyOutcome::Busy:
        ShowBusy(DatabasePath(kind));
        return;
    default: MsgBox(GetLangText(s("mes374")) + s("\r\n") + target, vbExclamation, ProductName()); return;
    }
    // MsgBox runs its own event loop, during which the wizard can be deleted; the QPointer then
    // reads null, so Unload is never handed a dangling pointer.
    QPointer<frmBackUp> self(this);
    MsgBox(GetLangText(s("mes49")), vbInformation, ProductName());
    Forms::Unload(self.data());
}

void frmBackUp::restore()
{
    // The filter accepts all three backup extensions at once; the kind is decided afterwards from
    // the chosen path by KindOfPath.
    const QString filter = GetLangText(s("mes47")) + s(" (*.tssv, *.tssp,*.tssb)|*.tssv;*.tssp;*.tssb");
    const QString chosen = Forms::Get<frmProcess>().CDlg(this, 1, GetLangText(s("mes50")), QString(),
                                                         KnownFolders::UserProfileFolder(), CommonFlags, filter, true);
    if (chosen.isEmpty() || chosen == s("Error"))
        return;
    // A path of no known kind closes the wizard and the main window without restoring anything.
    const std::optional<DataKind> kind = KindOfPath(chosen);
    if (!kind) {
        Forms::Unload(this);
        Forms::Unload<frmMain>();
        return;
    }
    // BeginRestore must report Done before anything is staged; any other outcome is reported at
    // once and no job is started.
    RestoreStage stage = BeginRestore(*kind, chosen);
    if (stage.outcome != CopyOutcome::Done) {
        restoreEnded(*kind, stage.outcome);
        return;
    }
    // Next stays disabled and the cursor busy until restoreStaged or Form_Unload undoes both.
    cmdNext->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The backup is staged by a job and comes back here to be swapped in; a wizard left
    // meanwhile drops it.
    staging_.Start(
        [stage](QPromise<RestoreStage>& promise) mutable -> std::optional<RestoreStage> {
            // Cancellation is checked before and after the staging: a stage made after the wizard
            // was left is dropped at once, so none outlives it, and only a stage made while the
            // job was still wanted reaches restoreStaged through the second lambda.
            if (promise.isCanceled())
                return std::nullopt;
            StageRestore(&stage);
            if (!promise.isCanceled())
                return stage;
            DropRestore(stage);
            return std::nullopt;
        },
        [this](const RestoreStage& staged) { restoreStaged(staged); });
}

void frmBackUp::restoreStaged(const RestoreStage& stage)
{
    cmdNext->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    // FinishRestore does the swap, and its outcome goes through the same reporting as an early
    // failure from BeginRestore.
    restoreEnded(stage.kind, FinishRestore(stage));
}

void frmBackUp::restoreEnded(DataKind kind, CopyOutcome outcome)
{
    // Only Done and DoneWithoutEntries reach the success message below; the other outcomes call
    // FatalEnd or show a message and return with the wizard still open.
    switch (outcome) {
    case CopyOutcome::Done:
    case CopyOutcome::DoneWithoutEntries:
        break;
    case CopyOutcome::MissingDatabase:
        FatalEnd(GetLangText(s("mes48")));
    case CopyOutcome::Lost:
        FatalEnd(GetLangText(s("mes54")));
    case CopyOutcome::WriteFailed: MsgBox(GetLangText(s("mes375")), vbExclamation, ProductName()); return;
    case CopyOutcome::Busy:
        ShowBusy(DatabasePath(kind));
        return;
    case CopyOutcome::NotBackup:
    case CopyOutcome::RolledBack:
        notBackupMessage();
        return;
    }
    QString done = GetLangText(s("mes51"));
    // DoneWithoutEntries adds a second line to the same success message.
    if (outcome == CopyOutcome::DoneWithoutEntries)
        done += s("\r\n") + GetLangText(s("mes399"));
    // The same QPointer guard as in cmdOK_Click; the main window is unloaded too, so it reads the
    // restored data afresh the next time it is shown.
    QPointer<frmBackUp> self(this);
    MsgBox(done, vbInformation, ProductName());
    Forms::Unload(self.data());
    Forms::Unload<frmMain>();
}
