/*
 * Builds and drives a two-page import window for address-book contacts. The constructor lays out
 * an introduction page and a transfer page in the same place and shows one at a time, and the Next
 * button swaps them. Loading goes through the module's shared book: loadAddressBook empties the
 * contact list, has the module read or take a book, then refills the folder tree and the list from
 * it. A tree label edit must pass a check before it starts, and it is saved only after its editor
 * closes, by finding the node again from its key. While a transfer runs, closing the window,
 * clicking a folder and renaming are all refused.
 */
#include "frmWAB.h"

#include "core/NewVersion.h"
#include "core/OpenURL.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "core/WindowHelpers.h"
#include "core/Fatal.h"
#include "core/frmProcess.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Names a control and places it in the window's layout units, so each control of both pages is set
// up in one call.
template <class T>
T* placed(T* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    Place(control, left, top, width, height);
    return control;
}

// A tree whose label edits can be refused before they start.
class LabelEditTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Asked before an edit of an editable node starts; false keeps the label as it is. When it is
    // left empty, every edit goes ahead.
    std::function<bool(QTreeWidgetItem*)> BeforeLabelEdit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        QTreeWidgetItem* item = itemFromIndex(index);
        // The callback is asked only for a trigger that would really open an editor, so a click
        // that starts no edit never runs the check.
        const bool starts = trigger == AllEditTriggers || (editTriggers() & trigger);
        if (item && starts && (item->flags() & Qt::ItemIsEditable) && BeforeLabelEdit && !BeforeLabelEdit(item))
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }
};

// Long texts wrap inside their fixed box and start at its top left corner.
QLabel* wrappedLabel(QWidget* page, const char* name, int left, int top, int width, int height)
{
    QLabel* label = placed(new QLabel(page), name, left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Walks every node, children included, in tree order. It returns null when no node holds the key,
// as after the tree has been refilled.
QTreeWidgetItem* nodeByKey(QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (NodeKey(*it) == key)
            return *it;
    }
    return nullptr;
}

}  // namespace

frmWAB::frmWAB()
    : Form(s("frmWAB"), DialogWindow)
    , Source(AddressBook::DefaultSource())
{
    setFixedSize(Px(10500), Px(6360));

    buildIntroPage();
    buildTransferPage();
    // A sunken line separates the pages from the row of buttons below them.
    auto* line = placed(new QFrame(this), "Line1", 0, 5430, 10500, 30);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdSelectAll = placed(new QPushButton(this), "cmdSelectAll", 240, 5730, 1560, 375);
    cmdDeselectAll = placed(new QPushButton(this), "cmdDeselectAll", 1920, 5730, 1560, 375);
    cmdNext = placed(new QPushButton(this), "cmdNext", 7680, 5730, 1215, 375);
    // Next and Transfer share one place: the intro page shows Next, and the transfer page shows
    // Transfer in its stead.
    cmdTransfer = placed(new QPushButton(this), "cmdTransfer", 7680, 5730, 1215, 375);
    cmdExit = placed(new QPushButton(this), "cmdExit", 9045, 5730, 1215, 375);
    // The selection buttons and Transfer belong to the transfer page and are shown when it is.
    cmdSelectAll->hide();
    cmdDeselectAll->hide();
    cmdTransfer->hide();

    connectControls();
    // Escape runs Exit, and Enter runs Next until the transfer page makes Transfer the default.
    SetCancelButton(cmdExit);
    SetDefaultButton(cmdNext);
}

