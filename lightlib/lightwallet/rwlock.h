/*
 * Code reaches the value through guards: read() and write() check the damaged mark, then return a
 * guard that holds the lock until it is destroyed. A temporary guard, as in `*x.read()`, lasts to
 * the end of its full expression. Guards point into the Guarded, which must stay in place and
 * outlive them.
 */
#pragma once

// A value behind a reader-writer lock that prefers writers (glibc's default lets a steady
// stream of readers starve them), with the damaged mark: a writer that leaves by an exception
// marks the value damaged, and later lock attempts throw a Fault unless they ask to proceed.

#include <pthread.h>

#include <atomic>
#include <exception>
#include <string>
#include <utility>

#include "lightlib/lightwallet/fault.h"

namespace lightwallet {

class RwLock {
public:
    RwLock();
    ~RwLock();
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;

    void lock_shared();
    void unlock_shared();
    void lock();
    void unlock();

    bool damaged() const { return damaged_.load(std::memory_order_acquire); }
    void mark_damaged() { damaged_.store(true, std::memory_order_release); }

private:
    pthread_rwlock_t lock_;
    std::atomic<bool> damaged_{false};
};

// Proceed skips just the damage check; the lock is still taken.
enum class IfDamaged { Fault, Proceed };

template <class T>
class Guarded {
public:
    class ReadGuard {
    public:
        // If locking throws, the guard was never constructed, so its destructor does not release a
        // lock that isn't held.
        ReadGuard(const Guarded& g) : g_(&g) { g_->lock_.lock_shared(); }
        ~ReadGuard() {
            if (g_) g_->lock_.unlock_shared();
        }
        // The moved-from guard is left null, so the lock is released once; it must not be
        // dereferenced.
        ReadGuard(ReadGuard&& o) noexcept : g_(std::exchange(o.g_, nullptr)) {}
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;
        const T& operator*() const { return g_->value_; }
        const T* operator->() const { return &g_->value_; }

    private:
        const Guarded* g_;
    };

    class WriteGuard {
    public:
        // The starting count lets a guard work inside cleanup during unwinding: made at count 1,
        // it marks damage only if a further exception raises the count to 2.
        WriteGuard(Guarded& g) : g_(&g), exceptions_(std::uncaught_exceptions()) { g_->lock_.lock(); }
        ~WriteGuard() {
            if (!g_) return;
            if (std::uncaught_exceptions() > exceptions_) g_->lock_.mark_damaged();
            g_->lock_.unlock();
        }
        WriteGuard(WriteGuard&& o) noexcept : g_(std::exchange(o.g_, nullptr)), exceptions_(o.exceptions_) {}
        WriteGuard(const WriteGuard&) = delete;
        WriteGuard& operator=(const WriteGuard&) = delete;
        T& operator*() const { return g_->value_; }
        T* operator->() const { return &g_->value_; }

    private:
        Guarded* g_;
        int exceptions_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    ReadGuard read(IfDamaged policy = IfDamaged::Fault) const {
        check(policy);
        return ReadGuard(*this);
    }
    WriteGuard write(IfDamaged policy = IfDamaged::Fault) {
        check(policy);
        return WriteGuard(*this);
    }
    bool damaged() const { return lock_.damaged(); }
    void mark_damaged() { lock_.mark_damaged(); }

private:
    void check(IfDamaged policy) const {
        if (policy == IfDamaged::Fault && lock_.damaged()) {
            throw Fault("a wallet collection was left damaged by an earlier failed operation");
        }
    }

    // Mutable so that the const read() can lock it.
    mutable RwLock lock_;
    T value_{};
};

}  // namespace lightwallet
