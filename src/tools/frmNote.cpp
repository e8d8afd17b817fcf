/*
 * Lets the user browse, edit and file notes. A combo box lists the note groups with the root group
 * first, a tree lists the note files of the chosen group, and a title box with a rich text editor
 * holds the note being worked on. Choosing a group refills the tree from that group's folder;
 * switching groups, opening the group manager and closing the window all go through
 * saveBeforeLeaving first. Form_Activate and Form_QueryUnload hand over to and from the main
 * window the same way the task list does, and returningFromDialog_ keeps focus where it was after
 * a message box. Typed titles are filtered against a length limit.
 */
#include "frmNote.h"

#include "NoteStore.h"
#include "core/Fatal.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "core/Toolbar.h"
#include "core/WindowHelpers.h"
#include "core/frmProcess.h"
#include "frmNoteGroupes.h"
#include "mainwin/frmMain.h"
#include "platform/Controls.h"
#include "platform/FileSystem.h"
#include "platform/MsgBox.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr int WindowWidth = 12000;
constexpr int WindowHeight = 6660;
// The limit FilterTitleEdit applies to a title being typed.
constexpr int TypedTitleLimit = 32;

// The first number of each entry is the index Toolbar1_ButtonClick switches on, 2 to 14 in steps
// of two.
constexpr ToolbarEntry ToolbarEntries[] = {
    {2, "mnu10", "back"},    {4, "mnu15", "newnote"}, {6, "mnu16", "save"},    {8, "mnu17", "import"},
    {10, "mnu18", "export"}, {12, "mnu11", "delete"}, {14, "mnu22", "groups"},
};
constexpr int ToolbarButtonCount = 14;

}  // namespace

frmNote::frmNote()
    : Form(s("frmNote"), MainWindow)
{
    setFixedSize(Px(WindowWidth), Px(WindowHeight));
    buildToolbar();
    Combo1 = MakeControl<QComboBox>(this, "Combo1", 120, 1200, 3600, 330);
    // A negative index, as when the list is cleared, is not treated as a choice.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Combo1_Click();
    });
    Tree1 = MakeControl<QTreeWidget>(this, "Tree1", 120, 1620, 3600, 4920);
    Tree1->setHeaderHidden(true);
    Tree1->setColumnCount(1);
    Tree1->setRootIsDecorated(true);
    Tree1->installEventFilter(this);
    connect(Tree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { Tree1_NodeClick(node); });
    Text1 = MakeControl<QLineEdit>(this, "Text1", 3840, 1200, 8040, 330);
    SelectAllOnFocus(Text1);
    // A user's edit is seen before the change is: the text before it is still at hand.
    connect(Text1, &QLineEdit::textEdited, this, &frmNote::title_Edited);
    // This fires for setTitle as well as for typing, so every change of the title marks the note
    // modified and keeps titleBefore_ current for the next user edit.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        titleBefore_ = text;
        NoteModified = true;
        NoteTitleEdited = true;
    });
    buildEditor();
    // A note read apart is shown with the box's signals held: the label follows here.
    connect(RTB1, &RichTextBox::Loaded, this, &frmNote::UpdateFormatLabel);
}

frmNote::~frmNote() = default;

void frmNote::buildToolbar()
{
    Toolbar1 = BuildToolbar(this, WindowWidth, ToolbarEntries, ToolbarButtonCount, 3,
                            [this](int index) { Toolbar1_ButtonClick(index); }, &toolbarButtons_);
    SetToolbarPictures(toolbarButtons_, ToolbarEntries);
}

QAction* frmNote::ToolbarButton(int index) const { return ToolbarButtonAt(toolbarButtons_, index); }

