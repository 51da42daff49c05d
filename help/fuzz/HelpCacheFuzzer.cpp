// The help viewer's reader of its kept texts on fuzzed files. The harness writes the right
// checksum over the input's last eight bytes first, so the records behind it are reached: every
// text the reader hands out lies inside the input, and what it read is written and read back the
// same.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "Check.h"
#include "IndexCache.h"

namespace {

bool inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 8) {
        const auto sum = qv::help::indexCacheChecksum(std::string_view(bytes).substr(0, bytes.size() - 8));
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
    }
    const auto kept = qv::help::parseKeptIndex(bytes, "key", 2);
    if (!kept) return 0;
    const auto* pages = &kept->pages;
    QV_FUZZ_CHECK(inside(kept->folded, bytes));
    if (kept->signatures) {
        // The kept rows lie inside the input and answer for a term without reading past them.
        const auto rows = kept->signatures->rows();
        QV_FUZZ_CHECK(inside({reinterpret_cast<const char*>(rows.data()), rows.size() * 8}, bytes));
        if (const auto candidates = kept->signatures->candidates("the"))
            for (const auto page : *candidates) QV_FUZZ_CHECK(page < pages->size());
    }
    std::map<std::string, qv::help::PageToCache, std::less<>> again;
    for (const auto& [path, page] : *pages) {
        QV_FUZZ_CHECK(inside(page.text, bytes) && inside(page.folded, bytes));
        again.emplace(path, qv::help::PageToCache{page.identity, page.text, page.folded});
    }
    const auto written = qv::help::serializeIndexCache("key", again, kept->signatures ? &*kept->signatures : nullptr);
    const auto whole = qv::help::parseKeptIndex(written, "key");
    QV_FUZZ_CHECK(whole && whole->pages.size() == pages->size() && whole->folded == kept->folded);
    QV_FUZZ_CHECK(!kept->signatures ||
                  (whole->signatures && std::ranges::equal(whole->signatures->rows(), kept->signatures->rows())));
    const auto reread = qv::help::parseIndexCache(written, "key");
    QV_FUZZ_CHECK(reread && reread->size() == pages->size());
    for (const auto& [path, page] : *reread) {
        const auto& first = pages->at(path);
        QV_FUZZ_CHECK(page.identity == first.identity && page.text == first.text && page.folded == first.folded);
    }
    QV_FUZZ_CHECK(!qv::help::parseIndexCache(bytes, "other"));
    return 0;
}
