#pragma once

// Another program's write transaction on a database file: while it is held, the
// program's connections meet the file busy, for reads and writes alike.

#include "core/DataEnvironment.h"
#include "platform/Connection.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

class LockedFile {
public:
    explicit LockedFile(const QString& path)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LockedFile() { sqlite3_close_v2(db_); }  // the transaction ends unwritten
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// The events connection opened anew with a short busy wait, so that a case meets
// the lock without waiting the program's two seconds; the wait is put back after.
class ShortBusyWait {
public:
    ShortBusyWait()
        : before_(Connection::SetBusyTimeout(20))
    {
        Connection& db = DataEnvironment1().Connection1;
        EXPECT_TRUE(db.Close().Ok());
        EXPECT_TRUE(db.Open().Ok());
    }
    ~ShortBusyWait() { Connection::SetBusyTimeout(before_); }
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    int before_;
};
