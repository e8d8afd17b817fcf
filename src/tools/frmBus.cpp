/*
 * Shows the task list: a grid bound to the rstbl_Business recordset, a title box and a date picker
 * with an add button, and a toolbar. bindGrid wraps the recordset in a BoundGridModel and keeps
 * the grid's selected row and the recordset's current row in step in both directions, while
 * display formats turn dates into text and the status flag into the user's own done and waiting
 * texts. Form_Activate unloads the main window while this one is active, and Form_QueryUnload
 * closes the recordset and hands control back to the main window, with closing_ guarding the
 * activation that this reload causes. Enter in the title box and the picker, and Delete in the
 * grid, are caught in eventFilter.
 */
#include "frmBus.h"

#include "core/SourceText.h"
#include "frmBusAdd.h"
#include "core/BusSettings.h"
#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/Formats.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/clsINI.h"
#include "core/Toolbar.h"
#include "core/WindowHelpers.h"
#include "core/frmProcess.h"
#include "mainwin/frmMain.h"
#include "platform/BoundGridModel.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/DateField.h"
#include "platform/MsgBox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

namespace {

constexpr int WindowWidth = 12000;
constexpr int WindowHeight = 6660;

// The first number of each entry is the index Toolbar1_ButtonClick switches on; ToolbarButtonCount
// equals the largest of them.
constexpr ToolbarEntry ToolbarEntries[] = {
    {2, "mnu10", "back"}, {4, "mnu11", "delete"}, {6, "mnu12", "options"},
    {8, "mnu13", "done"}, {10, "mnu14", "undone"},
};
constexpr int ToolbarButtonCount = 10;

// Grid columns: the task's fields in table order, with their captions and widths.
struct GridColumn {
    const char* field;
    const char* headerKey;  // nullptr: "ID"
    int width;              // twips; 0 takes the room the others leave
};
// A column's position here is its model column: 0 gets the date format, 2 is StatusColumn, 3 is
// the ID column, and DataGrid1_HeadClick sorts only columns 0 to 2.
constexpr GridColumn GridColumns[] = {
    {"bsn_Date", "mes61", 1800}, {"bsn_Text", "mes62", 0}, {"bsn_Status", "mes63", 1800}, {"bsn_ID", nullptr, 900},
};
constexpr int StatusColumn = 2;

// Only plain Enter or keypad Enter counts, since keypad Enter carries KeypadModifier; Enter with
// Shift or Ctrl passes through.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier);
}

}  // namespace

// The one place naming the task recordset, used by binding, closing and sorting alike.
Recordset& TaskRecords() { return DataEnvironment1().rstbl_Business; }

frmBus::frmBus()
    : Form(s("frmBus"), MainWindow)
{
    setFixedSize(Px(WindowWidth), Px(WindowHeight));
    Toolbar1 = BuildToolbar(this, WindowWidth, ToolbarEntries, ToolbarButtonCount, 3,
                            [this](int index) { Toolbar1_ButtonClick(index); }, &toolbarButtons_);
    SetToolbarPictures(toolbarButtons_, ToolbarEntries);
    Image1 = MakeControl<QLabel>(this, "Image1", 120, 1200, 480, 480);
    Image1->setPixmap(ToolbarIcon(s("tasks")).pixmap(32, 32));
    Label1 = MakeControl<QLabel>(this, "Label1", 720, 1200, 7200, 480);
    QFont font = Label1->font();
    font.setBold(true);
    font.setPixelSize(20);
    Label1->setFont(font);

    Label2 = MakeControl<QLabel>(this, "Label2", 120, 1800, 7080, 255);
    Text1 = MakeControl<QLineEdit>(this, "Text1", 120, 2055, 7080, 345);
    Label3 = MakeControl<QLabel>(this, "Label3", 7320, 1800, 2280, 255);
    DTPicker1 = MakeControl<DateField>(this, "DTPicker1", 7320, 2055, 2280, 345);
    DTPicker1->setCalendarPopup(true);
    Command1 = MakeControl<QPushButton>(this, "Command1", 9720, 2040, 2160, 375);
    // The filters let eventFilter see key presses before these widgets handle them.
    SelectAllOnFocus(Text1);
    Text1->installEventFilter(this);
    DTPicker1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmBus::AddTask);

    Label4 = MakeControl<QLabel>(this, "Label4", 120, 2580, 7080, 255);
    DataGrid1 = MakeControl<QTableView>(this, "DataGrid1", 120, 2835, 11760, 3705);
    Label2->setBuddy(Text1);
    Label3->setBuddy(DTPicker1);
    Label4->setBuddy(DataGrid1);
    // The grid is read-only and selects whole rows, one at a time, so a selection always maps to a
    // single recordset row.
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setAlternatingRowColors(true);
    DataGrid1->setWordWrap(true);
    DataGrid1->verticalHeader()->hide();
    // Fixed row heights leave the height to ApplyRowHeight alone, and the minimum of 1 keeps a
    // small configured height from being raised.
    DataGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataGrid1->verticalHeader()->setMinimumSectionSize(1);
    DataGrid1->horizontalHeader()->setSectionsClickable(true);
    DataGrid1->installEventFilter(this);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmBus::DataGrid1_HeadClick);

    setTabOrder(Text1, DTPicker1);
    setTabOrder(DTPicker1, Command1);
    setTabOrder(Command1, DataGrid1);
}

