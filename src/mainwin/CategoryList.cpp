/*
 * Fills and handles the main window's list of event categories. Rows read from rsCommand1 (name
 * and icon path) are listed with a shown name, an icon kept in ImageList1 under "_" plus the shown
 * name, and the stored name in the item's Qt::UserRole data. Built-in rows take their own text and
 * a resource picture, and their stored names are kept on frmProcess. A user category whose icon
 * file is missing makes the user either pick an icon or end the program. Double-click, Enter and
 * the context-menu key act on the selected category, opening either the planner or the category
 * menu.
 */
#include "frmMain.h"

#include "MeasureRecord.h"
#include "frmMainPopUp.h"
#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/FolderFileExists.h"
#include "core/MeasureNames.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/frmProcess.h"
#include "events/frmOrg.h"
#include "platform/MsgBox.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include <optional>

namespace {

struct CategoryRow {
    QString name;
    QString iconPath;
};

// Nothing when the table is in use by another program (the user has been told).
std::optional<QList<CategoryRow>> readCategories()
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    // Nothing is read when the table cannot be opened, and callers then keep what they already
    // show.
    if (!OpenIfClosed(categories))
        return std::nullopt;
    QList<CategoryRow> rows;
    for (int row = 0; row < categories.RecordCount(); ++row)
        rows.append({categories.ValueAt(row, 0).toString(), categories.ValueAt(row, 1).toString()});
    // The table is closed again whether or not it was open before; the rows have already been
    // copied.
    std::ignore = CloseIfOpen(categories);  // only read: the writers store their edits themselves
    return rows;
}

// The picture of a file, or the generic category picture when the file is none: a
// damaged icon file must not keep the program from starting.
QIcon pictureOrGeneric(const QString& path)
{
    QIcon icon = LoadPictureFile(path);
    if (icon.isNull()) {
        qWarning().noquote() << QStringLiteral("Tessaryn: the category icon %1 cannot be loaded as a picture; "
                                               "the category is shown with the generic picture.")
                                    .arg(path);
        icon = ResourceIcon(QStringLiteral("RES_GENERIC"));
    }
    return icon;
}

}  // namespace

// This only tells whether the categories can be read right now; the rows themselves are dropped.
bool frmMain::CanReturn() { return readCategories().has_value(); }

void frmMain::OpenDB()
{
    const std::optional<QList<CategoryRow>> rows = readCategories();
    if (!rows)
        return;
    {
        // Signals are blocked while clearing, so no selection handler runs on a half-empty list.
        const QSignalBlocker blocker(ListView1);
        ListView1->clear();
    }
    frmProcess& process = Forms::Get<frmProcess>();
    // The array is indexed by built-in number minus one, so number 2 writes BuiltInMeasure2.
    QString* const builtInNames[3] = {&process.BuiltInMeasure1, &process.BuiltInMeasure2,
                                      &process.BuiltInMeasure3};
    QStringList shownNames;
    for (const CategoryRow& row : *rows) {
        // Rows whose icon path is "System" are never listed.
        if (row.iconPath == QLatin1String("System"))
            continue;
        // A number of 0 from BuiltInCategoryNumber marks a user category; any other number picks
        // one of the built-in categories handled below.
        const int number = BuiltInCategoryNumber(row.iconPath);
        if (number == 0) {
            // Another resource picture names no category of the list.
            if (row.iconPath.left(4) != QLatin1String("RES_")) {
                // A user category shows its stored name and loads its picture from the file, which
                // may first ask the user to choose one.
                AddCategoryRow(row.name, LoadCategoryIcon(row.iconPath, row.name), row.name);
                shownNames.append(row.name);
            }
            continue;
        }
        // The shown name is the own text evn1 to evn3, so it follows the language while the stored
        // name stays the same.
        const QString shown = GetOwnText(QStringLiteral("evn%1").arg(number));
        AddCategoryRow(shown, ResourceIcon(row.iconPath), row.name);
        shownNames.append(shown);
        *builtInNames[number - 1] = row.name;
        if (number == 1)
            WriteDefaultCategoryRule(shown);
    }
    // This runs only after the whole list is built, so the rules of every shown name, built-in or
    // not, survive.
    RemoveRulesOfNoCategory(shownNames);
}

void frmMain::AddCategoryRow(const QString& shownName, const QIcon& icon, const QString& storedName)
{
    // The image key is "_" plus the shown name, the same key that RefreshCategoryIcons and the
    // nearest-event panel look up.
    const QString key = QLatin1Char('_') + shownName;
    // Two rows of one shown name (a built-in category's own text met a user
    // category's name after a change of language): both are listed, the key keeps
    // the first one's picture.
    if (!ListView1->findItems(shownName, Qt::MatchFixedString).isEmpty()) {
        qWarning().noquote() << QStringLiteral("Tessaryn: two event categories are shown as \"%1\".").arg(shownName);
    } else {
        // MatchFixedString compares without letter case, so "Work" and "work" count as one shown
        // name, and only the first of them adds a picture.
        ImageList1.Add(key, icon);
    }
    auto* item = new QListWidgetItem(icon, shownName);
    SetStoredName(item, storedName);
    const QSignalBlocker blocker(ListView1);
    ListView1->addItem(item);
}

