/*
 * Wraps the pthread calls so that a failed acquisition throws a Fault, while unlocking ignores the
 * result.
 */
#include "lightlib/lightwallet/rwlock.h"

#include <cerrno>
#include <cstdlib>

namespace lightwallet {

RwLock::RwLock() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    // With this kind a thread must not take a second read lock: behind a waiting writer it would
    // deadlock.
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    if (pthread_rwlock_init(&lock_, &attr) != 0) std::abort();
    pthread_rwlockattr_destroy(&attr);
}

RwLock::~RwLock() { pthread_rwlock_destroy(&lock_); }

void RwLock::lock_shared() {
    int rc;
    // EAGAIN means too many read locks are held, so this spins until one is released.
    while ((rc = pthread_rwlock_rdlock(&lock_)) == EAGAIN) {
    }
    if (rc != 0) throw Fault("couldn't take a wallet read lock");
}

void RwLock::unlock_shared() { pthread_rwlock_unlock(&lock_); }

void RwLock::lock() {
    if (pthread_rwlock_wrlock(&lock_) != 0) throw Fault("couldn't take a wallet write lock");
}

void RwLock::unlock() { pthread_rwlock_unlock(&lock_); }

}  // namespace lightwallet