void frmNote::Form_Load()
{
    frmMain::TakeHandedPosition(*this);
    SetFormIcon(this, s("RES_0"), true);
    SetToolbarFont(this, Toolbar1);
    NoteSaveDone = true;
    NoteTitleEdited = true;
    NoteModified = false;
    ApplyLanguage();
    // Without it the group list is empty and a save says it failed.
    if (!FileSystem::IsFolder(NotesFolder()))
        std::ignore = FileSystem::MakeFolder(NotesFolder());
    FillGroups();
    setTitle(MakeNewNoteName());
}

void frmNote::ApplyLanguage()
{
    setWindowTitle(s("Tessaryn v.") + Forms::Get<frmProcess>().ProgramVersion + s(" - [") + GetLangText(s("mes189"))
                   + s("]"));
    SetToolbarCaptions(Toolbar1, toolbarButtons_, ToolbarEntries);
    Command4->setText(GetLangText(s("mes190")));
    Command5->setText(GetLangText(s("mes191")));
    Combo1->setAccessibleName(GetLangText(s("mes150")));
    Tree1->setAccessibleName(GetLangText(s("mes189")));
    Text1->setAccessibleName(GetLangText(s("mes177")));
    RTB1->setAccessibleName(GetLangText(s("mes193")));
    // The style and alignment buttons show a letter or a picture: they are named.
    const std::pair<QToolButton*, const char*> named[] = {
        {Command1, "mes201"}, {Command2, "mes424"}, {Command3, "mes425"}, {Command9, "mes426"},
        {Command6, "mes421"}, {Command7, "mes422"}, {Command8, "mes423"}};
    // The accessible name also becomes the tooltip, so buttons showing only a letter or a picture
    // still explain themselves.
    for (const auto& [button, key] : named) {
        button->setAccessibleName(GetLangText(s(key)));
        button->setToolTip(button->accessibleName());
    }
}

void frmNote::Form_Activate()
{
    // A closing window is loading the main window again: an activation met while
    // that load pumps events must not unload it under its own load routine.
    if (closing_)
        return;
    Forms::Unload<frmMain>();
    // std::exchange reads and clears the flag in one step: once after a message box, focus is left
    // where it is instead of being moved to the title.
    if (std::exchange(returningFromDialog_, false))
        return;
    Text1->setFocus();
    SelectAllText(Text1);
}

bool frmNote::Form_QueryUnload(UnloadMode mode)
{
    // The note stays as it was while the main window cannot come back.
    if (mode != UnloadMode::ControlMenu && !frmMain::CanReturn())
        return true;
    // A save the user does not complete keeps the window open.
    if (!saveBeforeLeaving())
        return true;
    closing_ = true;
    if (mode != UnloadMode::ControlMenu)
        frmMain::ReturnFrom(*this);
    return false;
}

void frmNote::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 2: Forms::Unload(this); break;
    case 4: NewNote(); break;
    case 6: SaveNote(); break;
    case 8: OpenNoteFile(); break;
    case 10: ExportNote(); break;
    case 12: DeleteNote(); break;
    // The group manager is opened only after the note is saved or deliberately dropped.
    case 14:
        // The manager shows the root group afresh: the note is left first.
        if (saveBeforeLeaving())
            frmNoteGroupes::ShowFor(this);
        break;
    default: break;
    }
}

// ---- groups and the tree ----

void frmNote::FillGroups()
{
    {
        // The blocker keeps the clear and the refilling from firing Combo1_Click for each change;
        // ChooseGroup then selects the root entry as a choice made by the program.
        const QSignalBlocker blocker(Combo1);
        Combo1->clear();
        Combo1->addItem(GetLangText(s("mes325")));
        Combo1->addItems(GroupNames());
    }
    ChooseGroup(0);
}

void frmNote::ChooseGroup(int index)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= Combo1->count())
        return;
    // programChoice_ tells Combo1_Click the change is not the user's, so no save is asked for.
    programChoice_ = true;
    SelectEntry(Combo1, index);
    programChoice_ = false;
}

