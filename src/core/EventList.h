#pragma once

#include "DispatcherList.h"

#include <QDate>
#include <QObject>
#include <QTime>

#include <atomic>
#include <memory>

class Connection;
class EventRowsReader;

// The earliest event of the list: the one that falls due next.
struct NextDueRecord {
    int item = 0;  // list item number from 1; 0 = nothing can fall due
    QDate date;
    QTime time;    // null = midnight
};

// Every row of the events table, in table order, and the earliest of them. The list
// follows the events connection by itself: each commit there brings in the rows it
// changed, which the connection's change log names, so no writer has to tell it.
// Changed is told after every refresh that changed something, and after every one
// asked for by name.
class EventList : public QObject {
    Q_OBJECT
public:
    EventList();
    ~EventList() override;

    DispatcherList& Rows() { return rows_; }
    const NextDueRecord& Next() const { return next_; }
    // The title of the earliest row; kept as it was when no row can fall due.
    const QString& NextTitle() const { return nextTitle_; }

    // The whole table read again.
    void Reload();
    // The rows written since the last refresh read again (the whole table where the
    // log cannot tell).
    void Follow();
    // The categories' names or pictures changed: the rows are shown under the names
    // they have now, and Changed is told.
    void ShowCategories();

    // The start: the change log begins here, and StartReading reads every row on a
    // worker once the start's windows are up; the rows come in on this thread.
    void BeginStartRead();
    void StartReading();
    // True while a refresh runs or the start's rows are on their way.
    bool Busy() const { return refreshing_ || reader_; }

signals:
    void Changed();

private:
    bool events();
    bool readAll();
    bool bringInChanges();
    void committed();
    void finishStartRead();
    void showNames();
    void changed();

    DispatcherList rows_;
    NextDueRecord next_;
    QString nextTitle_;
    bool refreshing_ = false;
    std::unique_ptr<EventRowsReader> reader_;
};

// From its making until its end (or its destruction, whichever comes first), a store
// is swapped under the running program (a restore stages and swaps it): due reminders
// wait as under a modal dialog. Any thread may end one.
class StoreSwapHold {
public:
    StoreSwapHold();
    ~StoreSwapHold() { End(); }
    StoreSwapHold(const StoreSwapHold&) = delete;
    StoreSwapHold& operator=(const StoreSwapHold&) = delete;

    void End();
    static bool Held();

private:
    std::atomic<bool> ended_{false};
};
