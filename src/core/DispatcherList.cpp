/*
 * Keeps dispatcher rows ascending by id in blocks, packs titles and comments into one shared char
 * buffer, and stores each category name once under a number. DispatcherList shows these rows
 * through a seven-column Qt table model. Each block caches the index of its earliest dated row, so
 * Earliest only compares blocks. Update merges a fresh read against a sorted id list, and each
 * insert, replace or remove runs inside a callback so the model can wrap it in matching begin and
 * end signals. Text belonging to dropped rows is reclaimed once it outweighs the live text.
 * DispatcherList numbers rows from 1 and keeps shown_, a display name for each category number.
 */
#include "DispatcherList.h"

#include "Formats.h"

#include <algorithm>

namespace {

// Texts of removed or replaced rows are given back once they outweigh the rest.
constexpr qsizetype SmallestCompaction = 64 * 1024;

// Rows a block holds as the reader fills it; a block that grows to twice this splits.
constexpr size_t BlockRows = 2048;

// A negative time (-1 marks no time) counts as minute 0. For example, 90000 ms is minute 1, so
// rows seconds apart within one minute tie and fall back to id order.
int minuteOf(qint32 milliseconds) { return milliseconds < 0 ? 0 : milliseconds / 60000; }

QString textAt(const std::vector<char>& texts, quint32 start, quint32 size)
{
    // A zero size gives a null QString without touching the buffer.
    return size == 0 ? QString() : QString::fromUtf8(texts.data() + start, size);
}

}  // namespace

quint32 DispatcherRows::categoryNumber(QByteArrayView storedName)
{
    // A table holds few categories: the first ones are compared before any hashing.
    const qsizetype few = std::min<qsizetype>(categories_.size(), 16);
    for (qsizetype number = 0; number < few; ++number) {
        if (categories_[number] == storedName)
            return quint32(number);
    }
    // fromRawData wraps the view without copying, for the lookup only; the key kept in numbers_ is
    // the copy appended to categories_.
    const QByteArray key = QByteArray::fromRawData(storedName.data(), storedName.size());
    const auto known = numbers_.constFind(key);
    if (known != numbers_.constEnd())
        return *known;
    // A new name takes the next number, so numbers index categories_ and never change once given.
    const auto number = quint32(categories_.size());
    categories_.append(storedName.toByteArray());
    numbers_.insert(categories_.last(), number);
    return number;
}

quint32 DispatcherRows::keepTexts(QByteArrayView title, QByteArrayView comment, quint32* titleSize,
                                  quint32* commentSize)
{
    const size_t start = texts_.size();
    // Offsets are 32 bits wide: texts beyond 4 GB of them (no real table) are kept empty.
    if (start + size_t(title.size()) + size_t(comment.size()) > std::numeric_limits<quint32>::max()) {
        *titleSize = *commentSize = 0;
        // Both sizes being zero makes the row's texts read back empty, whatever offset is
        // returned.
        return 0;
    }
    texts_.insert(texts_.end(), title.begin(), title.end());
    texts_.insert(texts_.end(), comment.begin(), comment.end());
    *titleSize = quint32(title.size());
    *commentSize = quint32(comment.size());
    // The title and the comment sit back to back from start, so the comment begins at start +
    // titleSize.
    return quint32(start);
}

void DispatcherRows::Append(QByteArrayView storedCategory, QByteArrayView title, QByteArrayView comment,
                            const QDate& date, const QTime& time, qint64 id, bool oneOff)
{
    Kept row{};
    row.id = id;
    row.text = keepTexts(title, comment, &row.titleSize, &row.commentSize);
    // NoDay marks an undated row, and such a row never becomes a block's earliest.
    row.day = date.isValid() ? qint32(date.toJulianDay()) : NoDay;
    row.time = time.isValid() ? time.msecsSinceStartOfDay() : -1;
    row.category = categoryNumber(storedCategory);
    row.oneOff = oneOff;
    // A new block opens once the last one holds BlockRows rows, so appending never reaches
    // insert's split at twice that size.
    if (blocks_.empty() || blocks_.back().rows.size() >= BlockRows) {
        blocks_.emplace_back();
        blocks_.back().rows.reserve(BlockRows);
    }
    // The row goes to the end of the last block at overall position size_. placeOf's search relies
    // on appended ids arriving in ascending order.
    insert({blocks_.size() - 1, blocks_.back().rows.size(), size_}, row);
}

