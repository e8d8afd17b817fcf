#include "Jobs.h"

#include <QList>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>

// The run-time's own annotations: this thread's reads and writes between Begin and
// End are not watched.
extern "C" {
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}
#endif

namespace {

// Every owner of a job; made and ended on the interface thread only.
QList<Jobs::Owned*>& owners()
{
    static QList<Jobs::Owned*> list;
    return list;
}

}  // namespace

namespace Jobs {

QThreadPool& Pool()
{
    static QThreadPool pool;
    return pool;
}

void DropAll()
{
    for (Owned* owner : QList<Owned*>(owners())) {
        if (owners().contains(owner))  // a drop may end other owners
            owner->Drop();
    }
}

#ifdef __SANITIZE_THREAD__
void HandOver(const void* key, const std::function<void()>& post)
{
    __tsan_release(const_cast<void*>(key));
    if (!post)
        return;
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    post();
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
}

void TakeOver(const void* key) { __tsan_acquire(const_cast<void*>(key)); }
#else
void HandOver(const void*, const std::function<void()>& post)
{
    if (post)
        post();
}

void TakeOver(const void*) {}
#endif

Owned::Owned() { owners().append(this); }

Owned::~Owned() { owners().removeOne(this); }

}  // namespace Jobs
