/*
 * Tracks whether a system tray can show the application's icon, through two channels watched side
 * by side: the StatusNotifier watcher on the session bus, and the owner of the X11 tray selection
 * for the application's screen. Watch creates one Watcher parented to the application, and its
 * constructor starts both watches. Later bus signals, bus replies and X events update busHost_ or
 * xHost_, and each update ends in tell, which calls the callback only when Present's answer has
 * changed. KeepToKindThere fixes once which channel counts, after which Present ignores the other.
 */
#include "TrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString HostProperty = QStringLiteral("IsStatusNotifierHostRegistered");

// The StatusNotifier watcher serves a host: Qt then shows the icon over the bus. Asked
// as Qt asks it, waiting for the answer.
bool statusNotifierHostThere(const QDBusConnection& bus)
{
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon || !daemon->isServiceRegistered(WatcherService).value())
        return false;
    QDBusInterface watcher(WatcherService, WatcherPath, WatcherService, bus);
    // A failed read gives an invalid variant, which converts to false.
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// The kind of host Qt shows the icon through, chosen once per process.
enum class Kind { NotYet, Bus, X11 };
// Set only by KeepToKindThere and kept at file scope, so a Watcher made after Stop keeps the
// earlier choice.
Kind chosenKind = Kind::NotYet;

// Creates the atom when the server lacks it (only_if_exists is 0) and blocks for the reply; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* x, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

class Watcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit Watcher(std::function<void(bool)> changed)
        : QObject(QCoreApplication::instance())
        , changed_(std::move(changed))
        , bus_(QDBusConnection::sessionBus())
    {
        if (bus_.isConnected())
            watchBus();
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (x11->connection())
                watchX11(x11->connection());
        }
        // The synchronous X11 lookup becomes the start state before watching_ opens tell. The
        // first bus answer comes later from the event loop, so a bus host found then does reach
        // changed_.
        present_ = Present();
        watching_ = true;
    }
    ~Watcher() override
    {
        // The filter is installed only in watchX11, which is also where x_ is set.
        if (x_)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool Present() const
    {
        // Before a kind is chosen, either channel counts; afterwards only the chosen one does.
        switch (chosenKind) {
        case Kind::Bus: return busHost_;
        case Kind::X11: return xHost_;
        default: return busHost_ || xHost_;
        }
    }

    void KeepToKindThere()
    {
        // Asks the bus synchronously. A registered host picks Bus, and anything else, including no
        // bus, picks X11. present_ is updated without calling changed_, so the choice itself is
        // not reported.
        if (chosenKind != Kind::NotYet)
            return;
        const bool onBus = bus_.isConnected() && statusNotifierHostThere(bus_);
        chosenKind = onBus ? Kind::Bus : Kind::X11;
        busHost_ = onBus;
        present_ = Present();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Clears the bit set on events sent by another client: a MANAGER message arrives as
        // 0x80|33 and must compare as 33, XCB_CLIENT_MESSAGE.
        const int kind = event->response_type & 0x7f;
        bool news = false;
        // The news is either the destruction of the watched owner window, or a MANAGER message on
        // the root window that names this screen's selection in its second data word.
        if (kind == XCB_DESTROY_NOTIFY) {
            news = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_;
        } else if (kind == XCB_CLIENT_MESSAGE) {
            const auto* sent = reinterpret_cast<const xcb_client_message_event_t*>(event);
            news = sent->window == root_ && sent->type == manager_ && sent->data.data32[1] == selection_;
        }
        // Qt handles the same event first (it moves its icon to the new tray).
        if (news)
            QMetaObject::invokeMethod(this, [this] { followOwner(); }, Qt::QueuedConnection);
        return false;
    }

private slots:
    // Asked without waiting: the watcher may be slow to answer while the desktop starts.
    void askBus()
    {
        QDBusMessage get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << WatcherService << HostProperty;
        // An absent watcher should read as no host rather than be started by this call.
        get.setAutoStartService(false);
        auto* reply = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
        connect(reply, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
            const QDBusPendingReply<QDBusVariant> got = *answer;
            answer->deleteLater();
            // An error reply or a non-boolean value counts as no host.
            setBus(got.isValid() && got.value().variant().toBool());
        });
    }

