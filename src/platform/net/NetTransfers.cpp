// The download thread: every transfer of the run on one libcurl multi handle, side
// by side. Jobs and cancellations come in from the interface thread through a queue;
// the outcomes go back through the program's callback. While no transfer runs the
// thread sleeps until a job, a cancellation or the stop comes, with no timeout.
#include "NetModule.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The bytes collected for one transfer. overCap records that collect refused a chunk because of
// the cap.
struct Body {
    std::string data;
    std::int64_t cap = 0;
    bool overCap = false;
};

// This is libcurl's write callback. Returning 0 instead of the chunk size makes libcurl abort the
// transfer. With a cap of 1048576, 1048000 bytes held and a 1000-byte chunk, the total of 1049000
// exceeds the cap and the transfer stops. A body of exactly the cap is accepted.
size_t collect(char* ptr, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<Body*>(userData);
    const size_t bytes = size * count;
    if (std::int64_t(body->data.size() + bytes) > body->cap) {
        body->overCap = true;
        return 0;
    }
    body->data.append(ptr, bytes);
    return bytes;
}

struct Job {
    std::uint64_t id = 0;
    std::string address;
    long connectMs = 0;
    long totalMs = 0;
};

// One transfer on the download thread.
struct Running {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Body body;

    ~Running()
    {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

// Returns null when libcurl cannot make an easy handle; run then answers that job as a failure at
// once.
std::unique_ptr<Running> prepare(const Job& job, std::int64_t cap)
{
    auto transfer = std::make_unique<Running>();
    transfer->id = job.id;
    transfer->body.cap = cap;
    transfer->easy = curl_easy_init();
    if (!transfer->easy)
        return nullptr;
    transfer->headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    transfer->headers = curl_slist_append(transfer->headers, "Pragma: no-cache");
    CURL* curl = transfer->easy;
    curl_easy_setopt(curl, CURLOPT_URL, job.address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessaryn/" TESSARYN_VERSION);
    // Keeps libcurl from using signals, which it requires when it runs outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Both the first request and every redirect are limited to http and https.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalMs);
    // Refuses early when the server announces a larger size. Bodies of unannounced size are caught
    // by collect instead.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer->body);
    // Lets run find the transfer again from the easy handle in a completion message.
    curl_easy_setopt(curl, CURLOPT_PRIVATE, transfer.get());
    return transfer;
}

// The status is 0 when no response arrived. A 2xx answer whose body went over the cap still fails,
// and a 304 fails as well.
bool succeeded(const Running& transfer, CURLcode result)
{
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    return result == CURLE_OK && !transfer.body.overCap && status >= 200 && status <= 299;
}

class Transfers {
public:
    Transfers(NetAnswered answered, void* context, std::int64_t cap, CURLM* multi)
        : answered_(answered)
        , context_(context)
        , cap_(cap)
        , multi_(multi)
        , thread_([this] { run(); })
    {
    }

    // stopping_ is set under the lock so that the wait predicate sees it. The thread is joined
    // before the multi handle is cleaned up, because run still uses that handle.
    ~Transfers()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void Add(Job job)
    {
        {
            const std::lock_guard lock(mutex_);
            starting_.push_back(std::move(job));
        }
        wake();
    }

    void Cancel(std::uint64_t id)
    {
        {
            const std::lock_guard lock(mutex_);
            cancelled_.push_back(id);
        }
        wake();
    }

private:
    // Wakes the thread from either of its sleeps: on the queue, or in curl's poll.
    void wake()
    {
        queued_.notify_one();
        curl_multi_wakeup(multi_);
    }

    // On failure the callback gets a null body and size 0, whatever bytes had arrived. The body
    // pointer lives only for the duration of the call.
    void answer(std::uint64_t id, const std::string& body, bool ok)
    {
        answered_(context_, id, ok ? body.data() : nullptr, ok ? std::int64_t(body.size()) : 0, ok);
    }

    void run()
    {
        std::map<std::uint64_t, std::unique_ptr<Running>> running;
        for (;;) {
            std::vector<Job> starting;
            std::vector<std::uint64_t> cancelled;
            {
                std::unique_lock lock(mutex_);
                // The thread sleeps here only while nothing runs. While transfers run, the poll at
                // the end of the loop is the sleep, and wake() interrupts it.
                if (running.empty())
                    queued_.wait(lock, [this] { return stopping_ || !starting_.empty() || !cancelled_.empty(); });
                // Jobs and cancellations still queued when the stop comes are dropped, and those
                // jobs get no answer.
                if (stopping_)
                    break;
                starting.swap(starting_);
                cancelled.swap(cancelled_);
            }
            for (const Job& job : starting) {
                std::unique_ptr<Running> transfer = prepare(job, cap_);
                if (!transfer) {
                    answer(job.id, {}, false);
                    continue;
                }
                curl_multi_add_handle(multi_, transfer->easy);
                running[job.id] = std::move(transfer);
            }
            // Cancellations are handled after the starts of the same batch, so a job added and
            // cancelled before the thread woke is started and then removed without an answer. A
            // cancellation of an id that is not running is ignored.
            for (std::uint64_t id : cancelled) {
                if (auto it = running.find(id); it != running.end()) {
                    curl_multi_remove_handle(multi_, it->second->easy);
                    running.erase(it);
                }
            }

            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            // Each handle is removed from the multi handle before erase destroys its Running,
            // which cleans up the easy handle.
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                Running* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                answer(transfer->id, transfer->body.data, succeeded(*transfer, message->data.result));
                curl_multi_remove_handle(multi_, transfer->easy);
                running.erase(transfer->id);
            }
            // Waits up to 1000 ms for socket activity or for wake().
            if (!running.empty())
                curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Transfers still running at the stop are left unanswered. Their handles are detached
        // here, before the map's destruction cleans them up.
        for (auto& [id, transfer] : running)
            curl_multi_remove_handle(multi_, transfer->easy);
    }

    NetAnswered answered_;
    void* context_;
    std::int64_t cap_;
    CURLM* multi_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<Job> starting_;
    std::vector<std::uint64_t> cancelled_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything it reads is made
};

}  // namespace

extern "C" {

// The global libcurl initialization is paired with the cleanup in tessaryn_net_stop. A null return
// leaves the caller without transfers.
__attribute__((visibility("default"))) void* tessaryn_net_start(NetAnswered answered, void* context,
                                                                 std::int64_t bodyCap)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    CURLM* multi = curl_multi_init();
    if (!multi) {
        curl_global_cleanup();
        return nullptr;
    }
    return new Transfers(answered, context, bodyCap, multi);
}

__attribute__((visibility("default"))) void tessaryn_net_add(void* net, std::uint64_t id, const char* address,
                                                             long connectMs, long totalMs)
{
    // The address is copied into the job's string, so the caller's pointer need not outlive the
    // call.
    static_cast<Transfers*>(net)->Add({id, address, connectMs, totalMs});
}

__attribute__((visibility("default"))) void tessaryn_net_cancel(void* net, std::uint64_t id)
{
    static_cast<Transfers*>(net)->Cancel(id);
}

__attribute__((visibility("default"))) void tessaryn_net_stop(void* net)
{
    // The delete joins the download thread before libcurl's global cleanup runs.
    delete static_cast<Transfers*>(net);
    curl_global_cleanup();
}

}  // extern "C"
