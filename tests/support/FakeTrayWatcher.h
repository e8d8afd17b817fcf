#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QThread>

#include <atomic>

// A StatusNotifier watcher that serves a host, as Plasma's or a GNOME extension's. It
// answers from a thread of its own: the program and Qt ask it with blocking calls.
class FakeTrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    bool hostRegistered() const { return true; }

    std::atomic<int> registrations = 0;

public slots:
    void RegisterStatusNotifierItem(const QString&) { ++registrations; }
};

// The watcher on a connection of its own; Start and Stop take and give up its name.
class TrayWatcherService {
public:
    TrayWatcherService();
    ~TrayWatcherService();
    bool Start();
    void Stop();
    int Registrations() const { return watcher_.registrations; }

private:
    QDBusConnection bus_;
    QThread thread_;
    FakeTrayWatcher watcher_;
};