void DispatcherRows::Squeeze()
{
    if (!blocks_.empty())
        blocks_.back().rows.shrink_to_fit();
    texts_.shrink_to_fit();
}

// Earlier by date, then by minute, then by id: the first of equals in table order.
bool DispatcherRows::before(const Kept& a, const Kept& b)
{
    // For example, rows on one day at 10:00:10 and 10:00:50 tie on minute 600, so the smaller id
    // comes first.
    return std::tuple(a.day, minuteOf(a.time), a.id) < std::tuple(b.day, minuteOf(b.time), b.id);
}

void DispatcherRows::findEarliest(Block& block)
{
    // Rescans the whole block, leaving -1 when no row has a day.
    block.earliest = -1;
    for (size_t i = 0; i < block.rows.size(); ++i) {
        if (block.rows[i].day != NoDay
            && (block.earliest < 0 || before(block.rows[i], block.rows[size_t(block.earliest)])))
            block.earliest = qsizetype(i);
    }
}

DispatcherRows::Place DispatcherRows::placeOf(qint64 id) const
{
    Place place;
    for (; place.block < blocks_.size(); ++place.block) {
        const std::vector<Kept>& rows = blocks_[place.block].rows;
        // The first block whose last id reaches id holds it or its insertion point, and the last
        // block takes any larger id at its end. Blocks are never empty, since erase removes
        // emptied ones, so back() is valid.
        if (rows.back().id >= id || place.block + 1 == blocks_.size()) {
            place.offset = size_t(std::lower_bound(rows.begin(), rows.end(), id,
                                                   [](const Kept& row, qint64 key) { return row.id < key; })
                                  - rows.begin());
            // position is the overall index: the rows of all earlier blocks plus the offset.
            place.position += qsizetype(place.offset);
            return place;
        }
        place.position += qsizetype(rows.size());
    }
    return place;
}

const DispatcherRows::Kept& DispatcherRows::at(qsizetype position) const
{
    // Walks the blocks subtracting their sizes, so position must be below Size().
    for (const Block& block : blocks_) {
        if (position < qsizetype(block.rows.size()))
            return block.rows[size_t(position)];
        position -= qsizetype(block.rows.size());
    }
    Q_UNREACHABLE();
}

void DispatcherRows::insert(const Place& place, const Kept& row)
{
    // An empty list gets its first block here, for an insert from Update into a list with no rows.
    if (blocks_.empty())
        blocks_.emplace_back();
    Block& block = blocks_[place.block];
    block.rows.insert(block.rows.begin() + qsizetype(place.offset), row);
    ++size_;
    // Rows from the offset onward shift by one, so the cached earliest index moves with its row.
    if (block.earliest >= qsizetype(place.offset))
        ++block.earliest;
    if (row.day != NoDay && (block.earliest < 0 || before(row, block.rows[size_t(block.earliest)])))
        block.earliest = qsizetype(place.offset);
    // At 4096 rows the block splits: the first 2048 rows stay, the rest form a new block right
    // after it, and both rescan for their earliest.
    if (block.rows.size() >= 2 * BlockRows) {
        Block second;
        second.rows.assign(block.rows.begin() + BlockRows, block.rows.end());
        block.rows.resize(BlockRows);
        findEarliest(block);
        findEarliest(second);
        blocks_.insert(blocks_.begin() + qsizetype(place.block) + 1, std::move(second));
    }
}

void DispatcherRows::erase(const Place& place)
{
    Block& block = blocks_[place.block];
    block.rows.erase(block.rows.begin() + qsizetype(place.offset));
    --size_;
    // An emptied block is removed. Removing the earliest row forces a rescan, while an earliest
    // row after the removed one shifts down by one.
    if (block.rows.empty())
        blocks_.erase(blocks_.begin() + qsizetype(place.block));
    else if (block.earliest == qsizetype(place.offset))
        findEarliest(block);
    else if (block.earliest > qsizetype(place.offset))
        --block.earliest;
}

