/*
 * Keeps the parts of an event category that live outside its lst_Measures row: a repeat rule under
 * a registry key named by the shown name, and an icon file named the same way. The file also holds
 * the repeat pickers' unit and count rules. Writers of rows and rules run inside
 * CommitCategoryChange, which opens Connection1, begins a transaction, runs the given writes and
 * commits, rolling back at the first failure. The cleanup functions compare rule keys and icon
 * files against what rows, own texts and events still name, and remove the rest. They stop without
 * removing anything when one of those sources cannot be read.
 */
#include "MeasureRecord.h"

#include "CategoryRename.h"
#include "events/EventRecord.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Fatal.h"
#include "core/FolderFileExists.h"
#include "core/MeasureNames.h"
#include "core/Options.h"
#include "core/RegData.h"
#include "core/clsINI.h"
#include "platform/Criteria.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <tuple>

namespace {

// Value names under each rule key: NextType holds a unit letter and NextInterval a count as text.
const QString NextType = QStringLiteral("NextType");
const QString NextInterval = QStringLiteral("NextInterval");

// These are parallel arrays indexed 0 to 5: CountLimits[i] is the largest count for
// UnitLetters[i]. The functions below hardcode 6, so both arrays must stay six long.
const char* const UnitLetters[] = {"yyyy", "M", "w", "d", "h", "n"};
const int CountLimits[] = {9, 99, 99, 364, 23, 59};

}  // namespace

QString CategoryRuleKey(const QString& shownName)
{
    // The trailing backslash lets callers append a value name directly, as in key + NextType.
    return ProgramKey() + QStringLiteral("Measures\\") + shownName + QLatin1Char('\\');
}

ReadResult ReadCategoryRule(const QString& shownName, QString* nextType, QString* nextInterval)
{
    return RegReadRule(CategoryRuleKey(shownName), nextType, nextInterval);
}

bool WriteCategoryRule(const QString& shownName, const QString& nextType, int nextInterval, bool editedCategory)
{
    const QString key = CategoryRuleKey(shownName);
    // With a letter, both values are written; && stops at the first failed write, so NextInterval
    // is not touched when NextType fails.
    if (!nextType.isEmpty())
        return RegWrite(key + NextType, nextType) && RegWrite(key + NextInterval, QString::number(nextInterval));
    // A new category saved without a rule needs no key at all.
    if (!editedCategory)
        return true;
    QString type;
    QString interval;
    const ReadResult held = RegReadRule(key, &type, &interval);
    // A missing key means there is no rule to switch off, so that counts as success. An unreadable
    // one returns false, so the caller's commit rolls back.
    if (held != ReadResult::Found)
        return held == ReadResult::Missing;
    // Switching off keeps the key with NextInterval "0", which WriteDefaultCategoryRule treats as
    // present and leaves alone.
    return RegWrite(key + NextInterval, QStringLiteral("0")) && RegDelete(key + NextType);
}

void WriteDefaultCategoryRule(const QString& shownName)
{
    const QString key = CategoryRuleKey(shownName);
    // A value that cannot be read may be a rule switched off: it is not written over.
    QString interval;
    if (RegRead(key + NextInterval, &interval) != ReadResult::Missing)
        return;
    // A default that could not be written is written at the next load.
    std::ignore = CommitCategoryChange([&] {
        const bool written =
            RegWrite(key + NextType, QStringLiteral("yyyy")) && RegWrite(key + NextInterval, QStringLiteral("1"));
        return written ? DbResult() : DbResult::Failure(DbStatus::Error, key);
    });
}

bool MoveCategoryRule(const QString& oldShownName, const QString& newShownName)
{
    // Key names ignore letter case: a rename in case alone keeps the same key.
    if (oldShownName.compare(newShownName, Qt::CaseInsensitive) == 0)
        return true;
    const QString oldKey = CategoryRuleKey(oldShownName);
    // A missing old key means there is nothing to carry, so it returns true; a key that cannot be
    // read returns false.
    const ReadResult held = RegKeyExists(oldKey);
    if (held != ReadResult::Found)
        return held == ReadResult::Missing;
    // Any key already under the new name is cleared first, so none of its values can sit beside
    // the moved ones.
    if (!DeleteCategoryRule(newShownName))
        return false;
    const QString newKey = CategoryRuleKey(newShownName);
    for (const QString& name : {NextType, NextInterval}) {
        QString value;
        const ReadResult read = RegRead(oldKey + name, &value);
        // A value missing from the old key is simply not carried. Only a failed read or a failed
        // write aborts.
        if (read == ReadResult::Failed || (read == ReadResult::Found && !RegWrite(newKey + name, value)))
            return false;
    }
    // The old key goes only after both values are copied, so a failure part way still leaves the
    // rule under its old name.
    return RegDelete(oldKey);
}

