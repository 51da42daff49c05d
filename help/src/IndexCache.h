#pragma once

// The help book's texts kept between runs: one file per book under $XDG_CACHE_HOME/qv-help/
// (folder 0700, file 0600), keyed by the book's language folder and the application's identifier,
// holding for every page the identity it was read with (size, modification time, inode, device)
// with its visible text, then all folded texts one after another (a NUL after each, as search
// holds them), then the trigram signatures built over them, aligned so both serve in place. A page whose identity is unchanged is taken from it, any
// other page is read again. The file is never trusted: one that is not a regular file of the
// user's own, not private to the user, of another format version or key, truncated, or whose
// checksum does not match is ignored (and replaced after the reading).

#include <qv/core/FileBeneath.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SearchIndex.h"

namespace qv::help {

struct CachedPage {
    qv::core::FileIdentity identity;
    std::string_view text;    // into the bytes the cache was read from
    std::string_view folded;
};

// Relative page name → what the cache holds for it.
using CachedPages = std::map<std::string, CachedPage, std::less<>>;

// The checksum that ends a cache file, over everything before it: catches a file cut short or
// changed, not an attack (the file is the user's own and private). Hashed in chunks of its own
// on up to workers threads; the same value for any number of them.
std::uint64_t indexCacheChecksum(std::string_view body, unsigned workers = 1);

// Told of bytes a reader has done with (hashed, or walked past), so that a mapping can give their
// pages back at once instead of holding the whole file resident. May be called on several threads.
using BytesDone = std::function<void(std::string_view)>;

struct KeptIndex {
    CachedPages pages;
    std::string_view folded;  // the pages' folded texts in name order, each followed by a NUL
    std::optional<TrigramSignatures> signatures;  // over folded, when they were kept
};

// What a cache file's bytes hold, or none when they are not a whole, intact cache of this format
// for key. Every length and offset is checked against the bytes before it is used.
std::optional<KeptIndex> parseKeptIndex(std::string_view bytes, std::string_view key, unsigned workers = 1,
                                        const BytesDone& done = {});
// Its pages alone.
std::optional<CachedPages> parseIndexCache(std::string_view bytes, std::string_view key);

struct PageToCache {
    qv::core::FileIdentity identity;
    std::string_view text;
    std::string_view folded;
};
using PagesToCache = std::map<std::string, PageToCache, std::less<>>;
// signatures, when given, were built over the pages' folded texts in name order.
std::string serializeIndexCache(std::string_view key, const PagesToCache& pages,
                                const TrigramSignatures* signatures = nullptr);

// The cache file's bytes as one mapped region (kept while the pages' views are used).
class IndexCacheFile {
public:
    IndexCacheFile() = default;
    IndexCacheFile(const IndexCacheFile&) = delete;
    IndexCacheFile& operator=(const IndexCacheFile&) = delete;
    ~IndexCacheFile();
    // The cache of key under the user's cache folder, mapped when it passes the checks on the
    // file itself (regular, the user's own, mode 0600 or stricter); empty otherwise.
    static std::unique_ptr<IndexCacheFile> open(std::string_view key);
    // Replaces the cache of key (written to a new private file, then renamed over it).
    static bool write(std::string_view key, std::string_view bytes);
    // The same, written as it is serialized, a mebibyte at a time, never whole in memory; done,
    // when given, is told of each page's folded text once it has been written.
    static bool write(std::string_view key, const PagesToCache& pages, const TrigramSignatures* signatures,
                      const BytesDone& done = {});
    std::string_view bytes() const { return {static_cast<const char*>(myAddress), mySize}; }
    // Lets the mapping's whole pages inside range go from memory (they are read again from the
    // file when touched); a range outside the mapping is left alone.
    void release(std::string_view range) const;

private:
    friend class FoldedScratch;
    // The first size bytes of fd mapped, or an empty file when they cannot be.
    static std::unique_ptr<IndexCacheFile> map(int fd, std::size_t size);

    void* myAddress = nullptr;
    std::size_t mySize = 0;
};

// Folded texts set aside as a reading makes them, so that they wait on disk rather than in memory
// until the cache file is written from them: an unnamed private file in the user's cache folder.
class FoldedScratch {
public:
    // Unusable (put always fails) when there is no cache folder or it takes no such file.
    FoldedScratch();
    // Where text now lies in the file, or none when it could not be put there; any thread.
    std::optional<std::uint64_t> put(std::string_view text);
    // Everything put so far, mapped; call once every put has returned.
    std::unique_ptr<IndexCacheFile> map() const;

private:
    qv::core::UniqueFd myFile;
    std::atomic<std::uint64_t> mySize{0};
};

}  // namespace qv::help
