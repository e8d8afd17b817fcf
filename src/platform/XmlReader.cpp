/*
 * Loads an XML document into the reader's QDomDocument, looks up and rewrites named entry elements
 * that sit directly under the root, and writes the whole document back through an atomic file
 * write. The static walking helpers report a missing element or attribute by setting the caller's
 * flag to false. They never set it to true, so one flag can collect the failures of a whole series
 * of lookups.
 */
#include "XmlReader.h"

#include "FileSystem.h"

namespace {

const QString EntryTag = QStringLiteral("entry");
const QString NameAttribute = QStringLiteral("name");

// A null ok means the caller does not track failures. A false already set is never reset to true.
void fail(bool* ok)
{
    if (ok)
        *ok = false;
}

}  // namespace

bool XmlReader::LoadFile(const QString& path)
{
    QByteArray bytes;
    return FileSystem::ReadAll(path, &bytes) && LoadBytes(bytes);
}

bool XmlReader::LoadBytes(const QByteArray& bytes)
{
    // The document is cleared before parsing, so empty input does not leave an earlier document in
    // place. Empty bytes fail without being parsed.
    document_ = QDomDocument();
    return !bytes.isEmpty() && document_.setContent(bytes) && !document_.documentElement().isNull();
}

QDomElement XmlReader::entry(const QString& name) const
{
    // Only direct children of the root are searched, and when names repeat the first matching
    // entry wins.
    for (QDomElement e = Root().firstChildElement(EntryTag); !e.isNull(); e = e.nextSiblingElement(EntryTag)) {
        if (e.attribute(NameAttribute) == name)
            return e;
    }
    return {};
}

QString XmlReader::NamedValue(const QString& name) const { return entry(name).text(); }

void XmlReader::SetNamedValue(const QString& name, const QString& value)
{
    QDomElement e = entry(name);
    // A missing entry is appended as the last child of the root.
    if (e.isNull()) {
        e = document_.createElement(EntryTag);
        e.setAttribute(NameAttribute, name);
        document_.documentElement().appendChild(e);
    }
    // Every child node is removed, not only text, so the new value replaces any nested markup.
    while (e.hasChildNodes())
        e.removeChild(e.firstChild());
    e.appendChild(document_.createTextNode(value));
}

bool XmlReader::Save(const QString& path) const
{
    // The document is written with an indent of two spaces.
    return FileSystem::WriteAtomic(path, document_.toByteArray(2));
}

QDomElement XmlReader::ChildByName(const QDomElement& parent, const QString& name, bool* ok)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        fail(ok);
    return child;
}

QDomElement XmlReader::Child(const QDomElement& parent, int position, bool* ok)
{
    int index = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Only element children are counted; text and comments are skipped. Position 1 is the
        // second element, and a negative or too-large position ends in failure.
        if (index++ == position)
            return e;
    }
    fail(ok);
    return {};
}

QString XmlReader::ChildText(const QDomElement& parent, const QString& name, bool* ok)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull()) {
        fail(ok);
        return {};
    }
    return child.text();
}

QString XmlReader::Attribute(const QDomElement& element, const QString& name, bool* ok)
{
    if (!element.hasAttribute(name)) {
        fail(ok);
        return {};
    }
    return element.attribute(name);
}
