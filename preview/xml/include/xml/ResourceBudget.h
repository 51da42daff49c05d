#pragma once

// How much heap and processor time the work on one untrusted document may take on its thread.
// While a budget is in scope on a thread, every libxml2 and libxslt allocation made there counts
// against it. Running over never fails an allocation (the libraries' out-of-memory paths are not
// to be trusted): it marks the budget spent, and the parser and the transformation stop at their
// next safe point. One budget serves one thread; it is not thread-safe.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace qv::preview {

// What a document of a given size may take. The memory counted is the XML libraries' heap and
// what the caller charges; the process around it (code, stacks, allocator slack) is not.
struct BudgetAllowance {
    std::size_t baseBytes = std::size_t{64} << 20;
    std::size_t bytesPerDocumentByte = 32;
    std::size_t ceilingBytes = std::size_t{1792} << 20;
    // Processor time of the thread: baseTime up to timeFreeSize, then timePerMiB for each MiB
    // beyond it.
    std::chrono::milliseconds baseTime{4000};
    std::size_t timeFreeSize = std::size_t{8} << 20;
    std::chrono::milliseconds timePerMiB{250};
};

class ResourceBudget {
public:
    enum class Overrun { None, Memory, Time };

    // The clock starts now.
    explicit ResourceBudget(BudgetAllowance allowance = {});
    ResourceBudget(const ResourceBudget&) = delete;
    ResourceBudget& operator=(const ResourceBudget&) = delete;

    // The allowance follows the document's size as it becomes known; sizes only raise it.
    void allowFor(std::size_t documentSize);
    // Memory taken (positive) or given back (negative); the allocation hooks charge every
    // block, the caller what it holds outside the XML libraries.
    void charge(std::int64_t bytes) {
        myHeld += bytes;
        if (myHeld > myPeak) myPeak = myHeld;
        if (myOverrun == Overrun::None &&
            (myHeld > myMemoryLimit || ++myChangesSinceClock >= kChangesPerClockReading)) {
            checkLimits();
        }
    }

    // Whether memory or time has run over (and which); once spent, always spent.
    bool spent();
    Overrun overrun() const { return myOverrun; }
    // "memory" or "time", for messages; empty while not spent.
    const char* overrunName() const;
    std::int64_t heldBytes() const { return myHeld; }
    std::int64_t peakBytes() const { return myPeak; }
    std::size_t memoryLimit() const { return static_cast<std::size_t>(myMemoryLimit); }
    const BudgetAllowance& allowance() const { return myAllowance; }

    // Called once, from inside an allocation, when the budget runs over: it may only set flags.
    void setStopHandler(void (*handler)(void* context), void* context);

    // Makes budget the thread's current one until the scope ends (scopes nest).
    class Scope {
    public:
        explicit Scope(ResourceBudget& budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ResourceBudget* myPrevious;
    };
    // The budget in scope on this thread, or null.
    static ResourceBudget* current();

    // Routes the XML libraries' allocations through the counting hooks, once per process, while
    // they still use the C allocator; must run before they first allocate. A process that gave
    // them an allocator of its own keeps it, and its budgets count only what is charged.
    static void installAllocationHooks();

private:
    // Reading the thread's clock costs a system call; allocations come by the million.
    static constexpr std::uint32_t kChangesPerClockReading = 4096;

    void checkLimits();
    void overrunWith(Overrun overrun);
    std::size_t computeMemoryLimit() const;
    std::chrono::nanoseconds timeLimit() const;
    std::chrono::nanoseconds timeUsed() const;

    BudgetAllowance myAllowance;
    std::size_t myDocumentSize = 0;
    std::chrono::nanoseconds myStart;
    std::int64_t myMemoryLimit;  // charged on every allocation: worked out when the size changes
    std::int64_t myHeld = 0;
    std::int64_t myPeak = 0;
    std::uint32_t myChangesSinceClock = 0;
    Overrun myOverrun = Overrun::None;
    void (*myStopHandler)(void*) = nullptr;
    void* myStopContext = nullptr;
};

}  // namespace qv::preview