bool DeleteCategoryRule(const QString& shownName)
{
    const QString key = CategoryRuleKey(shownName);
    const ReadResult there = RegKeyExists(key);
    // A failed lookup is a failure, while a missing key is success, so deleting a rule twice is
    // harmless.
    return there == ReadResult::Missing || (there == ReadResult::Found && RegDelete(key));
}

QStringList CategoryRuleNames()
{
    return RegSubKeys(ProgramKey() + QStringLiteral("Measures\\"));
}

void RemoveRulesOfNoCategory(const QStringList& shownNames)
{
    // Whatever cannot be read keeps every rule until the next load.
    QStringList kept = shownNames;
    if (!AddRenamingNames(&kept))
        return;
    const QString ownTexts = KnownFolders::UserDataFolder() + QStringLiteral("/System/Own");
    // Each own texts file is one language; its evn1 to evn3 are the shown names of the built-in
    // categories in it.
    for (const QString& file : FileSystem::FileNames(ownTexts)) {
        QByteArray bytes;
        if (!FileSystem::ReadAll(ownTexts + QLatin1Char('/') + file, &bytes))
            return;
        clsINI texts;
        texts.Parse(bytes);
        for (const char* key : {"evn1", "evn2", "evn3"})
            kept.append(texts.Value(QStringLiteral("Values"), QLatin1String(key)));
    }
    QStringList orphans;
    for (const QString& name : CategoryRuleNames()) {
        // Rule names are matched without letter case, as the rule keys are.
        if (!kept.contains(name, Qt::CaseInsensitive))
            orphans.append(name);
    }
    if (orphans.isEmpty())
        return;
    // The rule an event's reminder reads, by its category's shown name, stays.
    QList<QVariantList> used;
    Connection& events = DataEnvironment1().Connection1;
    if (!OpenIfClosed(events)
        || !events.Query(QStringLiteral("SELECT DISTINCT Measure_Name FROM lst_Dates"), {}, &used).Ok())
        return;
    for (const QVariantList& category : used) {
        // Events hold the stored name; ShownMeasureName maps it to the shown name that the rule
        // key uses.
        const QString shown = ShownMeasureName(category.value(0).toString());
        orphans.removeIf([&](const QString& name) { return name.compare(shown, Qt::CaseInsensitive) == 0; });
    }
    if (orphans.isEmpty())
        return;
    // Rules that stay are read by no one and are removed at the next load.
    std::ignore = CommitCategoryChange([&] {
        // All deletions share one commit: one key that cannot be deleted rolls back the others.
        for (const QString& name : orphans) {
            if (!RegDelete(CategoryRuleKey(name)))
                return DbResult::Failure(DbStatus::Error, CategoryRuleKey(name));
        }
        return DbResult();
    });
}

DbResult FindCategory(Recordset& categories, const QString& storedName)
{
    // MoveFirst makes Find search from the first row and not from the current position. Eof
    // afterwards means no row matched.
    const DbResult result = categories.MoveFirst();
    return result.Ok() ? categories.Find(QStringLiteral("Measure_Name = ") + Criteria::Quote(storedName)) : result;
}

std::optional<QString> CategoryIconSource(const QString& storedName)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    if (!OpenIfClosed(categories))
        return std::nullopt;
    // Field 1 is taken as the icon path. A failed find or Eof yields a null QString, which differs
    // from nullopt (categories could not be opened).
    const QString iconPath = FindCategory(categories, storedName).Ok() && !categories.Eof()
                                 ? categories.Field(1).toString()
                                 : QString();
    std::ignore = CloseIfOpen(categories);  // only read here
    return iconPath;
}

DbResult CommitCategoryChange(const std::function<DbResult()>& writes)
{
    Connection& events = DataEnvironment1().Connection1;
    // A file in use is the result, told by the caller that acts for the user.
    DbResult result = OpenOrBusy(events);
    // Each step runs only when the previous one succeeded, so result ends as the first failure.
    if (result.Ok())
        result = events.BeginTrans();
    if (result.Ok())
        result = writes();
    if (result.Ok())
        result = events.CommitTrans();
    if (!result.Ok() && events.InTransaction())
        std::ignore = events.RollbackTrans();  // the failure reported is the first one
    return result;
}

