/*
 * Builds and queries a hashed trigram filter that narrows a text search to the pages that may
 * match. Construction hashes every three consecutive bytes of a page to a row and sets the page's
 * bit there; a query hashes the term the same way and intersects its rows, 64 pages at a time.
 * Both sides must use the same hash and bit count, also for rows kept from an earlier build. Hash
 * collisions can add a page but never lose one.
 */
#include "SearchIndex.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

namespace qv::help {
namespace {

// The caller ensures i + 3 <= text.size(). Bytes go through unsigned char because a negative char
// would be sign-extended over the other bytes; "abc" gives 0x616263.
std::uint32_t trigramAt(std::string_view text, std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8 |
           static_cast<unsigned char>(text[i + 2]);
}

}  // namespace

// Takes the top myHashBits bits of the wrapped 32-bit product, so the result is below
// 2^myHashBits. Zero bits would shift by 32, which is undefined.
std::size_t TrigramSignatures::row(std::uint32_t trigram) const {
    return static_cast<std::size_t>((trigram * 0x9E3779B1u) >> (32 - myHashBits));
}

namespace {

std::vector<std::string_view> pagesOf(std::string_view texts, const std::vector<std::size_t>& starts) {
    std::vector<std::string_view> pages;
    pages.reserve(starts.size());
    for (std::size_t page = 0; page < starts.size(); ++page) {
        // For "abc", NUL, "d", NUL with starts 0 and 4, the ends are 3 and 5, giving "abc" and
        // "d".
        const std::size_t end = (page + 1 < starts.size() ? starts[page + 1] : texts.size()) - 1;  // the NUL
        pages.push_back(texts.substr(starts[page], end - starts[page]));
    }
    return pages;
}

}  // namespace

TrigramSignatures::TrigramSignatures(std::string_view texts, const std::vector<std::size_t>& starts,
                                     unsigned workers)
    : TrigramSignatures(pagesOf(texts, starts), workers) {}

TrigramSignatures::TrigramSignatures(const std::vector<std::string_view>& pages, unsigned workers,
                                     const std::function<void(std::string_view)>& done)
    : myPages(pages.size()) {
    if (myPages == 0) return;
    std::size_t size = 0;  // as the pages lie one after another, each with its NUL
    for (const auto page : pages) size += page.size() + 1;
    // About two bits a byte of an average page, so a page of ordinary text sets a fraction of
    // its signature and a term of a few trigrams rules out nearly every page that lacks it;
    // at most a quarter of the text's size in all.
    const std::size_t average = size / myPages;
    // A hundred pages of 10000 bytes start at 15 bits; the loop below lowers that to 13, where the
    // rows take 131072 bytes and fit the limit of 254121.
    myHashBits = std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(average * 2)), 12, 17);
    myWords = (myPages + 63) / 64;
    while (myHashBits > 6 && (std::size_t{1} << myHashBits) * myWords * 8 > size / 4 + 4096) --myHashBits;
    myRows.assign((std::size_t{1} << myHashBits) * myWords, 0);
    // Workers take 64 pages at a time: one word of every row is theirs alone.
    const std::size_t groups = myWords;
    std::atomic<std::size_t> next{0};
    const auto fill = [&] {
        for (std::size_t group = next++; group < groups; group = next++) {
            const std::size_t first = group * 64, last = std::min(myPages, first + 64);
            const char* from = nullptr;
            const char* to = nullptr;
            for (std::size_t page = first; page < last; ++page) {
                const auto text = pages[page];
                // Page 70 is bit 6 of word 1 in each row.
                const std::uint64_t bit = std::uint64_t{1} << (page % 64);
                for (std::size_t i = 0; i + 3 <= text.size(); ++i) myRows[row(trigramAt(text, i)) * myWords + group] |= bit;
                if (text.empty()) continue;
                if (!from || text.data() < from) from = text.data();
                if (!to || text.data() + text.size() > to) to = text.data() + text.size();
            }
            if (done && from) done({from, static_cast<std::size_t>(to - from)});
        }
    };
    {
        // The threads join at the end of this block, so the rows are complete before myView is set
        // and the captured locals outlive their use.
        std::vector<std::jthread> threads;
        for (unsigned i = 1; i < std::min<std::size_t>(workers, groups); ++i) threads.emplace_back(fill);
        fill();
    }
    myView = myRows;
}

std::optional<TrigramSignatures> TrigramSignatures::kept(unsigned hashBits, std::size_t pages,
                                                         std::span<const std::uint64_t> rows) {
    if (pages == 0 || hashBits < 1 || hashBits > 24) return std::nullopt;
    const std::size_t words = (pages + 63) / 64;
    // Quotient and remainder together demand exactly 2^hashBits * words entries: 12 bits and 100
    // pages need 8192.
    if (rows.size() / words != (std::size_t{1} << hashBits) || rows.size() % words != 0) return std::nullopt;
    TrigramSignatures signatures;
    signatures.myHashBits = hashBits;
    signatures.myWords = words;
    signatures.myPages = pages;
    signatures.myView = rows;
    return signatures;
}

// No value tells the caller to scan everything; an empty list means that no page can match.
std::optional<std::vector<std::size_t>> TrigramSignatures::candidates(std::string_view term) const {
    if (myPages == 0 || term.size() < 3 || term.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i + 3 <= term.size(); ++i) rows.push_back(row(trigramAt(term, i)));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::size_t> pages;
    for (std::size_t word = 0; word < myWords; ++word) {
        std::uint64_t bits = ~std::uint64_t{0};
        for (const auto r : rows) {
            bits &= myView[r * myWords + word];
            if (bits == 0) break;
        }
        while (bits != 0) {
            const auto page = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            // The last word has spare bits when the page count is no multiple of 64, and kept rows
            // might have them set.
            if (page < myPages) pages.push_back(page);
            bits &= bits - 1;
        }
    }
    return pages;
}

}  // namespace qv::help