private:
    // The watcher's name, and the hosts it tells of as they register and go.
    void watchBus()
    {
        auto* names = new QDBusServiceWatcher(WatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) {
                    // An empty new owner means the name was released; a new owner is asked afresh
                    // because its hosts are unknown.
                    if (owner.isEmpty())
                        setBus(false);
                    else
                        askBus();
                });
        // Either signal re-reads the property, so one host leaving while another stays still reads
        // true.
        for (const char* news : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus_.connect(WatcherService, WatcherPath, WatcherService, QLatin1String(news), this, SLOT(askBus()));
        askBus();
    }

    void setBus(bool there)
    {
        busHost_ = there;
        tell();
    }

    void watchX11(xcb_connection_t* x)
    {
        char* host = nullptr;
        int display = 0;
        int screen = 0;
        // With nullptr, xcb_parse_display reads DISPLAY; when it fails the first screen is used.
        if (!xcb_parse_display(nullptr, &host, &display, &screen))
            screen = 0;
        std::free(host);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(x));
        // Stops at the last listed screen if the number exceeds the count, so roots.data stays
        // valid.
        for (int i = 0; i < screen && roots.rem > 1; ++i)
            xcb_screen_next(&roots);
        x_ = x;
        root_ = roots.data->root;
        // For screen 1 this is _NET_SYSTEM_TRAY_S1.
        selection_ = atom(x, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
        manager_ = atom(x, "MANAGER");
        // A new tray manager tells the root window; add that to what Qt listens for there.
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root_), nullptr);
        // XCB_CW_EVENT_MASK replaces this client's whole mask on the window, so the current mask
        // is kept; a failed read leaves only StructureNotify.
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(attributes);
        xcb_change_window_attributes(x, root_, XCB_CW_EVENT_MASK, &mask);
        QCoreApplication::instance()->installNativeEventFilter(this);
        followOwner();
    }

    xcb_window_t selectionOwner() const
    {
        xcb_get_selection_owner_reply_t* reply
            = xcb_get_selection_owner_reply(x_, xcb_get_selection_owner(x_, selection_), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return owner;
    }

    // Looks up the tray selection's owner and watches it for its end. An owner that
    // ended before the watch took hold has let go of the selection: look again.
    void followOwner()
    {
        xcb_window_t owner = selectionOwner();
        // An owner already watched needs no new selection, and at most three re-reads keep a
        // selection that changes hands from holding the loop.
        for (int look = 0; look < 3 && owner != XCB_WINDOW_NONE && owner != owner_; ++look) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_generic_error_t* error
                = xcb_request_check(x_, xcb_change_window_attributes_checked(x_, owner, XCB_CW_EVENT_MASK, &mask));
            std::free(error);
            if (!error)
                break;
            owner = selectionOwner();
        }
        owner_ = owner;
        xHost_ = owner != XCB_WINDOW_NONE;
        tell();
    }

    void tell()
    {
        // Nothing is told before the constructor ends, and after that only a change in Present's
        // answer.
        if (!watching_ || Present() == present_)
            return;
        present_ = Present();
        changed_(present_);
    }

    std::function<void(bool)> changed_;
    QDBusConnection bus_;
    bool busHost_ = false;
    bool xHost_ = false;
    bool present_ = false;  // as last told
    bool watching_ = false;  // the start's own findings are not news
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
};

// Lives as long as the application object.
QPointer<Watcher>& watcher()
{
    static QPointer<Watcher> w;
    return w;
}

}  // namespace

namespace TrayHost {

bool Watch(std::function<void(bool present)> changed)
{
    // Only the first call's callback is kept; later calls made while the watcher lives just return
    // the current answer.
    if (!watcher())
        watcher() = new Watcher(std::move(changed));
    return watcher()->Present();
}

// With no watcher, whether never made, stopped or gone with the application, there is no tray.
bool Present() { return watcher() && watcher()->Present(); }

void KeepToKindThere()
{
    if (watcher())
        watcher()->KeepToKindThere();
}

// Deleting nulls the QPointer, so Watch can make a new watcher; with none, this deletes a null
// pointer, which does nothing.
void Stop() { delete watcher().data(); }

}  // namespace TrayHost

#include "TrayHost.moc"
