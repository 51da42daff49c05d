#include "qv/foundation/FormatterReplicas.h"

#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qv::foundation {
namespace {

// Settings that count their copies: a copy is what a replica costs (a formatter's engine is
// built again for each).
struct CountedSettings {
    int value = 0;
    static inline int copies = 0;

    CountedSettings() = default;
    CountedSettings(const CountedSettings& other) : value(other.value) { ++copies; }
    CountedSettings& operator=(const CountedSettings& other) {
        value = other.value;
        ++copies;
        return *this;
    }
};

TEST(FormatterReplicas, AReplicaIsCopiedAgainOnlyAfterAChange) {
    FormatterReplicas<CountedSettings> replicas(CountedSettings{});
    const auto valueSeen = [&] { return replicas.use([](CountedSettings& replica) { return replica.value; }); };
    const struct {
        const char* step;
        std::function<void()> action;
        int copies;  // by the use() after the step
        int value;
    } steps[] = {
        {"first use", [] {}, 1, 0},
        {"second use", [] {}, 0, 0},
        {"a change that changed nothing", [&] { replicas.change([](CountedSettings&) { return false; }); }, 0, 0},
        {"a change", [&] { replicas.change([](CountedSettings& settings) { settings.value = 1; }); }, 1, 1},
        {"a change that says so",
         [&] { replicas.change([](CountedSettings& settings) { return (settings.value = 2) > 0; }); }, 1, 2},
        {"a read", [&] { EXPECT_EQ(replicas.read([](const CountedSettings& settings) { return settings.value; }), 2); },
         0, 2},
        {"a change of the replica itself", [&] { replicas.use([](CountedSettings& replica) { replica.value = 7; }); },
         0, 7},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.action();
        const int before = CountedSettings::copies;
        EXPECT_EQ(valueSeen(), s.value);
        EXPECT_EQ(CountedSettings::copies - before, s.copies);
    }
}

// More threads than replicas: each replica still serves one thread at a time, and threads that
// find every replica busy wait for one instead of sharing it.
TEST(FormatterReplicas, EachReplicaServesOneThreadAtATime) {
    constexpr int threadCount = 8;
    FormatterReplicas<int> replicas(0, 2);
    std::mutex lock;
    std::set<const int*> busy;
    std::set<const int*> used;
    int overlaps = 0;
    std::barrier start(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int step = 0; step < 300; ++step)
                replicas.use([&](int& replica) {
                    {
                        std::lock_guard<std::mutex> hold(lock);
                        if (!busy.insert(&replica).second) ++overlaps;
                        used.insert(&replica);
                    }
                    ++replica;  // unguarded: ThreadSanitizer sees two threads on one replica
                    std::this_thread::yield();
                    std::lock_guard<std::mutex> hold(lock);
                    busy.erase(&replica);
                });
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(used.size(), 2u);
    // Every use counted on one replica or the other.
    int total = 0;
    for (const int* replica : used) total += *replica;
    EXPECT_EQ(total, threadCount * 300);
}

}  // namespace
}  // namespace qv::foundation
