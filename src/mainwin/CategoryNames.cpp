/*
 * Checks category names: which characters a name may hold, and whether a name is already used by
 * another category. Names are compared without letter case or end blanks, against the rows of
 * rsCommand1 and the built-in own texts.
 */
#include "CategoryNames.h"

#include "MeasureRecord.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/Options.h"

namespace {

bool sameName(const QString& a, const QString& b)
{
    // An empty name matches nothing, so a new category's empty ownStoredName skips no row.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Blanks at either end make no other name: they cannot be told apart on screen.
bool lookAlike(const QString& a, const QString& b) { return sameName(a.trimmed(), b.trimmed()); }

QString ownText(int number) { return GetOwnText(QStringLiteral("evn") + QString::number(number)); }

}  // namespace

bool IsForbiddenNameChar(QChar c)
{
    static const QString forbidden = QStringLiteral("\\:?<|/*>'\";");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c);
}

QString WithoutForbiddenNameChars(const QString& name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (!IsForbiddenNameChar(c))
            clean.append(c);
    }
    return clean;
}

std::optional<bool> CategoryNameTaken(const QString& name, const QString& ownStoredName)
{
    Recordset& categories = DataEnvironment1().rsCommand1;
    // The table is closed afterwards only if this call opened it.
    const bool wasOpen = categories.State() == 1;
    if (!OpenIfClosed(categories))
        return std::nullopt;
    int ownBuiltIn = 0;
    bool taken = false;
    for (int i = 0; i < categories.RecordCount() && !taken; ++i) {
        const QString stored = categories.ValueAt(i, 0).toString();
        const int builtIn = BuiltInCategoryNumber(categories.ValueAt(i, 1).toString());
        // The row being edited is skipped, but its built-in number is kept so that its own text is
        // not counted against it below.
        if (sameName(stored, ownStoredName)) {
            ownBuiltIn = builtIn;
            continue;
        }
        taken = lookAlike(stored, name) || (builtIn != 0 && lookAlike(ownText(builtIn), name));
    }
    if (!wasOpen)
        std::ignore = CloseIfOpen(categories);  // only read: the writers store their edits themselves
    // Built-in own texts count even when their row is gone. For example, renaming built-in
    // category 2 to its own evn2 text is allowed, but renaming it to evn1 is not.
    for (int number = 1; number <= 3 && !taken; ++number)
        taken = number != ownBuiltIn && lookAlike(ownText(number), name);
    return taken;
}
