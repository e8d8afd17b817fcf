/*
 * Owns one SQLite handle and sends every statement through ForEachRow, which prepares and binds
 * it, warns the attached recordsets before any statement that can write, steps through its rows
 * and then reports a commit. Opening rebuilds the connection string from the path and password,
 * opens the existing file, sets the handle up and checks the password stored in the file; a
 * failure closes the handle again. inTransaction_ marks a transaction begun by BeginTrans, and the
 * commit hook's flag committed_ becomes one Committed signal once no such transaction is open.
 */
#include "Connection.h"

#include "FieldValue.h"
#include "Recordset.h"
#include "SqlStatement.h"
#include "SqliteCollation.h"

#include <QFileInfo>

#include <utility>

#include <sqlite3.h>

namespace {

// The same key texts build a connection string and look values up in it.
const QString DataSourceKey = QStringLiteral("Data Source");
const QString PasswordKey = QStringLiteral("Database Password");

QString quoteValue(const QString& value)
{
    // Quotes only a value holding ";": "/d/a;b.db" becomes "\"/d/a;b.db\"", while "/d/x.db" stays
    // as it is.
    return value.contains(QLatin1Char(';')) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// The value of key in a connection string; keys ignore letter case.
QString connectionValue(const QString& text, const QString& key)
{
    // Walks name=value pairs from left to right. In "Data Source=\"/a;b.db\";Database Password=x",
    // the first value is quoted, so it runs to the closing quote ("/a;b.db") and pos moves past
    // the next ";"; the second is unquoted and runs to the end ("x").
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), pos);
        if (equals < 0)
            break;
        // Names are trimmed and compared without letter case; values are kept exactly as written.
        const QString name = text.mid(pos, equals - pos).trimmed();
        qsizetype end;
        QString value;
        if (equals + 1 < text.size() && text[equals + 1] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), equals + 2);
            // A missing closing quote makes the value run to the end of the text.
            end = close < 0 ? text.size() : close + 1;
            value = text.mid(equals + 2, (close < 0 ? text.size() : close) - equals - 2);
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), end);
            end = semicolon < 0 ? text.size() : semicolon;
        } else {
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), equals);
            end = semicolon < 0 ? text.size() : semicolon;
            value = text.mid(equals + 1, end - equals - 1);
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
        // Skips the ";" that ended this pair; past the end, the loop stops.
        pos = end + 1;
    }
    // A key that is absent gives an empty QString.
    return {};
}

// Shared by every connection and read only in openFile, so a change reaches the connections opened
// after it.
int busyTimeout = 2000;