// The grid's editors are destroyed after this window's own part: a row they store
// then must not reach this window's handlers.
frmBus::~frmBus()
{
    if (GridModel)
        GridModel->disconnect(this);
}

QAction* frmBus::ToolbarButton(int index) const { return ToolbarButtonAt(toolbarButtons_, index); }

void frmBus::Form_Load()
{
    // bindGrid must run before ApplyLanguage and ApplyStatusFormat, which both set things on
    // GridModel.
    frmMain::TakeHandedPosition(*this);
    SetFormIcon(this, s("RES_0"), true);
    SetToolbarFont(this, Toolbar1);
    bindGrid();
    ApplyLanguage();
    HookGrid(DataGrid1);
    DTPicker1->setDate(Clock::Today());
    ApplyStatusFormat();
    ApplyRowHeight();
    Text1->setFocus();
}

void frmBus::bindGrid()
{
    Recordset& rs = TaskRecords();
    // The main window opened it before showing this one; a file in use since
    // leaves the grid empty.
    std::ignore = OpenIfClosed(rs);
    // The model is parented to this window and so is destroyed with it, after the disconnect in
    // the destructor.
    GridModel = new BoundGridModel(rs, this);
    QList<int> fields;
    for (const GridColumn& column : GridColumns)
        fields.append(rs.FieldIndex(s(column.field)));
    GridModel->SetColumns(fields);
    // Column 0 shows its date through DateText rather than the raw value.
    GridModel->SetDisplayFormat(0, [](const QVariant& value) { return DateText(value.toDate()); });
    DataGrid1->setModel(GridModel);
    layOutColumns();
    // A closed recordset shows no columns; when it is open again they come back as laid out.
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this](int before, int now) {
        // For example, when the recordset opens again the header count goes from 0 to 4 and the
        // widths are laid out once more; other count changes are ignored.
        if (before == 0 && now > 0)
            layOutColumns();
    });
    // The grid's selected row is the recordset's current row, both ways.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index, as after the selection is cleared, leaves the
                // recordset's row where it is.
                if (current.isValid())
                    GridModel->SetCurrentRow(current.row());
            });
    // These three connections run the other direction, from the recordset's current row to the
    // grid.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmBus::showCurrentRow);
    connect(GridModel, &BoundGridModel::CurrentRowChanged, this, &frmBus::showCurrentRow);
    connect(GridModel, &QAbstractItemModel::modelReset, this, &frmBus::showCurrentRow);
    showCurrentRow();
}