// The first page: the source of the address book.
void frmWAB::buildIntroPage()
{
    fraIntro = placed(new QWidget(this), "fraIntro", 0, 0, 10500, 5430);
    lblTitle = placed(new QLabel(fraIntro), "lblTitle", 360, 300, 9780, 420);
    QFont heading = lblTitle->font();
    heading.setBold(true);
    // The title is bold and a quarter larger than the window's font.
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    lblTitle->setFont(heading);
    lblIntro = wrappedLabel(fraIntro, "lblIntro", 360, 840, 9780, 780);
    lblSource = placed(new QLabel(fraIntro), "lblSource", 360, 1740, 9780, 255);
    txtSource = placed(new QLineEdit(fraIntro), "txtSource", 360, 2040, 6840, 345);
    // The source is only shown here; it changes through the folder and file buttons.
    txtSource->setReadOnly(true);
    lblSource->setBuddy(txtSource);
    cmdFolder = placed(new QPushButton(fraIntro), "cmdFolder", 7320, 2025, 1380, 375);
    cmdFile = placed(new QPushButton(fraIntro), "cmdFile", 8760, 2025, 1380, 375);
    lblNote = wrappedLabel(fraIntro, "lblNote", 360, 2700, 9780, 780);
    lblLicence = placed(new QLabel(fraIntro), "lblLicence", 360, 3540, 9780, 255);
    ShowAsLink(lblLicence);
    lblNext = placed(new QLabel(fraIntro), "lblNext", 360, 4860, 9780, 255);
}

// The second page: the book's folders and contacts, with the transfer's progress.
void frmWAB::buildTransferPage()
{
    fraTransfer = placed(new QWidget(this), "fraTransfer", 0, 0, 10500, 5430);
    lblFolders = placed(new QLabel(fraTransfer), "lblFolders", 240, 180, 2820, 255);
    auto* tree = placed(new LabelEditTree(fraTransfer), "tvFolders", 240, 480, 2820, 4800);
    // The tree asks this window before each label edit, so the rename rules stay in
    // tvFolders_BeforeLabelEdit.
    tree->BeforeLabelEdit = [this](QTreeWidgetItem* node) { return tvFolders_BeforeLabelEdit(node); };
    tvFolders = tree;
    lblFolders->setBuddy(tvFolders);
    tvFolders->setHeaderHidden(true);
    // Labels are edited only with the edit key or with a click on the node already selected.
    tvFolders->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lblContacts = placed(new QLabel(fraTransfer), "lblContacts", 3240, 180, 7020, 255);
    ListView1 = placed(new QTreeView(fraTransfer), "ListView1", 3240, 480, 7020, 4800);
    lblContacts->setBuddy(ListView1);
    // The model reads lvContacts through a reference, so the table must outlive the model and be
    // filled before the model is told of new rows.
    ListModel = new ContactListModel(lvContacts, this);
    ListView1->setModel(ListModel);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is read-only and selects whole rows, several at a time, for the transfer.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setSectionsClickable(false);
    // The phone columns take the room of the longer headings (a mobile phone's), which
    // are shown whole.
    const int columnWidths[] = {1050, 1350, 2100, 2100};
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column,
                                  std::max(Px(columnWidths[column]), ListView1->header()->sectionSizeHint(column)));
    // The progress panel sits over the middle of the list, raised and opaque, and stays hidden
    // until it is needed.
    fraProgress = placed(new QFrame(fraTransfer), "fraProgress", 4650, 2280, 4200, 840);
    fraProgress->setFrameShape(QFrame::Panel);
    fraProgress->setFrameShadow(QFrame::Raised);
    fraProgress->setAutoFillBackground(true);
    lblProgress = placed(new QLabel(fraProgress), "lblProgress", 120, 240, 3960, 360);
    lblProgress->setAlignment(Qt::AlignCenter);
    fraProgress->hide();
    // The window opens on the intro page.
    fraTransfer->hide();
}

void frmWAB::connectControls()
{
    connect(cmdNext, &QPushButton::clicked, this, &frmWAB::cmdNext_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmWAB::cmdExit_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmWAB::cmdTransfer_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmWAB::cmdSelectAll_Click);
    connect(cmdDeselectAll, &QPushButton::clicked, this, &frmWAB::cmdDeselectAll_Click);
    connect(cmdFolder, &QPushButton::clicked, this, &frmWAB::cmdFolder_Click);
    connect(cmdFile, &QPushButton::clicked, this, &frmWAB::cmdFile_Click);
    OnClick(lblLicence, [this] { lblLicence_Click(); });
    // A new current node refills the contact list with that node's contacts.
    connect(tvFolders, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { tvFolders_NodeClick(current); });
    // An edit is saved once its editor has closed, so that a message never opens
    // inside the editor's commit.
    connect(tvFolders, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        // The key is kept instead of the item: by the time the deferred save runs, the tree may
        // have been refilled, and a node that is no longer found is not saved.
        const QString key = NodeKey(node);
        QTimer::singleShot(0, this, [this, key] {
            if (QTreeWidgetItem* edited = nodeByKey(tvFolders, key))
                tvFolders_AfterLabelEdit(edited);
        });
    });
}

