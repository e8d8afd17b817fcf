/*
 * A two-page wizard that builds an HTML report of events, tasks or contacts and opens it. Page one
 * picks the kind, page two lists that kind's columns as checkable rows, and Next on page two opens
 * a private recordset on the kind's table. The recordset's rows are fed to a ReportPage in short
 * steps that a zero-interval timer drives, and the finished HTML is written directly or by a Job,
 * depending on its size. page_ and rows_ exist only while a page is being built, and Building()
 * also counts the write job. Next and Back return early while Building() holds.
 */
#include "frmReports.h"

#include "WizardControls.h"
#include "core/DBConfig.h"
#include "core/Fatal.h"
#include "core/OpenURL.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "mainwin/frmMain.h"
#include "platform/FileSystem.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int WindowWidth = 7200;
constexpr int PageHeight = 4680;

// A step of the page keeps the window's events waiting no longer than this.
constexpr int BuildStepMs = 20;
// A page up to this size is written at once: a few milliseconds.
constexpr qsizetype WriteAtOnce = 1024 * 1024;

}  // namespace

frmReports::frmReports()
    : Form(s("frmReports"), DialogWindow)
{
    // The height adds 720 below the pages for the button row, which sits at PageHeight + 150 and
    // is 390 high, so it ends 180 short of the bottom.
    setFixedSize(Px(WindowWidth), Px(PageHeight + 720));
    // Both pages share the same origin and size, and only one is visible at a time. AddPage hands
    // back each page's heading label through its last argument.
    Picture1 = AddPage(this, "Picture1", WindowWidth, PageHeight, &Label1);
    Label2 = AddDescription(Picture1, "Label2", 240, 720, WindowWidth - 480, 1200);
    // Option1 receives three buttons. Their order must match the kinds array in ChosenKind and the
    // caption keys in Form_Load.
    Frame1 = AddOptionFrame(Picture1, "Frame1", 240, 2040, WindowWidth - 480, 3, &Option1);

    Picture2 = AddPage(this, "Picture2", WindowWidth, PageHeight, &Label3);
    Label4 = MakeControl<QLabel>(Picture2, "Label4", 240, 720, WindowWidth - 480, 300);
    List1 = MakeControl<QListWidget>(Picture2, "List1", 240, 1080, WindowWidth - 480, PageHeight - 1200);
    Label4->setBuddy(List1);

    const int buttonsTop = PageHeight + 150;
    // Right-aligned buttons, each 1200 wide with 120 between them: they start at 3120, 4440 and
    // 5760, so Exit ends at 6960, 240 inside the window's edge.
    cmdBack = MakeControl<QPushButton>(this, "cmdBack", WindowWidth - 4080, buttonsTop, 1200, 390);
    cmdNext = MakeControl<QPushButton>(this, "cmdNext", WindowWidth - 2760, buttonsTop, 1200, 390);
    cmdExit = MakeControl<QPushButton>(this, "cmdExit", WindowWidth - 1440, buttonsTop, 1200, 390);
    SetCancelButton(cmdExit);
    SetDefaultButton(cmdNext);
    connect(cmdNext, &QPushButton::clicked, this, &frmReports::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmReports::cmdBack_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmReports::cmdExit_Click);
    // With interval 0 the timer fires as soon as the event loop has handled pending events, so
    // each build step runs between the window's events. The timer keeps repeating until buildStep
    // stops it.
    buildStep_.setInterval(0);
    connect(&buildStep_, &QTimer::timeout, this, &frmReports::buildStep);
}

frmReports::~frmReports() = default;

// The cursor is restored only if setBuilding(true) pushed it, which keeps Qt's override-cursor
// stack balanced. The timer is stopped before page_ is released so that no further step reaches a
// null page.
void frmReports::Form_Unload()
{
    if (Building())
        setBuilding(false);
    buildStep_.stop();
    page_.reset();
    rows_.reset();
    writing_.Drop();
}

void frmReports::Form_Load()
{
    SetFormIcon(this, s("RES_0"), false);
    setWindowTitle(GetLangText(s("mes250")));
    Label1->setText(GetLangText(s("mes250")));
    Label2->setText(GetLangText(s("mes251")));
    Frame1->setTitle(GetLangText(s("mes252")));
    // The caption keys follow the button order, which ChosenKind maps to Events, Tasks and
    // Contacts.
    const char* const kinds[] = {"opt1", "opt3", "opt2"};
    for (int i = 0; i < 3; ++i)
        Option1[i]->setText(GetLangText(s(kinds[i])));
    Label3->setText(GetLangText(s("mes250")));
    Label4->setText(GetLangText(s("mes291")) + s(":"));
    cmdNext->setText(GetLangText(s("cmd3")));
    cmdExit->setText(GetLangText(s("cmd1")));
    cmdBack->setText(GetLangText(s("cmd20")));
    // Page state lives only in Picture2's visibility, which OnSecondPage reads, so hiding it here
    // starts the wizard on page one.
    Picture2->hide();
    cmdBack->hide();
    // Checking the first option means ChosenIndex always has a button to report.
    Option1[0]->setChecked(true);
}

void frmReports::ShowFor(Form* mainWindow)
{
    frmReports& wizard = Forms::Get<frmReports>();
    // The wizard is centred only when the parent is a frmMain. Any other parent shows it modally
    // without centring.
    if (auto* main = qobject_cast<frmMain*>(mainWindow))
        main->CentreOver(wizard);
    wizard.ShowModal(mainWindow);
}

ReportKind frmReports::ChosenKind() const
{
    // ChosenIndex's result indexes this array: button 0 gives Events, 1 gives Tasks and 2 gives
    // Contacts.
    const ReportKind kinds[] = {ReportKind::Events, ReportKind::Tasks, ReportKind::Contacts};
    return kinds[ChosenIndex(Option1)];
}