void frmMain::RefreshCategoryIcons()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Rows whose key has no icon in ImageList1 keep the icon they already have.
    for (int row = 0; row < ListView1->count(); ++row) {
        QListWidgetItem* item = ListView1->item(row);
        const QIcon icon = ImageList1.Icon(QLatin1Char('_') + item->text());
        if (!icon.isNull())
            item->setIcon(icon);
    }
    QGuiApplication::restoreOverrideCursor();
}

QListWidgetItem* frmMain::SelectedCategoryItem() const
{
    // The current item can exist while it is unselected; in that case it counts as no choice.
    QListWidgetItem* item = ListView1->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

QString frmMain::StoredNameOf(const QListWidgetItem* item)
{
    const QVariant stored = item->data(Qt::UserRole);
    // Items added without stored-name data fall back to StoredMeasureName of their text.
    return stored.isValid() ? stored.toString() : StoredMeasureName(item->text());
}

void frmMain::SetStoredName(QListWidgetItem* item, const QString& storedName)
{
    item->setData(Qt::UserRole, storedName);
}

QIcon frmMain::LoadCategoryIcon(const QString& iconPath, const QString& name)
{
    if (FileExists(iconPath))
        return pictureOrGeneric(iconPath);
    const QString question = GetLangText(QStringLiteral("mes14")) + QStringLiteral(" \"") + name
        + QStringLiteral("\". ") + GetLangText(QStringLiteral("mes15"));
    // Any answer but Yes ends the program through FatalEnd.
    if (MsgBox(question, vbYesNo | vbExclamation, ProductName()) != vbYes)
        FatalEnd();
    ChooseCategoryIcon(name);
    // The copy is the category's icon file; a path stored by another system names
    // some other place.
    return pictureOrGeneric(FileExists(iconPath) ? iconPath : CategoryIconPath(name));
}

void frmMain::ChooseCategoryIcon(const QString& name)
{
    frmProcess& process = Forms::Get<frmProcess>();
    // Loops until an icon has been copied for the category, or until the user chooses to end the
    // program.
    for (;;) {
        const QString chosen = process.CDlg(this, 1, GetLangText(QStringLiteral("mes169")), QString(),
                                            process.AppPath + QStringLiteral("/Icons/"), QStringLiteral("6150"),
                                            GetLangText(QStringLiteral("mes170")) + QStringLiteral(" *.ico|*.ico"),
                                            true);
        // Both "Error" and an empty string count as no file chosen.
        if (chosen != QLatin1String("Error") && !chosen.isEmpty()) {
            if (CopyIconFile(chosen, name))
                return;
            // A failed copy is reported, and the dialog is offered again.
            MsgBox(GetLangText(QStringLiteral("mes17")), vbExclamation, ProductName());
            continue;
        }
        // With nothing chosen, the user is asked whether to end the program. No, the default
        // button, opens the dialog again.
        if (MsgBox(GetLangText(QStringLiteral("mes16")), vbYesNo | vbExclamation | vbDefaultButton2, ProductName())
            == vbYes)
            FatalEnd();
    }
}

void frmMain::ListView1_DblClick()
{
    if (SelectedCategoryItem())
        OpenPlanner(true);
}

void frmMain::ListView1_KeyPress(int keyCode)
{
    if (keyCode == 13 && SelectedCategoryItem())
        OpenPlanner(false);
}

void frmMain::ListView1_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    Forms::Get<frmMainPopUp>().PopUp(QCursor::pos());
    Forms::Unload<frmMainPopUp>();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        // Return and Enter are consumed here and reach ListView1_KeyPress as 13, which opens the
        // planner without a hand-off.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListView1_KeyPress(13);
            return true;
        }
    }
    // The mouse release is passed on, not consumed.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease)
        ListView1_MouseUp(static_cast<QMouseEvent*>(event)->button());
    // The menu key (or Shift+F10) opens the category menu under the chosen category.
    if ((watched == ListView1 || watched == ListView1->viewport()) && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QListWidgetItem* item = ListView1->currentItem();
        // Without a current item, the menu opens at the viewport's top-left corner.
        const QPoint at = item ? ListView1->visualItemRect(item).center() : QPoint();
        Forms::Get<frmMainPopUp>().PopUp(ListView1->viewport()->mapToGlobal(at));
        Forms::Unload<frmMainPopUp>();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmMain::OpenPlanner(bool handOff)
{
    QListWidgetItem* item = SelectedCategoryItem();
    if (!item)
        return;
    // The row serves as the chooser index that SelectCategory expects, since FillCategories lists
    // the categories in this list's order.
    const int row = ListView1->row(item);
    // A file in use keeps this window: the user has been told.
    if (!OpenIfClosed(DataEnvironment1().rsCommand3))
        return;
    // HandOffPosition runs before the planner is filled and shown.
    if (handOff)
        HandOffPosition();
    frmOrg& planner = Forms::Get<frmOrg>();
    planner.FillCategories(ListView1);
    planner.SelectCategory(row);
    // Without a hand-off the planner takes this window's place directly.
    if (!handOff)
        planner.Move(Left(), Top());
    planner.ShowModeless();
}
