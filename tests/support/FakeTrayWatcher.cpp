/*
 * Runs the fake watcher on a private session-bus connection, with the watcher object living on a
 * thread of its own. The object is exported once at construction, while Start and Stop only take
 * and release the service name.
 */
#include "FakeTrayWatcher.h"

namespace {

const QString Connection = QStringLiteral("fake-tray-watcher");
const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

TrayWatcherService::TrayWatcherService()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, Connection))
{
    thread_.start();
    // The thread is started before the watcher is moved to it, so the object's events and D-Bus
    // calls are handled there from the first call on.
    watcher_.moveToThread(&thread_);
    bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_,
                        QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots);
}

TrayWatcherService::~TrayWatcherService()
{
    Stop();
    QDBusConnection::disconnectFromBus(Connection);
    thread_.quit();
    thread_.wait();
    // The watcher is moved back onto this thread after its own thread has ended, because it is
    // destroyed here as a member.
    watcher_.moveToThread(QThread::currentThread());
}

bool TrayWatcherService::Start() { return bus_.registerService(Service); }

void TrayWatcherService::Stop() { bus_.unregisterService(Service); }