void frmBus::layOutColumns()
{
    QHeaderView* header = DataGrid1->horizontalHeader();
    // Bounded by both the header count and the array, so a model with fewer columns never reaches
    // past what it shows.
    for (int column = 0; column < header->count() && column < static_cast<int>(std::size(GridColumns)); ++column) {
        // With widths 1800, 0, 1800 and 900, columns 0, 2 and 3 get fixed sizes and column 1, the
        // text, stretches over what they leave.
        if (GridColumns[column].width > 0)
            DataGrid1->setColumnWidth(column, Px(GridColumns[column].width));
        else
            header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
}

void frmBus::showCurrentRow()
{
    const int row = GridModel->CurrentRow();
    QItemSelectionModel* selection = DataGrid1->selectionModel();
    // A negative row means no current record, and the grid then shows no selection.
    if (row < 0) {
        if (selection->hasSelection())
            selection->clearSelection();
        return;
    }
    // The grid is moved only when it disagrees, so the currentRowChanged handler that sets the
    // recordset row is not started again for nothing; the current cell goes to column 1.
    if (DataGrid1->currentIndex().row() != row || !selection->isRowSelected(row))
        DataGrid1->setCurrentIndex(GridModel->index(row, 1));
}

void frmBus::ApplyLanguage()
{
    setWindowTitle(s("Tessaryn v.") + Forms::Get<frmProcess>().ProgramVersion + s(" - [") + GetLangText(s("mes57"))
                   + s("]"));
    SetToolbarCaptions(Toolbar1, toolbarButtons_, ToolbarEntries);
    Label1->setText(GetLangText(s("opt3")));
    Label2->setText(GetLangText(s("mes58")));
    // Text1 starts with a ready text, which SelectAllOnFocus lets the user type over.
    Text1->setText(GetLangText(s("mes59")));
    Label3->setText(GetLangText(s("mes61")));
    Command1->setText(GetLangText(s("cmd4")));
    Label4->setText(GetLangText(s("mes60")));
    // A null headerKey gives the fixed caption "ID" instead of a translated one.
    for (int column = 0; column < static_cast<int>(std::size(GridColumns)); ++column) {
        const char* key = GridColumns[column].headerKey;
        GridModel->SetHeader(column, key ? GetLangText(s(key)) : s("ID"));
    }
}

void frmBus::ApplyStatusFormat()
{
    // The texts are captured by value, so a change to them shows only after another call, which
    // frmBusAdd::SaveSettings makes after saving.
    const QString done = GetOwnText(s("txtdone"));
    const QString waiting = GetOwnText(s("txtwait"));
    GridModel->SetDisplayFormat(StatusColumn, [done, waiting](const QVariant& value) {
        // A missing or null status shows "Error"; otherwise true shows the done text and false the
        // waiting text.
        if (!value.isValid() || value.isNull())
            return s("Error");
        return value.toBool() ? done : waiting;
    });
}

void frmBus::ApplyRowHeight()
{
    const int units = RowHeightUnits(NoNul(ReadOption(BusSettingsSection, s("rowheight"))));
    DataGrid1->verticalHeader()->setDefaultSectionSize(RowHeightPixels(units));
}

// Whenever the task list becomes active, apart from while it is closing, the main window is
// unloaded.
void frmBus::Form_Activate()
{
    // A closing task list is loading the main window again: an activation met while
    // that load pumps events must not unload it under its own load routine.
    if (!closing_)
        Forms::Unload<frmMain>();
}

// Returning true cancels the unload; returning false lets it proceed.
bool frmBus::Form_QueryUnload(UnloadMode mode)
{
    // The task list stays as it was while the main window cannot come back.
    if (mode != UnloadMode::ControlMenu && !frmMain::CanReturn())
        return true;
    // Set before ReturnFrom reloads the main window, so the activation met during that reload
    // leaves it loaded.
    closing_ = true;
    // The options dialog closes together with the list.
    Forms::Unload<frmBusAdd>();
    if (isVisible())
        Text1->setFocus();
    // Every change is stored as it is made: one still pending here could not be.
    const DbResult closed = CloseIfOpen(TaskRecords());
    // A failed close is logged and reported, but the window still closes.
    if (!closed.Ok()) {
        LogDbFailure(s("task list"), closed);
        MsgBox(GetLangText(s("mes66")), vbExclamation, ProductName());
    }
    UnhookGrid(DataGrid1);
    // For every mode but ControlMenu, the main window is brought back; CanReturn was checked above
    // for exactly these modes.
    if (mode != UnloadMode::ControlMenu)
        frmMain::ReturnFrom(*this);
    return false;
}

void frmBus::DataGrid1_HeadClick(int column)
{
    // The ID column does not sort. The others are columns of the table, and every
    // change is stored as it is made: the sort has nothing to fail on.
    Recordset& rs = TaskRecords();
    // Column 3, the ID, and a recordset whose State is 0 are both skipped; the sort's result is
    // ignored.
    if (column >= 0 && column < 3 && rs.State() != 0)
        std::ignore = rs.SetSort(s(GridColumns[column].field));
}

void frmBus::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 2:
        Forms::Unload(this);
        break;
    case 4:
        DeleteTask();
        break;
    case 6:
        // Opens the options dialog modally; its OK and Apply refresh this list's row height and
        // status texts.
        Forms::Get<frmBusAdd>().ShowModal(this);
        break;
    case 8:
        SetTaskStatus(true);
        break;
    case 10:
        SetTaskStatus(false);
        break;
    default:
        break;
    }
}

bool frmBus::eventFilter(QObject* watched, QEvent* event)
{
    // Anything but a key press goes straight to the base filter.
    if (event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Text1 && isEnter(key)) {
        // Enter in the title box moves on to the picker only when a title was typed; either way
        // the key is consumed.
        if (!Text1->text().isEmpty())
            DTPicker1->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter in the picker adds the task; the picker itself leaves Enter alone.
    if (watched == DTPicker1 && isEnter(key)) {
        AddTask();
        return true;
    }
    // Only a plain Delete in the grid deletes a task; with modifiers the key goes on as usual.
    if (watched == DataGrid1 && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        DataGrid1_KeyDelete();
        return true;
    }
    return Form::eventFilter(watched, event);
}
