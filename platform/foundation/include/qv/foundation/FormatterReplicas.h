#pragma once

#include "qv/foundation/Export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv::foundation {

// A small number for the calling thread, the same on every call from it; threads started later
// get later numbers. Spreads threads over the replicas of a FormatterReplicas.
QV_FOUNDATION_EXPORT std::size_t threadReplicaHint();

// The replicas a FormatterReplicas gets by default: one per processor, at least 8
// and at most 64.
QV_FOUNDATION_EXPORT std::size_t defaultReplicaCount();

// A formatter shared by many threads without making them wait for one another. Formatters are
// not thread-safe (a conversion changes the formatter's engine), so one object formats for one
// thread at a time; instead of queueing every conversion behind a single formatter, each
// conversion runs on a replica of the settings. A replica is picked by the calling thread and
// used by one thread at a time, so a thread mostly meets its own replica again, with its engine
// already built.
//
// The settings themselves change under one lock, and each change counts up a generation; a
// replica that was copied at an older generation is copied again before its next conversion.
// So a conversion that starts after a change has returned sees that change, and one that runs
// while a change is being made sees the settings either before or after it, never halfway.
//
// Settings must be copyable; a copy must be usable on another thread than its source.
template <class Settings>
class FormatterReplicas {
public:
    explicit FormatterReplicas(Settings settings, std::size_t replicaCount = defaultReplicaCount())
        : mySettings(std::move(settings)), myReplicaCount(replicaCount == 0 ? 1 : replicaCount),
          myReplicas(std::make_unique<Replica[]>(myReplicaCount)) {}
    FormatterReplicas(const FormatterReplicas&) = delete;
    FormatterReplicas& operator=(const FormatterReplicas&) = delete;

    // read(settings) under the settings' lock; read must not call back into this object.
    template <class Read>
    auto read(Read&& reader) const {
        std::lock_guard<std::mutex> hold(mySettingsLock);
        return std::forward<Read>(reader)(std::as_const(mySettings));
    }

    // change(settings) under the settings' lock, then the replicas are out of date. A change that
    // returns a bool says with it whether it changed anything (false keeps the replicas).
    // change must not call back into this object.
    template <class Change>
    void change(Change&& changer) {
        std::lock_guard<std::mutex> hold(mySettingsLock);
        if constexpr (std::is_same_v<std::invoke_result_t<Change&, Settings&>, bool>) {
            if (!std::forward<Change>(changer)(mySettings)) return;
        } else {
            std::forward<Change>(changer)(mySettings);
        }
        myGeneration.store(myGeneration.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // convert(replica) on a replica of the current settings, held by this thread alone while
    // convert runs; convert must not call back into this object.
    template <class Convert>
    auto use(Convert&& convert) {
        Replica& replica = acquire();
        std::lock_guard<std::mutex> hold(replica.lock, std::adopt_lock);
        if (replica.generation != myGeneration.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> settings(mySettingsLock);
            replica.settings.emplace(mySettings);
            replica.generation = myGeneration.load(std::memory_order_relaxed);
        }
        return std::forward<Convert>(convert)(*replica.settings);
    }

    std::size_t replicaCount() const { return myReplicaCount; }

private:
    // Each on a cache line of its own: a thread writes its replica's lock on every conversion,
    // and every conversion reads the generation.
    struct alignas(64) Replica {
        std::mutex lock;
        std::uint64_t generation = 0;  // 0: never copied
        std::optional<Settings> settings;
    };

    // The thread's own replica when it is free, else the next free one, else (more threads
    // converting than there are replicas) the thread's own one once it is given back.
    Replica& acquire() {
        const std::size_t first = threadReplicaHint() % myReplicaCount;
        for (std::size_t step = 0; step < myReplicaCount; ++step) {
            Replica& replica = myReplicas[(first + step) % myReplicaCount];
            if (replica.lock.try_lock()) return replica;
        }
        myReplicas[first].lock.lock();
        return myReplicas[first];
    }

    alignas(64) std::atomic<std::uint64_t> myGeneration{1};
    alignas(64) mutable std::mutex mySettingsLock;
    Settings mySettings;
    const std::size_t myReplicaCount;
    const std::unique_ptr<Replica[]> myReplicas;
};

}  // namespace qv::foundation