bool frmReports::OnSecondPage() const { return !Picture2->isHidden(); }

void frmReports::cmdNext_Click()
{
    // Keyboard activation of the default button can still reach this slot, so building is checked
    // here as well as by disabling the button.
    if (Building())
        return;
    if (!OnSecondPage()) {
        // The columns are rebuilt every time page two is entered, so switching the kind and
        // returning resets the ticks to each column's tickedAtStart.
        fillColumns();
        Picture1->hide();
        Picture2->show();
        cmdBack->show();
        List1->setFocus();
        return;
    }
    buildReport();
}

void frmReports::cmdBack_Click()
{
    if (Building())
        return;
    Picture2->hide();
    cmdBack->hide();
    Picture1->show();
}

void frmReports::cmdExit_Click() { Forms::Unload(this); }

void frmReports::fillColumns()
{
    // Row i of the list is ReportColumns()[i]. buildReport relies on this to turn row check states
    // into per-column ticks.
    List1->clear();
    for (const ReportColumn& column : ReportColumns(ChosenKind())) {
        auto* item = new QListWidgetItem(GetLangText(s(column.caption)), List1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(column.tickedAtStart ? Qt::Checked : Qt::Unchecked);
    }
    List1->setCurrentRow(0);
}

void frmReports::buildReport()
{
    // The ticks are read by row, in the same order as ReportColumns, so ticks[i] says whether
    // column i goes into the report.
    const ReportKind kind = ChosenKind();
    QList<bool> ticks;
    for (int row = 0; row < List1->count(); ++row)
        ticks.append(List1->item(row)->checkState() == Qt::Checked);

    // A recordset of its own: the shared one keeps the filter, sort and current row
    // of the window that shows it, and the report still lists every row.
    Recordset& shared = ReportRecordset(kind);
    // The copy uses the shared recordset's connection and the kind's table. If it does not open,
    // it is dropped and the wizard stays on page two without entering the building state.
    rows_ = std::make_unique<Recordset>(shared.ActiveConnection(), ReportTable(kind));
    if (!OpenIfClosed(*rows_)) {
        rows_.reset();
        return;
    }
    // A sort the shared recordset took, on a copy with nothing pending: it has nothing
    // to fail on.
    if (shared.State() != 0 && !shared.Sort().isEmpty())
        std::ignore = rows_->SetSort(shared.Sort());
    // Open has read the first rows: none means an empty table.
    if (rows_->FetchedCount() < 1 && !rows_->Fetching()) {
        rows_.reset();
        MsgBox(GetLangText(s("mes293")), vbExclamation, ProductName());
        return;
    }
    // Begin must run before the first AddRows. setBuilding comes before the first step so the
    // buttons are disabled and the cursor busy while steps run. The first step runs at once and
    // later ones come from the timer.
    page_ = std::make_unique<ReportPage>(kind, ticks);
    page_->Begin(*rows_);
    setBuilding(true);
    buildStep();
}

void frmReports::buildStep()
{
    bool done = false;
    // Each call lets AddRows work for up to BuildStepMs (20) and sets done once the last row has
    // been added.
    const DbResult read = page_->AddRows(*rows_, BuildStepMs, &done);
    // On a read error, the busy state, page and copy are dropped before the shared connection
    // reports the failure.
    if (!read.Ok()) {
        setBuilding(false);
        page_.reset();
        rows_.reset();
        DatabaseFailure(ReportRecordset(ChosenKind()).ActiveConnection(), read);
        return;
    }
    if (!done) {
        buildStep_.start();
        return;
    }
    // page_->End completes the HTML, which is moved out before page_ is released. From here
    // Building() depends on writing_ alone, and the busy cursor stays until reportWritten.
    buildStep_.stop();
    page_->End();
    QByteArray html = std::move(page_->ReportHtml);
    page_.reset();
    rows_.reset();  // only read: nothing is pending
    writeReport(std::move(html));
}

void frmReports::writeReport(QByteArray html)
{
    // Pages up to 1,048,576 bytes are written on the window's thread. A 3 MiB page, for example,
    // goes to the job instead.
    if (html.size() <= WriteAtOnce) {
        reportWritten(FileSystem::WriteAtomic(ReportFilePath(), html, FileSystem::FileMode::OwnerOnly));
        return;
    }
    // A large page is written by a job; a wizard left meanwhile drops it.
    writing_.Start(
        [path = ReportFilePath(), html = std::move(html)](QPromise<bool>& promise) -> std::optional<bool> {
            // The path is taken and the HTML moved into the job's lambda when the job starts, so
            // the job works on its own data. A cancelled job returns no value and skips the write.
            if (promise.isCanceled())
                return std::nullopt;
            return FileSystem::WriteAtomic(path, html, FileSystem::FileMode::OwnerOnly);
        },
        [this](bool written) { reportWritten(written); });
}

void frmReports::reportWritten(bool written)
{
    // The busy state ends whether or not the write succeeded. A failed write names the path on a
    // second line of the message, and a successful one opens the file through OpenURL.
    setBuilding(false);
    if (!written) {
        MsgBox(GetLangText(s("mes373")) + s("\r\n") + ReportFilePath(), vbExclamation, ProductName());
        return;
    }
    OpenURL(ReportFilePath());
}

// Each setBuilding(true) needs exactly one later setBuilding(false), or the override cursor stays
// pushed. Exit is never disabled, so the wizard can be left mid-build.
void frmReports::setBuilding(bool on)
{
    cmdNext->setEnabled(!on);
    cmdBack->setEnabled(!on);
    if (on)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