// The contact table points into the module's book: both go with the window, unless
// a window loaded since has made the book its own.
frmWAB::~frmWAB()
{
    // The model is reset to no rows before the table empties, so the view never reads a row that
    // is gone; the book goes last because the rows point into it.
    ListModel->Clear();
    lvContacts.Clear();
    // The book is released only when book_ is still the module's book.
    ReleaseAddressBook(book_);
}

void frmWAB::Form_Load()
{
    SetFormIcon(this, s("RES_0"), false);
    loadAddressBook();
    ApplyLanguage();
}

// One book, read once, gives the tree, the lists and the rename rules; the tree
// reads every folder, so that a rename finds a file changed since.
void frmWAB::loadAddressBook(std::unique_ptr<AddressBook> read)
{
    // The model and the table drop their rows before the book is replaced, because each row points
    // at an entry of the old book.
    ListModel->Clear();
    lvContacts.Clear();
    // When no book is passed, the module reads one from Source.
    InitAddressBook(std::move(read));
    // Remembered so that the destructor releases only the book this window made.
    book_ = ModuleAddressBook();
    FillFolderTree(tvFolders);
    // FillFolderTree makes the first folder current with signals blocked, so its contacts are
    // listed here rather than by the node-change handler.
    FillContactList(tvFolders->currentItem(), lvContacts);
    txtSource->setText(QDir::toNativeSeparators(Source));
    // Keeps the start of a long path in view.
    txtSource->setCursorPosition(0);
}

// Returns true, which refuses the close, only while a transfer runs.
bool frmWAB::Form_QueryUnload(UnloadMode) { return transferring_; }

void frmWAB::ApplyLanguage()
{
    setWindowTitle(GetLangText(s("mes266")));
    lblTitle->setText(GetLangText(s("mes285")));
    lblIntro->setText(GetLangText(s("mes215")));
    lblSource->setText(GetLangText(s("mes363")) + s(":"));
    cmdFolder->setText(GetLangText(s("mes364")));
    cmdFile->setText(GetLangText(s("mes365")));
    lblNote->setText(GetLangText(s("mes282")));
    lblLicence->setText(GetLangText(s("mes283")));
    lblLicence->adjustSize();  // only the text is the link
    lblNext->setText(GetLangText(s("mes284")));
    lblFolders->setText(GetLangText(s("mes267")) + s(":"));
    lblContacts->setText(GetLangText(s("mes268")) + s(":"));
    cmdNext->setText(GetLangText(s("cmd3")));
    cmdExit->setText(GetLangText(s("cmd1")));
    cmdTransfer->setText(GetLangText(s("cmd18")));
    cmdSelectAll->setText(GetLangText(s("cmd16")));
    cmdDeselectAll->setText(GetLangText(s("cmd17")));
}

void frmWAB::cmdNext_Click()
{
    // Swaps to the transfer page: Transfer takes Next's place and its default role, the selection
    // buttons appear, and focus goes to the folder tree.
    fraIntro->setEnabled(false);
    fraIntro->hide();
    fraTransfer->show();
    cmdNext->hide();
    cmdTransfer->show();
    cmdSelectAll->show();
    cmdDeselectAll->show();
    SetDefaultButton(cmdTransfer);
    tvFolders->setFocus();
}

void frmWAB::cmdExit_Click() { Forms::Unload(this); }

void frmWAB::cmdSelectAll_Click()
{
    // Focus goes back to the list, so the keys act on the selection just made.
    ListView1->selectAll();
    ListView1->setFocus();
}

void frmWAB::cmdDeselectAll_Click()
{
    ListView1->clearSelection();
    ListView1->setFocus();
}

QString frmWAB::startFolder() const
{
    // A directory gives itself. A file such as "/home/u/cards.vcf" whose directory exists gives
    // "/home/u". A path whose directory is gone gives the home directory.
    const QFileInfo source(Source);
    if (source.isDir())
        return Source;
    if (source.absoluteDir().exists())
        return source.absolutePath();
    return QDir::homePath();
}