void DispatcherRows::replace(const Place& place, const Kept& row)
{
    Block& block = blocks_[place.block];
    const bool wasEarliest = block.earliest == qsizetype(place.offset);
    block.rows[place.offset] = row;
    // A replaced earliest row may now be later, so the block is rescanned; any other replacement
    // only needs comparing with the current earliest.
    if (wasEarliest)
        findEarliest(block);
    else if (row.day != NoDay && (block.earliest < 0 || before(row, block.rows[size_t(block.earliest)])))
        block.earliest = qsizetype(place.offset);
}

qsizetype DispatcherRows::Earliest() const
{
    const Kept* best = nullptr;
    qsizetype position = -1;
    qsizetype start = 0;
    for (const Block& block : blocks_) {
        // Compares only each block's cached earliest; on a tie the earlier block wins. The result
        // is -1 when no row is dated.
        if (block.earliest >= 0 && (!best || before(block.rows[size_t(block.earliest)], *best))) {
            best = &block.rows[size_t(block.earliest)];
            position = start + block.earliest;
        }
        start += qsizetype(block.rows.size());
    }
    return position;
}

// A row of another list, its texts and category taken into this one.
DispatcherRows::Kept DispatcherRows::adopted(const DispatcherRows& from, const Kept& row)
{
    Kept kept = row;
    // Text offsets and category numbers belong to each list, so the texts are copied into this
    // buffer and the category is renumbered by name.
    kept.text = keepTexts(QByteArrayView(from.texts_.data() + row.text, row.titleSize),
                          QByteArrayView(from.texts_.data() + row.text + row.titleSize, row.commentSize),
                          &kept.titleSize, &kept.commentSize);
    kept.category = categoryNumber(from.categories_.at(row.category));
    return kept;
}

void DispatcherRows::Update(const QList<qint64>& ids, const DispatcherRows& read, const Around& around)
{
    // These pointers point into read's blocks, so read must stay unchanged for the whole call.
    std::vector<const Kept*> fresh;
    fresh.reserve(size_t(read.Size()));
    for (const Block& block : read.blocks_) {
        for (const Kept& row : block.rows)
            fresh.push_back(&row);
    }
    auto next = fresh.begin();
    for (const qint64 id : ids) {
        // ids and read both ascend by id, so one forward pass over fresh serves every id.
        while (next != fresh.end() && (*next)->id < id)
            ++next;
        const bool found = next != fresh.end() && (*next)->id == id;
        const Place place = placeOf(id);
        const bool listed = place.block < blocks_.size() && place.offset < blocks_[place.block].rows.size()
                            && blocks_[place.block].rows[place.offset].id == id;
        if (listed) {
            const Kept& old = blocks_[place.block].rows[place.offset];
            // The old texts become garbage both on replace and on remove, because a replacement
            // appends new copies instead of reusing the old space.
            garbage_ += old.titleSize + old.commentSize;
        }
        // An id found in read and in the list is replaced, one found only in read is inserted at
        // its sorted place, one found only in the list is removed, and one found in neither is
        // skipped. The callback receives the position and runs the change itself.
        if (found && listed)
            around(Change::Replace, place.position, [&] { replace(place, adopted(read, **next)); });
        else if (found)
            around(Change::Insert, place.position, [&] { insert(place, adopted(read, **next)); });
        else if (listed)
            around(Change::Remove, place.position, [&] { erase(place); });
    }
    // For example, 100 KiB of garbage in a 150 KiB buffer compacts, while the same garbage in a
    // 300 KiB buffer does not, as it is not over half.
    if (garbage_ > SmallestCompaction && garbage_ > qsizetype(texts_.size()) / 2)
        compactTexts();
}

void DispatcherRows::compactTexts()
{
    std::vector<char> texts;
    texts.reserve(texts_.size() - size_t(garbage_));
    // Live texts are copied in row order and each row's offset is rewritten, leaving a buffer with
    // no garbage.
    for (Block& block : blocks_) {
        for (Kept& row : block.rows) {
            const auto start = texts_.begin() + row.text;
            row.text = quint32(texts.size());
            texts.insert(texts.end(), start, start + row.titleSize + row.commentSize);
        }
    }
    texts_ = std::move(texts);
    garbage_ = 0;
}

