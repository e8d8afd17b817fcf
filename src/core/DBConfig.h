#pragma once

#include "platform/Connection.h"

class QComboBox;
class Recordset;

// Small helpers over the shared recordsets and their connections.

// Opens a closed recordset (it then stands on its first row) or connection; true
// when it is open. A file that another program holds locked gives the busy message
// and false: the caller leaves its action undone. A file that is missing or
// damaged ends the program with a message naming it.
[[nodiscard]] bool OpenIfClosed(Recordset& recordset);
[[nodiscard]] bool OpenIfClosed(Connection& connection);
// The same for a caller that reports the failure of its action itself: the result
// is Ok or, for a file in use, Busy, and nothing is shown.
DbResult OpenOrBusy(Recordset& recordset);
DbResult OpenOrBusy(Connection& connection);
// Closes an open one; closing a recordset drops its filter and sort. A pending edit
// is stored first: the result is that store's.
DbResult CloseIfOpen(Recordset& recordset);
DbResult CloseIfOpen(Connection& connection);
// Stores the pending edit when the recordset has rows under its filter.
DbResult UpdateIfRecords(Recordset& recordset);

// A failure of a database the program cannot go on without. A file that another
// program holds locked gives the busy message and returns: the caller leaves its
// action undone and keeps what it has. Anything else ends the program with the
// message that names the file as missing or damaged.
void DatabaseFailure(const Connection& connection, const DbResult& result);

// True, after the busy message naming the connection's file, when the failure is
// that file locked by another program; false for any other failure, which the
// caller reports in its own words.
bool ReportedBusy(const Connection& connection, const DbResult& result);
// The same for a read that told only that it gave no answer: its connection's last
// failure says why.
bool ReportedBusy(const Connection& connection);

// Ok when no other program holds the connection's file locked for writing (a
// write transaction begun and dropped at once), Busy when one does. Opens the
// connection when closed; a file missing or damaged ends the program.
DbResult ProbeFree(Connection& connection);
// The busy message naming a database file.
void ShowBusy(const QString& path);

// At the start, which cannot do without the file: waits until no other program
// holds it locked for writing, asking Retry or Cancel meanwhile; Cancel ends the
// program. Opens the connection when closed.
void WaitUntilFree(Connection& connection);
// The question of WaitUntilFree for a read of the start that met the lock: returns
// on Retry, ends the program on Cancel.
void RetryOrEnd(const Connection& connection);

// Writes a database failure to standard error, saying what was being done: the
// user is told in the words of a message, the database's own go there.
void LogDbFailure(const QString& what, const DbResult& result);

// Fills a combo box with the contact groups: "mes279" (all groups), the general
// group under "mes278" (its stored name goes to frmProcess.GeneralGroupName), then
// the other groups in table order; selects entry 0, which runs the box's handler.
void FillGroupCombo(QComboBox* combo);
// Appends the event categories in table order (the built-in ones under their own
// texts "evn1" to "evn3") and selects entry 0, which runs the box's handler.
void FillEventTypeCombo(QComboBox* combo);
