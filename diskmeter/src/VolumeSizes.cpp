/*
 * Converts a volume's block counts to 512-byte units, prints them and keeps the used amount as the
 * progress divisor.
 */
#include <cinttypes>

#include "Scanner.h"

namespace qv::diskmeter {

void Scanner::collectSizes(const std::string& volumePath, std::FILE* out) {
    auto volume = myFileSystem.statfs(volumePath);
    if (!volume) {
        return;
    }
    const std::uint64_t totalBytes = volume->totalBlocks * volume->blockSize;
    const std::uint64_t freeBytes = volume->freeBlocks * volume->blockSize;
    const std::uint64_t totalUnits = totalBytes / 512;
    const std::uint64_t freeUnits = freeBytes / 512;
    // Replaces an earlier call's figure, so the last volume that answers counts. With 4096-byte
    // blocks, 1000 in total and 400 free give 8000 - 3200 = 4800.
    myTotal = totalUnits - freeUnits;
    std::fprintf(out, "%s\n%s\n%s\n", volumePath.c_str(), volume->typeName.c_str(), volume->mountedFrom.c_str());
    std::fprintf(out, "block size %" PRIu32 "\n", volume->blockSize);
    std::fprintf(out, "total      %" PRIu64 "\n", totalUnits);
    std::fprintf(out, "free       %" PRIu64 "\n", freeUnits);
    std::fprintf(out, "remaining  %" PRIu64 "\n", myTotal);
    std::fflush(out);
}

}  // namespace qv::diskmeter