QString frmNote::ChosenGroupFolder() const
{
    // Index 0 is the root entry, which maps to the folder GroupFolder gives for an empty name.
    return GroupFolder(Combo1->currentIndex() > 0 ? Combo1->currentText() : QString());
}

void frmNote::Combo1_Click()
{
    const int chosen = Combo1->currentIndex();
    // A group the user chooses is left like a note: the changes are saved first, in
    // the group shown until now, or dropped on purpose; a save that does not
    // happen keeps that group shown.
    if (!programChoice_ && chosen != shownGroup_) {
        // For example, with group 1 shown and group 3 chosen, the combo goes back to 1 without
        // signals while the save is asked for, then to 3 again; only a completed save or drop lets
        // shownGroup_ become 3.
        const QSignalBlocker blocker(Combo1);
        Combo1->setCurrentIndex(shownGroup_);
        if (!saveBeforeLeaving())
            return;
        Combo1->setCurrentIndex(chosen);
    }
    shownGroup_ = chosen;
    // A new group starts with no note open: the editor, the title and the loaded file name are all
    // cleared.
    LoadNoteTree();
    RTB1->Clear();
    setTitle(QString());
    loadedFile_.clear();
}

void frmNote::refreshNoteList() { File1 = NoteFileNames(ChosenGroupFolder()); }

void frmNote::LoadNoteTree()
{
    Tree1->clear();
    // The top node is tagged "root" under UserRole; each note node keeps its file name under
    // UserRole + 1, which NoteNode matches against.
    auto* top = new QTreeWidgetItem(Tree1, {Combo1->currentText()});
    top->setData(0, Qt::UserRole, s("root"));
    refreshNoteList();
    for (const QString& fileName : std::as_const(File1)) {
        auto* node = new QTreeWidgetItem(top, {TitleOf(fileName)});
        node->setData(0, Qt::UserRole + 1, fileName);
    }
    top->setExpanded(true);
    // After a reload no note is current or selected.
    Tree1->setCurrentItem(nullptr);
    Tree1->clearSelection();
}

QTreeWidgetItem* frmNote::NoteNode(const QString& fileName) const
{
    QTreeWidgetItem* top = Tree1->topLevelItem(0);
    // On an empty tree top is null and the search returns null at once.
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (top->child(i)->data(0, Qt::UserRole + 1).toString() == fileName)
            return top->child(i);
    }
    return nullptr;
}

void frmNote::selectNode(QTreeWidgetItem* node)
{
    // The tree gets focus even when no node was found.
    Tree1->setFocus();
    if (node)
        Tree1->setCurrentItem(node);
}

bool frmNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Tree1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a current node acts as a click on it; with no current node the key goes on as
        // usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Tree1->currentItem()) {
            Tree1_NodeClick(Tree1->currentItem());
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

// ---- the title box ----

void frmNote::setTitle(const QString& title) { Text1->setText(title); }

void frmNote::title_Edited(const QString& text)
{
    // FilterTitleEdit compares the text before and after the edit: a refused edit beeps, and a
    // result that differs from what was typed is put back with its cursor position.
    const TitleEdit edit = FilterTitleEdit(titleBefore_, text, TypedTitleLimit);
    if (edit.refused)
        QApplication::beep();
    if (edit.text != text) {
        // This setText fires textChanged again, which marks the note modified and stores the
        // filtered text as titleBefore_.
        Text1->setText(edit.text);
        Text1->setCursorPosition(edit.cursor);
    }
}

// ---- messages ----

int frmNote::ask(const QString& text, int buttons)
{
    const int answer = MsgBox(text, buttons, ProductName());
    // The message box can activate the window again when it closes; the flag makes that one
    // activation leave focus alone.
    keepFocusAfterDialog();
    return answer;
}

void frmNote::report(const char* messageKey) { ask(GetLangText(s(messageKey)), 48); }

void frmNote::keepFocusAfterDialog() { returningFromDialog_ = true; }