void DispatcherList::SetRows(DispatcherRows rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    shown_.clear();
    showNewCategories();
    endResetModel();
}

void DispatcherList::showNewCategories()
{
    // Only categories numbered past the end of shown_ are added; existing entries stay valid
    // because numbers never change.
    for (qsizetype number = shown_.size(); number < rows_.CategoryCount(); ++number)
        shown_.append(shownName(rows_.CategoryName(number)));
}

void DispatcherList::Update(const QList<qint64>& ids, const DispatcherRows& read)
{
    // Each change runs between the model's begin and end calls, so views always see row counts
    // that match the data.
    rows_.Update(ids, read, [this](DispatcherRows::Change change, qsizetype at, const std::function<void()>& make) {
        const int position = int(at);
        switch (change) {
        case DispatcherRows::Change::Replace:
            make();
            // A replaced or inserted row may bring a new category, and its shown name must exist
            // before data() reads it.
            showNewCategories();
            emit dataChanged(index(position, 0), index(position, columnCount() - 1));
            break;
        case DispatcherRows::Change::Insert:
            beginInsertRows({}, position, position);
            make();
            showNewCategories();
            endInsertRows();
            break;
        case DispatcherRows::Change::Remove:
            beginRemoveRows({}, position, position);
            make();
            endRemoveRows();
            break;
        }
    });
}

// Converts to the 1-based row number, so a list with no dated row gives 0.
int DispatcherList::Earliest() const { return int(rows_.Earliest()) + 1; }

DispatcherRow DispatcherRows::At(qsizetype position, const QList<QString>* shownNames) const
{
    const Kept& row = at(position);
    return {shownNames ? shownNames->at(row.category) : CategoryName(row.category),
            textAt(texts_, row.text, row.titleSize),
            textAt(texts_, row.text + row.titleSize, row.commentSize),
            row.day == NoDay ? QDate() : QDate::fromJulianDay(row.day),
            row.id,
            row.time < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(row.time),
            bool(row.oneOff)};
}

// Model numbers start at 1, so Item(1) is the first stored row.
DispatcherRow DispatcherList::Item(int number) const { return rows_.At(number - 1, &shown_); }

QString DispatcherList::shownName(const QString& name) const
{
    // shownFor_ holds three stored names followed by their three shown names; an empty stored name
    // matches nothing.
    for (int b = 0; b < 3; ++b) {
        if (!shownFor_[b].isEmpty() && name == shownFor_[b])
            return shownFor_[3 + b];
    }
    return name;
}

void DispatcherList::ShowCategories(const QString (&stored)[3], const QString (&shown)[3])
{
    // Unchanged names skip both the rebuild and the repaint.
    if (std::equal(stored, stored + 3, shownFor_) && std::equal(shown, shown + 3, shownFor_ + 3))
        return;
    std::copy(stored, stored + 3, shownFor_);
    std::copy(shown, shown + 3, shownFor_ + 3);
    for (qsizetype number = 0; number < shown_.size(); ++number)
        shown_[number] = shownName(rows_.CategoryName(number));
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, 0));
}

void DispatcherList::SetHeaders(const QStringList& headers)
{
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString DispatcherList::DateText(int number) const { return ::DateText(Item(number).date); }

QString DispatcherList::TimeText(int number) const { return ::TimeText(Item(number).time, timeFormat_); }

int DispatcherList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

// The seven columns are category, title, date, time, id, comment and the one-off flag, in the
// order data() maps them.
int DispatcherList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QVariant DispatcherList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const DispatcherRow row = Item(index.row() + 1);
    switch (index.column()) {
    case 0: return row.category;
    case 1: return row.title;
    case 2: return ::DateText(row.date);
    case 3: return ::TimeText(row.time, timeFormat_);
    case 4: return QString::number(row.id);
    case 5: return row.comment;
    case 6: return row.oneOff ? QStringLiteral("True") : QStringLiteral("False");
    default: return {};
    }
}

QVariant DispatcherList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section with no header gives an empty text.
    return headers_.value(section);
}
