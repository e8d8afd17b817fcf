#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>

// Work off the interface thread: a long job (a read of many rows, a large note, a
// report, a restore's staging) runs on the program's own pool, apart from the pool Qt
// uses for its own work, and hands its result to the window that asked, which owns
// the Job. Dropping it (the window closed, a newer job, Exit) cancels the job and
// waits for it to end: a job checks promise.isCanceled() often, and nothing it does
// outlives its owner.
namespace Jobs {

QThreadPool& Pool();
// Exit: every job under way is dropped.
void DropAll();

// The hand-off of data between two threads, marked for ThreadSanitizer: Qt's locks
// and queues are hidden from it. What one thread wrote before HandOver(key) is seen by
// another after TakeOver(key). post, when given, is the call that gives the work to Qt:
// what it makes is Qt's to hand over, so it is not watched. Only post in other builds.
void HandOver(const void* key, const std::function<void()>& post = {});
void TakeOver(const void* key);

class Owned {
public:
    Owned();
    virtual ~Owned();
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    virtual void Drop() = 0;
};

}  // namespace Jobs

// One job at a time of one owner; its result is handed over on the thread that
// started it, to done, unless the job was dropped first. leftOver, when given, is
// given a result that came in as the job was dropped, so that nothing it stands for
// is left behind.
template <class T>
class Job : public Jobs::Owned {
public:
    using Done = std::function<void(T)>;

    explicit Job(std::function<void(const T&)> leftOver = {})
        : leftOver_(std::move(leftOver))
    {
        QObject::connect(&watcher_, &QFutureWatcherBase::finished, &watcher_, [this] { handOut(); });
    }
    ~Job() override { Drop(); }

    // Drops the job under way, then runs work(promise) on the pool; work returns its
    // result, or none once promise.isCanceled().
    template <class Work>
    void Start(Work work, Done done)
    {
        Drop();
        done_ = std::move(done);
        running_ = true;
        auto run = [work = std::move(work), key = this](QPromise<T>& promise) mutable {
            Jobs::TakeOver(key);
            std::optional<T> result = work(promise);
            Jobs::HandOver(key, [&] {
                if (result)
                    promise.addResult(std::move(*result));
                promise.finish();
            });
        };
        QFuture<T> future;
        Jobs::HandOver(this, [&] { future = QtConcurrent::run(&Jobs::Pool(), std::move(run)); });
        watcher_.setFuture(future);
    }

    // Until its result is handed over, or it is dropped.
    bool Running() const { return running_; }

    // The result at once: the job under way is waited for (or run here when it has not
    // begun), and done does not run. None when no job runs.
    std::optional<T> Wait()
    {
        if (!running_)
            return std::nullopt;
        running_ = false;
        done_ = nullptr;
        return take();
    }

    // Cancels the job under way and waits for it to end; done does not run.
    void Drop() override
    {
        if (!running_)
            return;
        running_ = false;
        done_ = nullptr;
        QFuture<T> future = watcher_.future();
        future.cancel();
        future.waitForFinished();
        Jobs::TakeOver(this);
        if (leftOver_ && future.resultCount() > 0)
            leftOver_(*future.constBegin());
    }

private:
    std::optional<T> take()
    {
        QFuture<T> future = watcher_.future();
        future.waitForFinished();
        Jobs::TakeOver(this);
        if (future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        return future.takeResult();
    }

    void handOut()
    {
        if (!running_)
            return;
        running_ = false;
        const Done done = std::move(done_);
        done_ = nullptr;
        // done may end the owner, and this job with it.
        if (std::optional<T> result = take())
            done(std::move(*result));
    }

    QFutureWatcher<T> watcher_;
    Done done_;
    std::function<void(const T&)> leftOver_;
    bool running_ = false;
};
