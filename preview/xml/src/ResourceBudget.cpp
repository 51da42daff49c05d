/*
 * Charges libxml2's heap use and the thread's CPU time to a budget, and calls the stop handler, if
 * one is set, when a limit is passed. A Scope makes a budget current for its thread; the counting
 * allocation functions find it through tCurrentBudget and charge it with block sizes. Both limits
 * can grow with the document size reported through allowFor. With no current budget, the counting
 * functions simply pass the request on to the C allocator.
 */
#include "xml/ResourceBudget.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <libxml/xmlmemory.h>

namespace qv::preview {
namespace {

// Each thread has its own pointer, so the hooks find their budget without a lock; null means that
// allocations go uncounted.
thread_local ResourceBudget* tCurrentBudget = nullptr;

// The size the allocator really set aside, which may exceed the request. A free sees only the
// pointer, so using this measure for both charge and credit lets them cancel.
std::int64_t usableSize(void* block) { return static_cast<std::int64_t>(malloc_usable_size(block)); }

void* countedMalloc(std::size_t size) {
    void* block = std::malloc(size);
    if (ResourceBudget* budget = tCurrentBudget; budget != nullptr && block != nullptr)
        budget->charge(usableSize(block));
    return block;
}

void countedFree(void* block) {
    // The size has to be read before the block is freed; afterwards the pointer may no longer be
    // used.
    if (ResourceBudget* budget = tCurrentBudget; budget != nullptr && block != nullptr)
        budget->charge(-usableSize(block));
    std::free(block);
}

void* countedRealloc(void* block, std::size_t size) {
    ResourceBudget* budget = tCurrentBudget;
    // Read before realloc, which may release the old block. A null block counts as 0, since
    // realloc then acts as malloc.
    const std::int64_t before = budget != nullptr && block != nullptr ? usableSize(block) : 0;
    void* moved = std::realloc(block, size);
    if (budget == nullptr) return moved;
    // Only the difference is charged: going from 24 to 40 usable bytes adds 16. If realloc fails
    // for a non-zero size, the old block survives, so neither branch runs and its charge stands.
    if (moved != nullptr) {
        budget->charge(usableSize(moved) - before);
    } else if (size == 0) {
        budget->charge(-before);  // realloc to nothing frees the block
    }
    return moved;
}

char* countedStrdup(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(countedMalloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// This is CPU time of the calling thread, not wall time, so waiting costs nothing. A start and an
// end reading can be compared only when both come from the same thread.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

// computeMemoryLimit reads myAllowance and myDocumentSize, so the class must declare both ahead of
// myMemoryLimit.
ResourceBudget::ResourceBudget(BudgetAllowance allowance)
    : myAllowance(allowance), myStart(threadTime()), myMemoryLimit(static_cast<std::int64_t>(computeMemoryLimit())) {}

// The size only grows here, so a smaller later report cannot take back room already granted.
void ResourceBudget::allowFor(std::size_t documentSize) {
    if (documentSize <= myDocumentSize) return;
    myDocumentSize = documentSize;
    myMemoryLimit = static_cast<std::int64_t>(computeMemoryLimit());
}

// Dividing first keeps the product from overflowing. With a base of 10, a ceiling of 100 and 4 per
// byte, the room is 90 and 90 / 4 is 22: a size of 21 gives 94, while 22 or more gives the
// ceiling. A base above the ceiling leaves no room, and the ceiling applies.
std::size_t ResourceBudget::computeMemoryLimit() const {
    const std::size_t ceiling = myAllowance.ceilingBytes;
    const std::size_t room = ceiling > myAllowance.baseBytes ? ceiling - myAllowance.baseBytes : 0;
    const std::size_t perByte = std::max<std::size_t>(myAllowance.bytesPerDocumentByte, 1);
    if (myDocumentSize >= room / perByte) return ceiling;
    return std::min(ceiling, myAllowance.baseBytes + myDocumentSize * perByte);
}

// Sizes up to timeFreeSize get baseTime alone. Beyond that the allowance grows in proportion, so
// 512 KiB over adds half of timePerMiB.
std::chrono::nanoseconds ResourceBudget::timeLimit() const {
    const std::size_t beyond =
        myDocumentSize > myAllowance.timeFreeSize ? myDocumentSize - myAllowance.timeFreeSize : 0;
    const double mebibytes = static_cast<double>(beyond) / static_cast<double>(1u << 20);
    return myAllowance.baseTime +
           std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::duration<double, std::milli>(myAllowance.timePerMiB.count() * mebibytes));
}

std::chrono::nanoseconds ResourceBudget::timeUsed() const { return threadTime() - myStart; }

// Memory is compared on each call, but the clock is read only after kChangesPerClockReading
// changes, because a clock reading costs far more than a comparison.
void ResourceBudget::checkLimits() {
    if (myHeld > myMemoryLimit) {
        overrunWith(Overrun::Memory);
    } else if (myChangesSinceClock >= kChangesPerClockReading) {
        myChangesSinceClock = 0;
        if (timeUsed() > timeLimit()) overrunWith(Overrun::Time);
    }
}

// Reads the clock without waiting for the change counter, which catches work that takes long but
// allocates little. Once an overrun is recorded, the answer is true without another reading.
bool ResourceBudget::spent() {
    if (myOverrun == Overrun::None && timeUsed() > timeLimit()) overrunWith(Overrun::Time);
    return myOverrun != Overrun::None;
}

const char* ResourceBudget::overrunName() const {
    switch (myOverrun) {
        case Overrun::Memory:
            return "memory";
        case Overrun::Time:
            return "time";
        case Overrun::None:
            break;
    }
    return "";
}

// The overrun is stored before the handler runs, so a handler that calls spent or overrunName
// already gets the final answer.
void ResourceBudget::overrunWith(Overrun overrun) {
    myOverrun = overrun;
    if (myStopHandler != nullptr) myStopHandler(myStopContext);
}

void ResourceBudget::setStopHandler(void (*handler)(void*), void* context) {
    myStopHandler = handler;
    myStopContext = context;
}

// Scopes nest by keeping the previous budget for the destructor to restore, so they must end in
// reverse order, on the thread that opened them.
ResourceBudget::Scope::Scope(ResourceBudget& budget) : myPrevious(tCurrentBudget) { tCurrentBudget = &budget; }

ResourceBudget::Scope::~Scope() { tCurrentBudget = myPrevious; }

ResourceBudget* ResourceBudget::current() { return tCurrentBudget; }

void ResourceBudget::installAllocationHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlFreeFunc freeFunction = nullptr;
        xmlMallocFunc mallocFunction = nullptr;
        xmlReallocFunc reallocFunction = nullptr;
        xmlStrdupFunc strdupFunction = nullptr;
        if (xmlMemGet(&freeFunction, &mallocFunction, &reallocFunction, &strdupFunction) != 0) return;
        // Blocks allocated before the hooks came from the same C allocator, so freeing them
        // through the hooks is sound.
        if (freeFunction != &std::free || mallocFunction != &std::malloc || reallocFunction != &std::realloc) return;
        // Reached only while libxml2 still uses the plain C functions. Another allocator stays in
        // place and its memory goes uncounted; an early return also completes the once flag, so
        // there is no second try.
        xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup);
    });
}

}  // namespace qv::preview