QStringList NamesOfDeletedCategories()
{
    Connection& events = DataEnvironment1().Connection1;
    QList<QVariantList> rows;
    QStringList names;
    if (!OpenIfClosed(events)
        || !events
                .Query(QStringLiteral("SELECT DISTINCT Measure_Name FROM lst_Dates WHERE Measure_Name <> '_QM_' "
                                      "AND Measure_Name NOT IN (SELECT Measure_Name FROM lst_Measures) "
                                      "ORDER BY Measure_Name"),
                       {}, &rows)
                .Ok())
        return names;
    for (const QVariantList& row : rows)
        names.append(row.value(0).toString());
    return names;
}

DbResult CountCategoryEvents(const QString& storedName, int* count)
{
    Connection& events = DataEnvironment1().Connection1;
    QList<QVariantList> rows;
    // *count is set even on failure: with rows empty, value(0).value(0) is an invalid QVariant and
    // the count becomes 0.
    DbResult result = OpenOrBusy(events);
    if (result.Ok())
        result = events.Query(QStringLiteral("SELECT count(*) FROM lst_Dates WHERE Measure_Name = ?"), {storedName},
                              &rows);
    *count = rows.value(0).value(0).toInt();
    return result;
}

namespace {

// Inside the open transaction: the category's events and their entries.
DbResult deleteCategoryEvents(const QString& storedName, int eventCount)
{
    Connection& events = DataEnvironment1().Connection1;
    QList<QVariantList> ids;
    DbResult result =
        events.Query(QStringLiteral("SELECT Step_Numeric FROM lst_Dates WHERE Measure_Name = ?"), {storedName}, &ids);
    // The ids are read inside the same transaction. If 3 events were agreed but 4 exist now, the
    // failure rolls back and the category stays whole.
    if (result.Ok() && ids.size() != eventCount)
        result = DbResult::Failure(DbStatus::Error, QStringLiteral("the events of %1 changed meanwhile").arg(storedName));
    QList<EntryChange> entries;
    // Entries are gathered even after a failed count check, but WriteEntries runs only on success.
    for (const QVariantList& id : ids)
        entries += RemoveEventEntries(id.value(0).toLongLong());
    if (result.Ok())
        result = WriteEntries(entries);
    // With eventCount 0 the DELETE is skipped: the check above has already shown that no rows
    // match.
    if (result.Ok() && eventCount > 0)
        result = events.Execute(QStringLiteral("DELETE FROM lst_Dates WHERE Measure_Name = ?"), {storedName});
    return result;
}

}  // namespace

DbResult DeleteCategoryRecord(const QString& storedName, const QString& shownName, int eventCount,
                              QString* iconPath)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    const DbResult opened = OpenOrBusy(categories);
    if (!opened.Ok())
        return opened;
    const DbResult looked = FindCategory(categories, storedName);
    const bool found = looked.Ok() && !categories.Eof();
    // The path is taken before the commit, so the caller has it even once the row is gone.
    if (found)
        *iconPath = categories.Field(1).toString();
    // A failed find skips the commit entirely. A category that has no row still loses its events
    // and rule, because found only guards categories.Delete.
    const DbResult result = !looked.Ok() ? looked : CommitCategoryChange([&] {
        DbResult deleted = deleteCategoryEvents(storedName, eventCount);
        if (deleted.Ok() && found)
            deleted = categories.Delete();
        if (deleted.Ok() && !DeleteCategoryRule(shownName))
            deleted = DbResult::Failure(DbStatus::Error, CategoryRuleKey(shownName));
        return deleted;
    });
    std::ignore = CloseIfOpen(categories);  // the delete is stored at once: nothing is pending
    return result;
}

QString RepeatUnitLetter(int unitIndex)
{
    // An index outside 0 to 5, such as the -1 from RepeatUnitIndex, gives an empty letter.
    if (unitIndex < 0 || unitIndex >= 6)
        return {};
    return QString::fromLatin1(UnitLetters[unitIndex]);
}

int RepeatUnitIndex(const QString& letter)
{
    for (int i = 0; i < 6; ++i) {
        if (letter == QLatin1String(UnitLetters[i]))
            return i;
    }
    return -1;
}

int RepeatCountLimit(int unitIndex) { return unitIndex >= 0 && unitIndex < 6 ? CountLimits[unitIndex] : 0; }

