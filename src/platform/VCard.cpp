/*
 * Reads the cards of a normalized vCard text and gives back the values an address book uses from
 * them. ReadCards pulls one logical property at a time from VCardText::PropertyReader and keeps a
 * stack of open cards, so that a card begun inside another ends, and is handed on, before the one
 * around it goes on. Cards inside an AGENT, and those nested past MaxNesting, are passed over by
 * counting BEGIN and END. Each kept property becomes a VCardProperty, and FN and N also keep their
 * place in the text through lineOf. The Card helpers and CleanText then work on a finished VCard,
 * unescaping by its version.
 */
#include "VCard.h"

#include <algorithm>
#include <vector>

namespace {

// The names a card keeps. With StructuralNames they form the reader's filter, so the value of any
// other property is never copied out of the text.
constexpr QByteArrayView ReadNames[] = {"N",     "FN",         "TEL",  "EMAIL",
                                        "ADR",   "URL",        "ORG",  "TITLE",
                                        "NOTE",  "CATEGORIES", "UID",  "KIND",
                                        "MEMBER", "X-ADDRESSBOOKSERVER-KIND", "X-ADDRESSBOOKSERVER-MEMBER"};
// Names ReadCards must see to find where cards begin and end, the version and AGENT. A BEGIN or
// END whose value is not VCARD is kept like any other property.
constexpr QByteArrayView StructuralNames[] = {"BEGIN", "END", "VERSION", "AGENT"};

bool isRead(const QByteArray& name)
{
    return std::any_of(std::begin(ReadNames), std::end(ReadNames),
                       [&](QByteArrayView n) { return VCardText::Same(name, n); });
}

bool isStructural(const QByteArray& name)
{
    return std::any_of(std::begin(StructuralNames), std::end(StructuralNames),
                       [&](QByteArrayView n) { return VCardText::Same(name, n); });
}

// Spaces and letter case around the word do not matter: "BEGIN: vCard " opens a card.
bool isVCard(const QByteArray& value) { return value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0; }

// The head is copied: the property's refers to the text read.
VCardLine lineOf(const VCardText::Property& property, const QString& value)
{
    // begin and end span every folded line of the property and its last line end, so a rewrite
    // replaces the whole logical line.
    return {property.begin, property.end, QByteArray(property.head.constData(), property.head.size()), property.eol,
            value};
}

// Trims, drops a leading urn:uuid: in any case and lowers the rest, so "urn:uuid:AB-12" and
// "ab-12" both give "ab-12".
QString withoutUrnUuid(QString id)
{
    id = id.trimmed();
    if (id.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive))
        id = id.mid(9);
    return id.toLower();
}

QString cleanLine(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        // Tab, CR and the other C0 and C1 controls are all Other_Control and go: a tab, A, a bell,
        // B and a blank become "AB".
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out.trimmed();
}

// A text that needs nothing done: one line, no control character, no blank at
// either end, within the cap.
bool isClean(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() > MaxTextLength || text.front().isSpace() || text.back().isSpace())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        // Below 0x20 catches CR, LF and tab. From 0x7F on only control characters count, so
        // accented and other non-ASCII text stays clean.
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.category() == QChar::Other_Control);
    });
}

}  // namespace

// Collects in file order, then a stable sort by pref keeps file order within a rank: ranks 5, 1, 5
// as read give the 1 first, then the two 5s as they came.
QList<const VCardProperty*> VCard::All(QByteArrayView name) const
{
    QList<const VCardProperty*> found;
    for (const VCardProperty& property : properties) {
        if (VCardText::Same(property.name, name))
            found.append(&property);
    }
    if (found.size() > 1)
        std::stable_sort(found.begin(), found.end(),
                         [](const VCardProperty* a, const VCardProperty* b) { return a->pref < b->pref; });
    return found;
}

// Cards go to take innermost first, at their END. take may move from the card, since it is popped
// right after.
bool ReadCards(const QByteArray& text, const QByteArray& fallbackCharset, const std::function<void(VCard&)>& take)
{
    std::vector<VCard> open;  // begun and not ended, the innermost last
    // Counts only the cards kept, so order follows where cards begin, not where they end.
    int begun = 0;
    int skippedDepth = 0;    // inside a card passed over: an AGENT's, or one nested too deep
    bool agentOpen = false;  // a 2.1 AGENT whose card follows on the next line
    bool whole = true;
    VCardText::PropertyReader reader(text, [](const QByteArray& name) { return isRead(name) || isStructural(name); });
    VCardText::Property property;
    while (reader.Next(&property)) {
        // The reader gives names in upper case, so they compare exactly; only a VCARD value makes
        // a bound.
        const bool begins = property.name == QByteArrayView("BEGIN") && isVCard(property.value);
        const bool ends = property.name == QByteArrayView("END") && isVCard(property.value);
        if (skippedDepth > 0) {
            // While skipping, nested BEGIN and END lines change the depth, so the skip ends at the
            // END matching the skipped BEGIN: with one inner card the depth goes 1, 2, 1, 0.
            skippedDepth += begins ? 1 : ends ? -1 : 0;
            continue;
        }
        if (begins) {
            // A BEGIN right after an empty AGENT in an open card is the agent's card. It is passed
            // over, and whole stays as it is.
            if (!open.empty() && agentOpen) {
                skippedDepth = 1;
            } else if (open.size() == size_t(MaxNesting)) {
                skippedDepth = 1;
                whole = false;
            } else {
                open.emplace_back().order = begun++;  // inside a card too: a card of its own
                open.back().properties.reserve(8);
            }
            agentOpen = false;
            continue;
        }
        // agentOpen holds for one property only: anything but a BEGIN:VCARD right after the empty
        // AGENT clears it.
        agentOpen = false;
        // Properties outside every card are dropped.
        if (open.empty())
            continue;
        VCard& card = open.back();
        // The card goes to take before the pop. The card around it, if any, becomes open.back()
        // again and goes on.
        if (ends) {
            card.endLine = property.begin;
            card.endEol = property.eol;
            whole = whole && !card.cut;
            take(card);
            open.pop_back();
        } else if (property.name == QByteArrayView("AGENT")) {
            const QByteArray value = property.value.trimmed();
            if (value.isEmpty())
                agentOpen = true;
            else if (value.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0)
                skippedDepth = 1;
        } else if (property.name == QByteArrayView("VERSION")) {
            const QByteArray version = property.value.trimmed();
            card.version = QByteArray(version.constData(), version.size());  // the value refers to the text
        } else if (card.properties.size() == MaxCardProperties) {
            card.cut = true;
        } else {
            QString value = VCardText::DecodeValue(property, fallbackCharset);
            // begin stays -1 until a line is recorded, so only the first FN and the first N are
            // kept.
            if (property.name == QByteArrayView("FN") && card.fn.begin < 0)
                card.fn = lineOf(property, value);
            if (property.name == QByteArrayView("N") && card.n.begin < 0)
                card.n = lineOf(property, value);
            card.properties.append({property.name, property.types, property.pref, std::move(value)});
            card.cut = card.cut || property.typesCut;
        }
    }
    // A card still open when the text ends is never handed to take and leaves whole as it is.
    return whole;
}