void frmWAB::cmdFolder_Click()
{
    const QString chosen = Forms::Get<frmProcess>().CDlg(this, 3, GetLangText(s("mes366")), QString(), startFolder(),
                                                         s("0"), QString(), true);
    // A result of "Error" leaves Source and the loaded book as they were.
    if (chosen == QLatin1String("Error"))
        return;
    // The chosen folder becomes the source and is read anew.
    Source = chosen;
    loadAddressBook();
}

void frmWAB::cmdFile_Click()
{
    // The filter is a description, then "|", then the patterns, so both the vcf and the vcard
    // extension are offered.
    const QString filter = GetLangText(s("mes368")) + s(" (*.vcf, *.vcard)|*.vcf;*.vcard");
    const QString chosen = Forms::Get<frmProcess>().CDlg(this, 1, GetLangText(s("mes367")), QString(), startFolder(),
                                                         s("6150"), filter, true);
    if (chosen == QLatin1String("Error"))
        return;
    // The file is read before Source changes, so a file that is too large or holds no readable
    // card leaves the current book in place; a file that is too large gets its own message.
    auto book = std::make_unique<AddressBook>(chosen, CardFallbackCharset());
    if (book->TooLarge() || !book->HoldsReadableCard()) {
        MsgBox(GetLangText(s(book->TooLarge() ? "mes382" : "mes369")), vbExclamation, ProductName());
        return;
    }
    Source = chosen;
    // The book already read is handed over, so the file is not read a second time.
    loadAddressBook(std::move(book));
}

// The licence page lies under the program's home page.
void frmWAB::lblLicence_Click() { OpenURL(HomePageUrl() + s("/lgpl.php")); }

void frmWAB::tvFolders_NodeClick(QTreeWidgetItem* node)
{
    // While a transfer runs, the list keeps the rows being transferred.
    if (transferring_)
        return;
    // The model drops its rows first because FillContactList empties the table the model reads;
    // the new rows are then announced to the view.
    ListModel->Clear();
    FillContactList(node, lvContacts);
}

bool frmWAB::tvFolders_BeforeLabelEdit(QTreeWidgetItem* node)
{
    // Each refusal returns false: during a transfer, with no book, for the book's fixed folder,
    // for a key that has no entry, and for an entry the book will not rename.
    if (transferring_)
        return false;
    AddressBook* book = ModuleAddressBook();
    // The key's first letter marks a folder or a group; the rest is the book's identifier.
    const QString id = KeyId(NodeKey(node));
    const AddressBook::Entry* fixed = book ? book->FixedFolder() : nullptr;
    if (!book || (fixed && fixed->Id == id))
        return false;
    const AddressBook::Entry* entry = book->LookUp(id);
    return entry && book->CanRename(*entry);
}

void frmWAB::tvFolders_AfterLabelEdit(QTreeWidgetItem* node)
{
    // itemChanged also comes for changes that leave the text as it was saved; only a new name goes
    // on to be saved.
    const QString saved = NodeSavedName(node);
    if (node->text(0) == saved)
        return;
    AddressBook* book = ModuleAddressBook();
    const QString id = KeyId(NodeKey(node));
    const AddressBook::Entry* entry = book ? book->LookUp(id) : nullptr;
    // A node whose entry is gone counts as NotFound and is not saved.
    const AddressBook::SaveResult result =
        entry ? book->SetNameAndSave(id, node->text(0)) : AddressBook::SaveResult::NotFound;
    {
        // Signals are blocked so that setting the name does not raise itemChanged and start
        // another save.
        const QSignalBlocker blocker(tvFolders);
        // A saved rename shows the name the book now holds; any other result puts back the name
        // last saved.
        SetNodeName(node, result == AddressBook::SaveResult::Saved ? entry->Name : saved);
    }
    // An empty name and other save failures each get their own message; NotFound gets none.
    if (result == AddressBook::SaveResult::EmptyName)
        MsgBox(GetLangText(s("mes370")), vbExclamation, ProductName());
    else if (result != AddressBook::SaveResult::Saved && result != AddressBook::SaveResult::NotFound)
        MsgBox(GetLangText(s("mes371")), vbExclamation, ProductName());
}
