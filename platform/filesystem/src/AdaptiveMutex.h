#pragma once

// A mutex that spins a little before it sleeps (glibc's adaptive kind). The
// prefetcher's lock is held for a handful of instructions at a time by many
// threads; sleeping in the kernel and waking again on every clash costs far
// more than the wait itself.

#include <pthread.h>

namespace qv::fs {

class AdaptiveMutex {
public:
    AdaptiveMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&myMutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~AdaptiveMutex() { pthread_mutex_destroy(&myMutex); }
    AdaptiveMutex(const AdaptiveMutex&) = delete;
    AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

    void lock() { pthread_mutex_lock(&myMutex); }
    bool try_lock() { return pthread_mutex_trylock(&myMutex) == 0; }
    void unlock() { pthread_mutex_unlock(&myMutex); }

private:
    pthread_mutex_t myMutex;
};

}  // namespace qv::fs