QList<VCard> ReadCards(const QByteArray& text, const QByteArray& fallbackCharset, bool* whole)
{
    QList<VCard> cards;
    const bool read = ReadCards(text, fallbackCharset, [&](VCard& card) { cards.append(std::move(card)); });
    // Cards arrive in end order; sorting by order puts them back in begin order. An outer card of
    // order 0 ends after its inner card of order 1, but comes first here.
    std::stable_sort(cards.begin(), cards.end(), [](const VCard& a, const VCard& b) { return a.order < b.order; });
    if (whole)
        *whole = read;
    return cards;
}

QString CleanText(const QString& text, bool keepLineBreaks)
{
    if (isClean(text))
        return text;
    QStringList lines;
    qsizetype length = 0;
    qsizetype start = 0;
    // start may equal the size, so a text ending in a break yields a last empty line, dropped
    // below. The length check stops the work once the kept lines pass the cap, each counted with 2
    // for its separator.
    while (start <= text.size() && length <= MaxTextLength) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = cleanLine(QStringView(text).sliced(start, end - start));
        // Blank lines before the first kept line always go; later ones go too unless line breaks
        // are kept.
        if (!line.isEmpty() || (keepLineBreaks && !lines.isEmpty())) {
            lines.append(line);
            length += line.size() + 2;
        }
        // CRLF is one break, and a lone CR or LF is one each. With keepLineBreaks, "a\r\n\r\nb"
        // becomes "a\n\nb"; without, it becomes "a, b".
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString out = lines.join(keepLineBreaks ? QStringLiteral("\n") : QStringLiteral(", "));
    // Cuts at MaxTextLength, or one character sooner when the cut would split a surrogate pair.
    if (out.size() > MaxTextLength)
        out.truncate(out[MaxTextLength - 1].isHighSurrogate() ? MaxTextLength - 1 : MaxTextLength);
    return out;
}

bool IsGroupCard(const VCard& card)
{
    // The value is trimmed and compared in any case, so " Group" counts.
    for (const VCardProperty& property : card.properties) {
        if ((property.name == "KIND" || property.name == "X-ADDRESSBOOKSERVER-KIND")
            && property.value.trimmed().compare(QStringLiteral("group"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CardUid(const VCard& card)
{
    // First takes the most preferred UID, and the earliest among equal ranks.
    const VCardProperty* uid = card.First("UID");
    return uid ? withoutUrnUuid(VCardText::Unescape(uid->value, card.version)) : QString();
}

QStringList CardMembers(const VCard& card)
{
    QStringList members;
    // MEMBER values come before X-ADDRESSBOOKSERVER-MEMBER ones, each in pref order. Members not
    // given as urn:uuid: are left out.
    for (const char* name : {"MEMBER", "X-ADDRESSBOOKSERVER-MEMBER"}) {
        for (const VCardProperty* member : card.All(name)) {
            const QString value = VCardText::Unescape(member->value, card.version).trimmed();
            if (value.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive))
                members.append(withoutUrnUuid(value));
        }
    }
    return members;
}

QStringList CardCategories(const VCard& card, bool* cut)
{
    QStringList categories;
    for (const VCardProperty* property : card.All("CATEGORIES")) {
        // Parts are split at unescaped commas before unescaping, so an escaped comma stays inside
        // its category.
        VCardText::ForEachUnescaped(property->value, QLatin1Char(','), [&](QStringView part) {
            // Only non-empty categories count toward the cap. Once it is reached, later parts only
            // set cut, which is never cleared here, so the caller starts it false.
            if (categories.size() == MaxCardCategories) {
                if (cut)
                    *cut = true;
                return;
            }
            const QString name = CleanText(VCardText::Unescape(part.toString(), card.version));
            if (!name.isEmpty())
                categories.append(name);
        });
    }
    return categories;
}
