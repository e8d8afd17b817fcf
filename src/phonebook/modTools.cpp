/*
 * Holds the module's one address book and turns it into what the import window shows.
 * InitAddressBook replaces the book, ReleaseAddressBook drops it only for the window that made it,
 * and FillFolderTree and FillContactList read from it. Tree nodes carry, in item data roles, a key
 * made of a letter and the book's identifier, and the name last saved. ContactTable keeps pointers
 * to the book's contact entries with a counter for repeats, and ContactListModel shows the table's
 * rows to a view only once ShowAppended has been called.
 */
#include "modTools.h"

#include "core/SourceText.h"
#include "frmWAB.h"
#include "core/Options.h"
#include "core/frmProcess.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// These data roles sit on column 0 of each node; a label edit is compared with the saved name.
constexpr int KeyRole = Qt::UserRole;
constexpr int SavedNameRole = Qt::UserRole + 1;

// The shared book; moduleRoot points into it and is reset along with it.
std::unique_ptr<AddressBook> moduleBook;
const AddressBook::Entry* moduleRoot = nullptr;

QTreeWidgetItem* makeNode(QTreeWidgetItem* node, const QString& key, const QString& name)
{
    node->setText(0, name);
    node->setData(0, KeyRole, key);
    node->setData(0, SavedNameRole, name);
    // Every folder and group node is made editable, and tvFolders_BeforeLabelEdit decides each
    // rename.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

// Two texts of one contact joined by a blank, which stands only between two texts.
QString joined(const QString& first, const QString& second)
{
    // "Main" and "" give "Main"; "Main" and "Street" give "Main Street".
    return first.isEmpty() || second.isEmpty() ? first + second : first + s(" ") + second;
}

// The texts of the table's columns 1 to 22; columns 17 and 19 join two.
struct ColumnTexts {
    ContactText first;
    // ContactTextCount as the second text marks a column of one text.
    ContactText second = ContactTextCount;
};
// Entry n serves column n+1 of Text: WorkCountry with WorkRegion is column 17, and WorkStreet with
// WorkPostalCode is column 19.
const ColumnTexts Columns[] = {
    {GivenName},   {FamilyName}, {AdditionalNames}, {MobilePhone}, {HomePhone},   {HomeCountry},
    {HomeRegion},  {HomeCity},   {HomePostalCode},  {HomeFax},     {HomeStreet},  {Email},
    {SecondEmail}, {WebAddress}, {Company},         {JobTitle},    {WorkCountry, WorkRegion},
    {WorkCity},    {WorkStreet, WorkPostalCode},    {WorkPhone},   {WorkFax},     {Notes},
};

// A row key without its counter: the kind's letter, the identifier and "&".
QString keyStem(const AddressBook::Entry& entry)
{
    QString letter;
    // Any other kind gets no letter. A contact with the identifier "7" gives "C7&".
    if (entry.Kind == AddressBook::ContactKind)
        letter = s("C");
    else if (entry.Kind == AddressBook::FolderKind)
        letter = s("F");
    else if (entry.Kind == AddressBook::GroupKind)
        letter = s("G");
    return letter + entry.Id + s("&");
}

// The visible list's columns: given name, surname, mobile and home phone.
constexpr int ListColumns[] = {1, 2, 4, 5};
// Headed with the phone book's own texts for the same fields.
const char* const ListHeadings[] = {"mes93", "mes92", "mes96", "mes95"};

}  // namespace

void ContactTable::Clear() { Rows.clear(); }

// Counted only when an entry is there twice: a long list keeps no count per entry.
// The book gives each entry an identifier of its own, so entries count as keys do.
void ContactTable::Fill(const QList<const AddressBook::Entry*>& contacts)
{
    Rows.clear();
    Rows.reserve(contacts.size());
    std::vector<const AddressBook::Entry*> sorted(contacts.begin(), contacts.end());
    // Sorting a copy of the pointers puts repeats side by side, so one pass finds whether any
    // entry is listed twice.
    std::sort(sorted.begin(), sorted.end());
    const bool repeats = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    // The copy's memory is freed before the rows are built.
    sorted = {};
    QHash<const AddressBook::Entry*, int> listed;
    for (const AddressBook::Entry* contact : contacts)
        Rows.append({contact, repeats ? listed[contact]++ : 0});
}

QString ContactTable::Key(int row) const
{
    // The second listing of contact "7" gives "C7&1".
    return keyStem(*Rows[row].Contact) + QString::number(Rows[row].Counter);
}

QString ContactTable::Text(int row, int column) const
{
    // Column 0 holds the same group name in every row.
    if (column == 0)
        return GeneralGroup;
    const AddressBook::TextBlock& texts = Rows[row].Contact->Texts;
    const ColumnTexts& c = Columns[column - 1];
    return c.second == ContactTextCount ? texts[c.first] : joined(texts[c.first], texts[c.second]);
}

