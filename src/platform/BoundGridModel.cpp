/*
 * Shows the rows a Recordset has fetched as a Qt table, with grid columns mapped to field numbers
 * through columns_ and with captions, edit flags and display formats keyed by grid column. The
 * recordset's signals drive the model: a full change resets it, appended rows are inserted at the
 * end, a changed row is redrawn, and a moved current row is passed on as CurrentRowChanged. Cell
 * edits pass the optional validator and are then written on the recordset's row.
 */
#include "BoundGridModel.h"

#include "Recordset.h"

namespace {
// A step of reading keeps the grid's events waiting no longer than this.
constexpr int FetchStepMs = 8;
}  // namespace

BoundGridModel::BoundGridModel(Recordset& recordset, QObject* parent)
    : QAbstractTableModel(parent), recordset_(recordset)
{
    // Interval 0 fires once per pass of the event loop, so each tick reads one short step and then
    // lets the grid's own events run.
    fetchStep_.setInterval(0);
    connect(&fetchStep_, &QTimer::timeout, this, [this] { fetchMore({}); });
    connect(&recordset_, &Recordset::RowsChanged, this, &BoundGridModel::reset);
    connect(&recordset_, &Recordset::RowsAppended, this, &BoundGridModel::appendRows);
    connect(&recordset_, &Recordset::RowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&recordset_, &Recordset::CurrentChanged, this,
            [this] { emit CurrentRowChanged(recordset_.FetchedPosition()); });
    // Takes the field count and fetched rows the recordset has now; later changes arrive through
    // the connections above.
    reset();
}

void BoundGridModel::reset()
{
    beginResetModel();
    // Only until SetColumns is called: the list then follows the field count, one grid column per
    // field in order.
    if (defaultColumns_) {
        columns_.clear();
        for (int i = 0; i < recordset_.FieldCount(); ++i)
            columns_.append(i);
    }
    rows_ = recordset_.FetchedCount();
    endResetModel();
}

void BoundGridModel::appendRows(int first, int count)
{
    // Rows already shown need no insert; otherwise every row from rows_ to the new end is
    // inserted, so a gap closes too: rows_ 10, first 10, count 5 inserts rows 10 to 14 and rows_
    // becomes 15.
    if (first + count <= rows_)
        return;
    beginInsertRows({}, rows_, first + count - 1);
    rows_ = first + count;
    endInsertRows();
}

bool BoundGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && recordset_.Fetching();
}

void BoundGridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // A row that cannot be read is tried again when the grid next draws its rows.
    if (!recordset_.FetchMore(FetchStepMs).Ok() || !recordset_.Fetching())
        fetchStep_.stop();
}

void BoundGridModel::SetColumns(const QList<int>& fields)
{
    beginResetModel();
    columns_ = fields;
    // Keeps the chosen list across later resets from RowsChanged.
    defaultColumns_ = false;
    endResetModel();
}

int BoundGridModel::FieldOf(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column] : -1;
}

void BoundGridModel::SetHeader(int column, const QString& caption)
{
    // Captions are keyed by grid column, not by field, so a later SetColumns leaves each one on
    // its column position.
    headers_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void BoundGridModel::SetEditable(int column, bool editable)
{
    editable_[column] = editable;
}

void BoundGridModel::SetDisplayFormat(int column, std::function<QString(const QVariant&)> format)
{
    formats_[column] = std::move(format);
    // With no rows, index(rowCount() - 1, column) would be invalid, so nothing is signalled.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void BoundGridModel::SetValidator(std::function<bool(int, const QVariant&)> validator)
{
    validator_ = std::move(validator);
}

int BoundGridModel::CurrentRow() const
{
    return recordset_.FetchedPosition();
}

void BoundGridModel::SetCurrentRow(int row)
{
    // Cell edits are stored as they are made, so the move has no edit to store; a row
    // out of range leaves the current row where it was.
    if (row != recordset_.FetchedPosition())
        std::ignore = recordset_.MoveTo(row);
}

int BoundGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int BoundGridModel::columnCount(const QModelIndex& parent) const
{
    // No columns while the recordset's State() is 0, whatever columns_ holds.
    return parent.isValid() || recordset_.State() == 0 ? 0 : static_cast<int>(columns_.size());
}

QVariant BoundGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The first cell painted while reading goes on starts the step timer; fetchMore stops it
    // again.
    if (recordset_.Fetching() && !fetchStep_.isActive())
        fetchStep_.start();
    const QVariant value = recordset_.ValueAt(index.row(), FieldOf(index.column()));
    if (role == Qt::DisplayRole) {
        const auto format = formats_.constFind(index.column());
        if (format != formats_.constEnd())
            return (*format)(value);
    }
    return value;
}

QVariant BoundGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A caption from SetHeader wins; else the field's name, or an empty text for a column mapped
    // to no field.
    const auto caption = headers_.constFind(section);
    if (caption != headers_.constEnd())
        return *caption;
    const int field = FieldOf(section);
    return field >= 0 && field < recordset_.FieldCount() ? recordset_.Fields()[field].name : QString();
}

Qt::ItemFlags BoundGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_.value(index.column(), false))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BoundGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable_.value(index.column(), false))
        return false;
    if (validator_ && !validator_(index.column(), value))
        return false;
    // The edited row is found by its id and made the recordset's current row before SetField and
    // Update; each step runs only if the one before succeeded.
    const qint64 id = recordset_.IdAt(index.row());
    DbResult result;
    if (!recordset_.MoveToId(id))
        result = DbResult::Failure(DbStatus::Error, QStringLiteral("the row is gone"));
    if (result.Ok())
        result = recordset_.SetField(FieldOf(index.column()), value);
    if (result.Ok())
        result = recordset_.Update();
    if (!result.Ok()) {
        // CancelUpdate drops the half-made edit, and dataChanged makes the grid show the stored
        // value again.
        recordset_.CancelUpdate();
        emit dataChanged(index, index);
        emit WriteFailed(result.text, result.Busy());
        return false;
    }
    // The row reported is read from the recordset after the update.
    emit CellWritten(recordset_.AbsolutePosition(), index.column());
    return true;
}