bool isBusyCode(int code)
{
    // With extended result codes on, the low byte holds the primary code, so every extended BUSY
    // or LOCKED variant counts.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

// std::exchange stores the new value and hands back the old one.
int Connection::SetBusyTimeout(int milliseconds) { return std::exchange(busyTimeout, milliseconds); }

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection()
{
    // The windows store their edits before the data environment ends; at this point
    // no one is left to hear of a failure.
    std::ignore = Close();
}

QString Connection::MakeConnectionString(const QString& path, const QString& password)
{
    // Path "/d/x.db" and password "pw" give "Data Source=/d/x.db;Database Password=pw".
    return DataSourceKey + QLatin1Char('=') + quoteValue(path) + QLatin1Char(';') + PasswordKey + QLatin1Char('=')
           + quoteValue(password);
}

QString Connection::Path() const
{
    return connectionValue(connectionString_, DataSourceKey);
}

DbResult Connection::Open()
{
    // Opens from the stored string, so SetConnectionString followed by Open() works.
    return Open(Path(), connectionValue(connectionString_, PasswordKey));
}

DbResult Connection::Open(const QString& path, const QString& password)
{
    if (db_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the connection is already open"));
    // Stored before the checks, so Path() names the file in the messages of a failed open, such as
    // the bad-password one.
    connectionString_ = MakeConnectionString(path, password);
    // The file must exist already: READWRITE without CREATE below.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the database file %1 does not exist").arg(path));
    DbResult result = openFile(path, SQLITE_OPEN_READWRITE);
    if (result.Ok())
        result = checkPassword(password);
    if (!result.Ok())
        std::ignore = Close();  // no recordset was open on it to hold an edit
    return result;
}

// Refuses an existing file, so this open, which checks no password, only ever makes a new one.
DbResult Connection::OpenNew(const QString& path)
{
    if (db_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the connection is already open"));
    if (QFileInfo::exists(path))
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the file %1 exists already").arg(path));
    connectionString_ = MakeConnectionString(path, QString());
    const DbResult result = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!result.Ok())
        std::ignore = Close();  // no recordset was open on it to hold an edit
    return result;
}

DbResult Connection::openFile(const QString& path, int flags)
{
    // A connection serves the one thread of the windows: it locks nothing of its own.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return LastError(QStringLiteral("cannot open %1").arg(path));
    // Extended codes let LastError tell a unique or primary-key violation from other failures.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeout);
    // The hook marks that a commit happened during the statement; returning 0 lets the commit go
    // ahead.
    sqlite3_commit_hook(
        db_,
        [](void* connection) {
            static_cast<Connection*>(connection)->committed_ = true;
            return 0;
        },
        this);
    if (!RegisterNoCaseCollation(db_))
        return LastError(QStringLiteral("cannot register the collation"));
    QList<QVariantList> rows;
    DbResult result = Query(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, &rows);
    if (result.Ok())
        result = Execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // Temporary tables and triggers in memory, set before any is made: a later change
    // of the setting would drop them.
    if (result.Ok())
        result = Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // Busy keeps its own text so the caller can try again; any other failure here marks the file
    // as unusable.
    if (!result.Ok() && !result.Busy())
        result.text = QStringLiteral("%1 is damaged or not a database: %2").arg(path, result.text);
    return result;
}

DbResult Connection::checkPassword(const QString& password)
{
    QList<QVariantList> rows;
    const DbResult result =
        Query(QStringLiteral("SELECT value FROM db_meta WHERE name = 'password'"), {}, &rows);
    // A locked file is reported as Busy, not as a wrong password.
    if (result.Busy())
        return result;
    // A failed read, such as a missing db_meta, counts as a bad password too, as does anything but
    // exactly one matching row.
    if (!result.Ok() || rows.size() != 1 || rows[0].value(0).toString() != password)
        return DbResult::Failure(DbStatus::BadPassword,
                                 QStringLiteral("%1: not a valid password").arg(Path()));
    return {};
}

DbResult Connection::Close()
{
    DbResult result;
    // Loops over a copy, so the loop is not disturbed if closing a recordset changes recordsets_.
    const QList<Recordset*> open = recordsets_;
    for (Recordset* recordset : open) {
        const DbResult closed = recordset->Close();
        // Every recordset is closed, but only the first failure is kept.
        if (result.Ok())
            result = closed;
    }
    if (!db_)
        return result;
    // Closing the file ends the transaction whether or not the rollback is heard.
    if (inTransaction_)
        std::ignore = Execute(QStringLiteral("ROLLBACK"));
    inTransaction_ = false;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return result;
}

DbResult Connection::BeginTrans()
{
    if (!db_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the connection is closed"));
    if (inTransaction_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("a transaction is already open"));
    // IMMEDIATE takes the write lock at once, so another program's lock shows up here as Busy
    // rather than at a later write.
    const DbResult result = Execute(QStringLiteral("BEGIN IMMEDIATE"));
    // The flag is set only when BEGIN succeeded.
    inTransaction_ = result.Ok();
    return result;
}

DbResult Connection::CommitTrans()
{
    if (!inTransaction_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("no transaction is open"));
    const DbResult result = Execute(QStringLiteral("COMMIT"));
    if (result.Ok()) {
        // Cleared before reportCommit: the COMMIT's own ForEachRow skipped the report while the
        // flag was still set and left committed_ true, so Committed is emitted here, once.
        inTransaction_ = false;
        reportCommit();
        return result;
    }
    // The commit's failure is the one to report; the rollback only re-reads the rows.
    std::ignore = RollbackTrans();
    return result;
}

DbResult Connection::RollbackTrans()
{
    if (!inTransaction_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("no transaction is open"));
    // Cleared first, so the connection leaves the transaction even if ROLLBACK fails; the
    // recordsets reload in either case.
    inTransaction_ = false;
    const DbResult result = Execute(QStringLiteral("ROLLBACK"));
    const QList<Recordset*> open = recordsets_;
    for (Recordset* recordset : open)
        recordset->reload();
    return result;
}

DbResult Connection::Execute(const QString& sql, const QVariantList& parameters, int* rowsChanged)
{
    const DbResult result = ForEachRow(sql, parameters, [](const RowReader&) {});
    if (result.Ok() && rowsChanged)
        *rowsChanged = sqlite3_changes(db_);
    return result;
}

DbResult Connection::Query(const QString& sql, const QVariantList& parameters, QList<QVariantList>* rows)
{
    // Cleared first; after a failure rows holds the rows read before it.
    rows->clear();
    return ForEachRow(sql, parameters, [rows](const RowReader& reader) {
        QVariantList row;
        for (int i = 0; i < reader.ColumnCount(); ++i)
            row.append(reader.Value(i));
        rows->append(row);
    });
}

DbResult Connection::ForEachRow(const QString& sql, const QVariantList& parameters,
                                const std::function<void(const RowReader&)>& onRow)
{
    if (!db_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the connection is closed"));
    SqlStatement statement(db_, sql);
    if (!statement.Prepared() || !statement.Bind(parameters))
        return LastError(sql);
    // Only statements that can change the file warn the recordsets and are counted.
    if (!sqlite3_stmt_readonly(statement.get()))
        beforeWrite();
    const RowReader reader(statement.get());
    // Reset before stepping, so only a commit made by this statement is reported.
    committed_ = false;
    int status;
    while ((status = sqlite3_step(statement.get())) == SQLITE_ROW)
        onRow(reader);
    if (status != SQLITE_DONE)
        return LastError(sql);
    reportCommit();
    return {};
}

bool RowReader::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

QString RowReader::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // column_text comes before column_bytes, so the length counted is that of the UTF-8 text.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

QByteArrayView RowReader::Utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(statement_, column) : 0);
}

QDate RowReader::Date(int column) const { return ParseIsoDate(Utf8(column)); }

qint64 RowReader::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

int RowReader::ColumnCount() const { return sqlite3_column_count(statement_); }

QVariant RowReader::Value(int column) const
{
    const bool integer = sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
    // Only INTEGER columns are read as integers; every other type is read as text.
    return ReadValue(statement_, column, integer ? ColumnType::Integer : ColumnType::Text);
}

DbResult Connection::ExecuteScript(const QString& sql)
{
    if (!db_)
        return DbResult::Failure(DbStatus::Error, QStringLiteral("the connection is closed"));
    // The script may hold several statements, so it always counts as a write.
    beforeWrite();
    committed_ = false;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return LastError(QStringLiteral("script"));
    reportCommit();
    return {};
}

DbResult Connection::LastError(const QString& what) const
{
    if (!db_)
        return DbResult::Failure(DbStatus::Error, what);
    const int code = sqlite3_extended_errcode(db_);
    DbStatus status = DbStatus::Error;
    // Unique and primary-key violations become DuplicateKey; BUSY and LOCKED become Busy;
    // everything else is Error.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        status = DbStatus::DuplicateKey;
    else if (isBusyCode(code))
        status = DbStatus::Busy;
    // Stored through a mutable member, since this method is const.
    lastFailure_ = status;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    return DbResult::Failure(status, QStringLiteral("%1: %2").arg(what, message), message);
}

void Connection::beforeWrite()
{
    // A recordset still reading its rows reads them before the file changes: its copy
    // stays the file as it was when it opened.
    const QList<Recordset*> open = recordsets_;
    for (Recordset* recordset : open)
        recordset->beforeWrite();
    // writes_ counts each statement that could write, whether or not it succeeds.
    ++writes_;
}

void Connection::reportCommit()
{
    // The end of a transaction of CommitTrans is told once the connection has left it.
    if (!committed_ || inTransaction_)
        return;
    // Cleared, so one commit is told once.
    committed_ = false;
    emit Committed();
}

void Connection::attach(Recordset* recordset)
{
    // A recordset is listed at most once.
    if (!recordsets_.contains(recordset))
        recordsets_.append(recordset);
}

void Connection::detach(Recordset* recordset)
{
    recordsets_.removeAll(recordset);
}
