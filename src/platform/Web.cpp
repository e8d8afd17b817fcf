#include "Web.h"

#include "Jobs.h"
#include "ProgramModule.h"
#include "net/NetModule.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <tuple>

#include <dlfcn.h>

namespace {

long connectLimitMs = 5000;
long totalLimitMs = 15000;

QString encode(const QString& text, const QByteArray& keep)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(keep));
}

}  // namespace

namespace Web {

// Every download of the run: on the interface thread the downloads that wait for
// each address, and their transfers on the network module's download thread.
class Transfers : public QObject {
public:
    static Transfers& Get()
    {
        static Transfers transfers;
        return transfers;
    }

    void Join(Download* download)
    {
        const QString& url = download->Url();
        if (auto it = waiting_.find(url); it != waiting_.end()) {
            it->downloads.append(download);
            return;
        }
        const QUrl parsed(url, QUrl::StrictMode);
        const bool web = parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https");
        if (!parsed.isValid() || !web || !net_.transfers) {
            // Refused at once, but answered like any other failure: after the caller's turn.
            post({download}, {}, false);
            return;
        }
        const quint64 id = ++lastId_;
        waiting_.insert(url, {id, {download}});
        urls_.insert(id, url);
        net_.add(net_.transfers, id, parsed.toEncoded().constData(), connectLimitMs, totalLimitMs);
    }

    void Leave(Download* download)
    {
        auto it = waiting_.find(download->Url());
        if (it == waiting_.end())
            return;
        // A download whose answer is on its way to it is no longer in the list.
        if (it->downloads.removeAll(download) == 0 || !it->downloads.isEmpty())
            return;
        const quint64 id = it->id;
        waiting_.erase(it);
        urls_.remove(id);
        net_.cancel(net_.transfers, id);
    }

private:
    struct Waiting {
        quint64 id = 0;
        QList<QPointer<Download>> downloads;
    };

    // The network module, opened with the first download; without it every download
    // fails.
    struct Net {
        NetAdd add = nullptr;
        NetCancel cancel = nullptr;
        NetStop stop = nullptr;
        void* transfers = nullptr;
    };

    static Net openNet(Transfers* self)
    {
        void* module = OpenProgramModule("libtessaryn_net.so");
        if (!module)
            return {};
        const auto start = reinterpret_cast<NetStart>(dlsym(module, "tessaryn_net_start"));
        Net net{reinterpret_cast<NetAdd>(dlsym(module, "tessaryn_net_add")),
                reinterpret_cast<NetCancel>(dlsym(module, "tessaryn_net_cancel")),
                reinterpret_cast<NetStop>(dlsym(module, "tessaryn_net_stop"))};
        if (start && net.add && net.cancel && net.stop)
            net.transfers = start(&Transfers::onAnswered, self, BodyCap);
        return net;
    }

    // On the download thread: the answer goes to the interface thread by a queued call.
    static void onAnswered(void* context, std::uint64_t id, const char* body, std::int64_t size, bool ok)
    {
        auto* self = static_cast<Transfers*>(context);
        QByteArray answer(body, qsizetype(size));
        Jobs::HandOver(self, [&] {
            QMetaObject::invokeMethod(
                self,
                [self, id, answer = std::move(answer), ok] {
                    Jobs::TakeOver(self);
                    self->deliver(id, answer, ok);
                },
                Qt::QueuedConnection);
        });
    }

    // Made on the interface thread, where the module readies the library before its
    // download thread starts.
    Transfers()
    {
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        net_ = openNet(this);
    }

    ~Transfers() override
    {
        if (net_.transfers)
            net_.stop(net_.transfers);
    }

    // Every download of the address is answered, each on a turn of its own.
    void deliver(quint64 id, const QByteArray& body, bool ok)
    {
        const QString url = urls_.take(id);
        auto it = waiting_.find(url);
        if (url.isEmpty() || it == waiting_.end() || it->id != id)
            return;
        const QList<QPointer<Download>> downloads = it->downloads;
        waiting_.erase(it);
        handOut(downloads, body, ok);
    }

    // One answer a turn. The next turn is posted before the slot runs, so that a slot
    // that asks the user something (a nested event loop) holds back no other answer. A
    // download deleted first is skipped; the others run until their turn.
    void handOut(QList<QPointer<Download>> downloads, const QByteArray& body, bool ok)
    {
        downloads.removeIf([](const QPointer<Download>& download) { return !download; });
        if (downloads.isEmpty())
            return;
        const QPointer<Download> next = downloads.takeFirst();
        post(downloads, body, ok);
        next->finish(body, ok);
    }

    void post(const QList<QPointer<Download>>& downloads, const QByteArray& body, bool ok)
    {
        if (!downloads.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, downloads, body, ok] { handOut(downloads, body, ok); }, Qt::QueuedConnection);
    }

    Net net_;
    QHash<QString, Waiting> waiting_;
    QHash<quint64, QString> urls_;
    quint64 lastId_ = 0;
};

Download::Download(const QString& url, QObject* parent)
    : QObject(parent)
    , url_(url)
{
    Transfers::Get().Join(this);
}

Download::~Download()
{
    if (running_)
        Transfers::Get().Leave(this);
}

void Download::finish(const QByteArray& body, bool ok)
{
    running_ = false;
    // A slot may delete the download, itself or from a nested event loop.
    const QPointer<Download> alive(this);
    emit finished(body, ok);
    if (alive)
        deleteLater();
}

QString EncodeQuery(const QString& text)
{
    QString encoded = encode(text, QByteArrayLiteral(" "));
    encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
    return encoded;
}

QString EncodePathSegment(const QString& text) { return encode(text, QByteArray()); }

void SetTimeLimits(long connectMs, long totalMs)
{
    connectLimitMs = connectMs > 0 ? connectMs : 5000;
    totalLimitMs = totalMs > 0 ? totalMs : 15000;
}

}  // namespace Web