ContactListModel::ContactListModel(const ContactTable& table, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
{
}

void ContactListModel::Clear()
{
    beginResetModel();
    shown_ = 0;
    endResetModel();
}

void ContactListModel::ShowAppended()
{
    // Only rows beyond those already shown are announced: with 5 shown and 8 in the table, rows 5
    // to 7 are inserted. A table no longer than shown_ changes nothing.
    const int rows = int(table_.Rows.size());
    if (rows <= shown_)
        return;
    beginInsertRows(QModelIndex(), shown_, rows - 1);
    shown_ = rows;
    endInsertRows();
}

// Counts shown_ rather than the table's size, so the view sees rows only after they have been
// announced.
int ContactListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int ContactListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(ListColumns));
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    // The row check also covers rows still shown after the table has been emptied.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= table_.Rows.size())
        return {};
    return table_.Text(index.row(), ListColumns[index.column()]);
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return GetLangText(QString::fromLatin1(ListHeadings[section]));
}

void InitAddressBook(std::unique_ptr<AddressBook> read)
{
    // Replacing the book destroys the one held before, and entries taken from that book are no
    // longer valid.
    moduleBook = read ? std::move(read)
                      : std::make_unique<AddressBook>(Forms::Get<frmWAB>().Source, CardFallbackCharset());
    moduleRoot = &moduleBook->Root();
}

AddressBook* ModuleAddressBook() { return moduleBook.get(); }

void ReleaseAddressBook(const AddressBook* book)
{
    // A null book, or one that is no longer the module's, leaves the current book in place.
    if (!book || book != moduleBook.get())
        return;
    moduleRoot = nullptr;
    moduleBook.reset();
}

void FillFolderTree(QTreeWidget* tree)
{
    // With signals blocked, clearing the tree and adding editable nodes raise no change or
    // current-node handlers.
    const QSignalBlocker blocker(tree);
    tree->clear();
    if (!moduleBook)
        return;
    const QList<const AddressBook::Entry*> folders = moduleBook->SubFolders(*moduleRoot);
    for (int position = 0; position < folders.size(); ++position) {
        const AddressBook::Entry* folder = folders[position];
        if (!folder)
            continue;
        QTreeWidgetItem* node = makeNode(new QTreeWidgetItem(tree), s("F") + folder->Id, folder->Name);
        // The first position in the folder list becomes the current node.
        if (position == 0)
            tree->setCurrentItem(node);
        for (const AddressBook::Entry* group : moduleBook->Groups(*folder))
            makeNode(new QTreeWidgetItem(node), s("G") + group->Id, group->Name);
    }
    tree->expandAll();
}

void FillContactList(QTreeWidgetItem* node, ContactTable& table)
{
    table.Clear();
    if (!node || !moduleBook)
        return;
    const AddressBook::Entry* entry = moduleBook->LookUp(KeyId(NodeKey(node)));
    if (!entry)
        return;
    table.GeneralGroup = GetLangText(s("mes278"));
    QList<const AddressBook::Entry*> contacts = moduleBook->Contacts(*entry);
    // Null and unlisted contacts are left out before the table is filled.
    contacts.removeIf([](const AddressBook::Entry* contact) { return !contact || !contact->Listed; });
    table.Fill(contacts);
    // The import window's model is told of the new rows.
    Forms::Get<frmWAB>().ListModel->ShowAppended();
}

// Drops the kind letter: "F12" gives "12".
QString KeyId(const QString& key) { return key.mid(1); }

QString MakeItemKey(const AddressBook::Entry& entry, const ContactTable& table)
{
    // Counts the rows already holding an entry of the same kind and identifier; with two of them,
    // the key ends in "&2".
    const auto rows = std::count_if(table.Rows.begin(), table.Rows.end(), [&](const ContactRow& row) {
        return row.Contact->Kind == entry.Kind && row.Contact->Id == entry.Id;
    });
    return keyStem(entry) + QString::number(rows);
}

QString NodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, KeyRole).toString() : QString(); }

QString NodeSavedName(const QTreeWidgetItem* node) { return node->data(0, SavedNameRole).toString(); }

void SetNodeName(QTreeWidgetItem* node, const QString& name)
{
    node->setText(0, name);
    node->setData(0, SavedNameRole, name);
}

QByteArray CardFallbackCharset()
{
    const QString language = Forms::Get<frmProcess>().LanguageName;
    const bool cyrillic = language == QLatin1String("Russian") || language == QLatin1String("Belorussian")
                       || language == QLatin1String("Ukrainian");
    // The fallback is windows-1251 for those three language names and windows-1252 for any other.
    return cyrillic ? "windows-1251" : "windows-1252";
}
