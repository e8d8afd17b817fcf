#include "Jobs.h"

#include <QList>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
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
void HandOver(const void* key) { __tsan_release(const_cast<void*>(key)); }
void TakeOver(const void* key) { __tsan_acquire(const_cast<void*>(key)); }
#else
void HandOver(const void*) {}
void TakeOver(const void*) {}
#endif

Owned::Owned() { owners().append(this); }

Owned::~Owned() { owners().removeOne(this); }

}  // namespace Jobs