int RepeatCountValue(const QString& text)
{
    int value = 0;
    // Digits are read until the first non-digit, so "12a3" gives 12. Clamping at each step keeps
    // value * 10 from overflowing: "99999" gives 32767.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = std::min(value * 10 + (c.unicode() - '0'), 32767);
    }
    return value;
}

int BuiltInCategoryNumber(const QString& iconPath)
{
    for (int number = 1; number <= 3; ++number) {
        // Only an exact, case-sensitive "RES_1" to "RES_3" counts; any file path gives 0, a user
        // category.
        if (iconPath == QStringLiteral("RES_%1").arg(number))
            return number;
    }
    return 0;
}

QString CategoryIconFolder() { return KnownFolders::UserDataFolder() + QStringLiteral("/System/Icons"); }

QString CategoryIconPath(const QString& shownName)
{
    return CategoryIconFolder() + QLatin1Char('/') + shownName + QStringLiteral(".ico");
}

bool IsInIconFolder(const QString& path)
{
    const QFileInfo file(path);
    // Canonical paths resolve relative parts and links. A missing icon folder has an empty
    // canonical path, so every file then gives false.
    return file.isFile() && file.absoluteDir().canonicalPath() == QFileInfo(CategoryIconFolder()).canonicalFilePath();
}

void RemoveIconsOfNoCategory()
{
    Connection& events = DataEnvironment1().Connection1;
    // A file in use leaves the files for the next start.
    if (!OpenOrBusy(events).Ok())
        return;
    QSet<QString> named;
    const DbResult read = events.ForEachRow(QStringLiteral("SELECT Measure_Name, LVIcon_Path FROM lst_Measures"), {},
                                            [&](const RowReader& row) {
                                                // Each row protects two file names: its Measure_Name
                                                // plus ".ico", and the bare file name of its icon
                                                // path.
                                                named.insert(row.Text(0) + QStringLiteral(".ico"));
                                                named.insert(QFileInfo(row.Text(1)).fileName());
                                            });
    if (!read.Ok())
        return;
    const QString folder = CategoryIconFolder();
    for (const QString& name : FileSystem::FileNames(folder)) {
        // The ".ico" match is case-sensitive; other files in the folder are never removed.
        if (name.endsWith(QLatin1String(".ico")) && !named.contains(name))
            std::ignore = FileSystem::RemoveFile(folder + QLatin1Char('/') + name);
    }
}

QIcon LoadPictureFile(const QString& path)
{
    QImageReader reader(path);
    QIcon icon;
    // Each image of a multi-image file such as an .ico becomes one size of the icon. The first
    // unreadable image stops the loop, so a file that is no picture gives a null icon.
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

bool CopyIconFile(const QString& source, const QString& shownName)
{
    const QString system = KnownFolders::UserDataFolder() + QStringLiteral("/System");
    if (!FolderExists(system))
        FatalEnd(GetLangText(QStringLiteral("mes167")) + QStringLiteral(" System"));
    if (!FolderExists(CategoryIconFolder()))
        FatalEnd(GetLangText(QStringLiteral("mes167")) + QStringLiteral(" Icons"));
    const QString target = CategoryIconPath(shownName);
    // Copying a file onto itself is skipped. A missing file has an empty canonical path, so
    // FileExists keeps two missing paths from counting as the same file.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && FileExists(target))
        return true;
    return FileSystem::CopyAtomic(source, target);
}

void KeepRepeatCountValid(QLineEdit* box, int unitIndex, bool selectLimit)
{
    QString count = box->text();
    // Only the last character is checked. An empty box beeps but is left empty.
    if (count.isEmpty() || count.back() < QLatin1Char('0') || count.back() > QLatin1Char('9')) {
        QApplication::beep();
        if (!count.isEmpty()) {
            // QString::remove(QChar) removes every occurrence of that character: "12x" becomes
            // "12", and each earlier copy of the same character goes with it.
            count.remove(count.back());
            // The blocker keeps setText from emitting the box's change signals while the box is
            // corrected.
            const QSignalBlocker blocker(box);
            box->setText(count);
            box->setCursorPosition(static_cast<int>(count.size()));
        }
    }
    const int limit = RepeatCountLimit(unitIndex);
    // A limit of 0 (unknown unit) turns the clamp off. For days (index 3), "400" becomes "364".
    if (!count.isEmpty() && limit > 0 && RepeatCountValue(count) > limit) {
        const QSignalBlocker blocker(box);
        box->setText(QString::number(limit));
        if (selectLimit)
            box->selectAll();
        else
            box->setCursorPosition(static_cast<int>(box->text().size()));
    }
}
