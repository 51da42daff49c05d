/*
 * Keeps a help book's pages, their folded texts and optional search signatures in one checksummed
 * file per key, in the user's cache folder. Writing streams the pages through a chunk buffer into
 * a temporary file that is renamed into place; reading maps the file, and the parser checks it
 * whole before handing out views into the mapped bytes. The mapping must therefore outlive
 * whatever was parsed from it. A separate nameless file takes folded texts from several threads
 * and can be mapped the same way. Failures come back as an empty file object, false or no value,
 * so a caller can go on without a cache.
 */
#include "IndexCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qv/core/FileIO.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

namespace qv::help {
namespace {

// Eight bytes, so the numbers after it start at offset 8.
constexpr std::string_view kMagic = "QVHIDX\r\n";
// The parser accepts this number alone, so a change to the layout in serializeTo needs a new one.
constexpr std::uint32_t kVersion = 2;
// Both the unit of the checksum and the size of ChunkedOut's buffer. The two must stay equal, or
// the sums taken while writing would not match those taken while reading.
constexpr std::size_t kChecksumChunk = std::size_t{1} << 20;

}  // namespace

namespace {

std::uint64_t chunkChecksum(std::string_view bytes) {
    // Four lanes, so the multiplications overlap.
    std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull ^ bytes.size(), 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                              0x27D4EB2F165667C5ull};
    std::size_t i = 0;
    // 32 bytes a round, 8 for each lane; the rest goes in byte by byte below. With 70 bytes, two
    // rounds take 64 and the last loop takes 6.
    for (; i + 32 <= bytes.size(); i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * 0xFF51AFD7ED558CCDull;
            // A multiplication carries changes upward only; the shift brings the high bits back
            // down before the next word.
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    std::uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane) hash = (hash ^ lanes[lane]) * 0xFF51AFD7ED558CCDull;
    for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    return hash ^ hash >> 31;
}

// Each step depends on the one before, so the sums must come in chunk order, whichever thread
// finished first.
std::uint64_t combinedChecksum(std::uint64_t size, const std::vector<std::uint64_t>& sums) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    for (const auto sum : sums) {
        hash = (hash ^ sum) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
    }
    return hash;
}

// Calls done from the worker threads, possibly at the same time, so done must bear concurrent
// calls.
std::uint64_t checksumOf(std::string_view bytes, unsigned workers, const BytesDone& done) {
    // The extra chunk takes the remainder and is empty when the size is an exact multiple: 2.5 MiB
    // and 2 MiB both give 3 chunks. ChunkedOut::finish adds its last sum in the same way, even for
    // an empty buffer.
    const std::size_t chunks = bytes.size() / kChecksumChunk + 1;
    std::vector<std::uint64_t> sums(chunks);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter gives each chunk to one thread, which writes that chunk's own slot,
        // so the sums need no lock.
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
            const auto part = bytes.substr(chunk * kChecksumChunk, kChecksumChunk);
            sums[chunk] = chunkChecksum(part);
            if (done) done(part);
        }
    };
    {
        // The threads join when this scope ends, so all sums are in place before they are
        // combined.
        std::vector<std::jthread> threads;
        // Counts from 1 because the calling thread works too; 0 or 1 workers start no thread.
        for (unsigned i = 1; i < std::min<std::size_t>(workers, chunks); ++i) threads.emplace_back(work);
        work();
    }
    return combinedChecksum(bytes.size(), sums);
}

}  // namespace

// The result does not depend on workers, which changes only how the chunks are shared out.
std::uint64_t indexCacheChecksum(std::string_view bytes, unsigned workers) { return checksumOf(bytes, workers, {}); }

namespace {

// A cursor whose reads either succeed whole or return false without moving. It relies on the
// position never passing the end, so that the subtraction giving the remaining bytes cannot wrap.
class Reader {
public:
    Reader(std::string_view bytes, std::size_t at) : myBytes(bytes), myAt(at) {}
    std::size_t at() const { return myAt; }
    bool number(std::uint64_t& value) {
        if (myBytes.size() - myAt < 8) return false;
        // Copied rather than read in place, since a number after a text of any length may lie
        // unaligned. The byte order is the machine's own, as in ChunkedOut::number.
        std::memcpy(&value, myBytes.data() + myAt, 8);
        myAt += 8;
        return true;
    }
    bool text(std::uint64_t length, std::string_view& value) {
        // Compares with what remains instead of adding to the position, because a huge length from
        // the file could overflow the sum.
        if (length > myBytes.size() - myAt) return false;
        value = myBytes.substr(myAt, static_cast<std::size_t>(length));
        myAt += static_cast<std::size_t>(length);
        return true;
    }
    bool atEnd() const { return myAt == myBytes.size(); }
    // Skips to the next offset that is a multiple of 8.
    bool align() {
        // At offset 13 this skips 3 bytes, at 16 none. Offsets count from the start of the file,
        // so they match the padding serializeTo writes.
        const std::size_t padding = (8 - myAt % 8) % 8;
        if (padding > myBytes.size() - myAt) return false;
        myAt += padding;
        return true;
    }

private:
    std::string_view myBytes;
    std::size_t myAt = 0;
};


// Takes an absolute XDG_CACHE_HOME, else .cache under an absolute HOME, else none. The results of
// mkdir are ignored, as the folders usually exist already; the lstat below decides.
std::optional<std::string> cacheFolder() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return std::nullopt;
    }
    ::mkdir(base.c_str(), 0700);
    const auto folder = base + "/qv-help";
    ::mkdir(folder.c_str(), 0700);
    // Only a folder of the user's own that no one else may enter holds the cache.
    struct stat status{};
    // lstat does not follow a link, so a link in the folder's place is refused. Mode 0700 passes;
    // 0750 leaves 050 under the mask and fails.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

std::optional<std::string> cachePath(std::string_view key) {
    const auto folder = cacheFolder();
    if (!folder) return std::nullopt;
    // FNV-1a over the key gives a file name of fixed length whatever the key holds. Two keys with
    // the same hash share a file; the key stored inside tells them apart when it is read.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.index", static_cast<unsigned long long>(hash));
    return *folder + "/" + name;
}

}  // namespace

// One failed check refuses the whole file. The texts, folded texts and signature rows in the
// result are views into bytes, which must stay alive and unchanged. Progress covers the page
// records twice, once when hashed and once when walked.
std::optional<KeptIndex> parseKeptIndex(std::string_view bytes, std::string_view key, unsigned workers,
                                        const BytesDone& done) {
    // Magic, one number and the checksum are the least accepted, which also keeps the subtraction
    // below from wrapping.
    if (bytes.size() < kMagic.size() + 16 || !bytes.starts_with(kMagic)) return std::nullopt;
    const auto body = bytes.substr(0, bytes.size() - 8);
    std::uint64_t stored;
    std::memcpy(&stored, bytes.data() + body.size(), 8);
    if (stored != checksumOf(body, workers, done)) return std::nullopt;
    Reader reader(body, kMagic.size());
    std::uint64_t version, keyLength, count;
    std::string_view storedKey;
    if (!reader.number(version) || version != kVersion || !reader.number(keyLength) ||
        !reader.text(keyLength, storedKey) || storedKey != key || !reader.number(count))
        return std::nullopt;
    KeptIndex kept;
    // Holds addresses of map values while more pages are inserted, so the container of pages must
    // not move its elements.
    std::vector<std::pair<CachedPage*, std::uint64_t>> folded;
    // A page takes at least 57 bytes: seven numbers of 8 and the NUL after its folded text. The
    // bound keeps a wrong count from reserving far more than the file could hold.
    folded.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, body.size() / 57)));
    std::size_t walked = 0;  // where the pages not yet told done start
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t pathLength, size, modified, inode, device, textLength, foldedLength;
        std::string_view path;
        CachedPage page;
        if (!reader.number(pathLength) || !reader.text(pathLength, path) || !reader.number(size) ||
            !reader.number(modified) || !reader.number(inode) || !reader.number(device) ||
            !reader.number(textLength) || !reader.text(textLength, page.text) || !reader.number(foldedLength))
            return std::nullopt;
        page.identity = {device, inode, size, static_cast<std::int64_t>(modified), false};
        const auto [at, added] = kept.pages.insert_or_assign(std::string(path), page);
        // A path that occurs twice refuses the file.
        if (!added) return std::nullopt;
        folded.emplace_back(&at->second, foldedLength);
        if (done && reader.at() - walked >= kChecksumChunk) {
            done(body.substr(walked, reader.at() - walked));
            walked = reader.at();
        }
    }
    if (done) done(body.substr(walked, reader.at() - walked));
    // The folded texts follow each other in name order, each ended by a NUL, and fill the block.
    std::uint64_t blockLength;
    if (!reader.number(blockLength) || !reader.text(blockLength, kept.folded)) return std::nullopt;
    std::size_t offset = 0;
    walked = 0;
    auto order = kept.pages.begin();
    for (const auto& [page, length] : folded) {
        if (&order->second != page) return std::nullopt;  // not written in name order
        ++order;
        // The length must leave room for the NUL. For "ab", NUL, "c", NUL the lengths are 2 and 1:
        // the offset goes from 0 to 3 to 5, which is the block's size.
        if (length >= kept.folded.size() - offset || kept.folded[offset + length] != '\0') return std::nullopt;
        page->folded = kept.folded.substr(offset, static_cast<std::size_t>(length));
        offset += static_cast<std::size_t>(length) + 1;
        if (done && offset - walked >= kChecksumChunk) {
            done(kept.folded.substr(walked, offset - walked));
            walked = offset;
        }
    }
    if (offset != kept.folded.size()) return std::nullopt;
    if (done) done(kept.folded.substr(walked));
    std::uint64_t hashBits, signedPages, rowCount;
    // The bound on rowCount also keeps the multiplication by 8 below from overflowing.
    if (!reader.number(hashBits) || !reader.number(signedPages) || !reader.number(rowCount) ||
        !reader.align() || rowCount > (body.size() / 8))
        return std::nullopt;
    std::string_view rows;
    if (!reader.text(rowCount * 8, rows) || !reader.atEnd()) return std::nullopt;
    // Zero signed pages means the file was written without signatures, and the pages are still
    // returned.
    if (signedPages != 0) {
        // Rows used in place must be aligned; bytes that are not (a copy) are ignored.
        if (signedPages != count || reinterpret_cast<std::uintptr_t>(rows.data()) % alignof(std::uint64_t) != 0)
            return std::nullopt;
        // Capped before narrowing, so that a value beyond 32 bits cannot wrap to a small,
        // plausible one.
        kept.signatures = TrigramSignatures::kept(
            static_cast<unsigned>(std::min<std::uint64_t>(hashBits, 64)), static_cast<std::size_t>(signedPages),
            {reinterpret_cast<const std::uint64_t*>(rows.data()), static_cast<std::size_t>(rowCount)});
        if (!kept.signatures) return std::nullopt;
    }
    return kept;
}

// The signatures are dropped, but the pages still point into bytes.
std::optional<CachedPages> parseIndexCache(std::string_view bytes, std::string_view key) {
    auto kept = parseKeptIndex(bytes, key);
    if (!kept) return std::nullopt;
    return std::move(kept->pages);
}

namespace {

// The file's bytes handed on a mebibyte at a time, each hashed as one of the checksum's chunks on
// the way, so that writing a book's file never holds it whole in memory.
class ChunkedOut {
public:
    explicit ChunkedOut(std::function<bool(std::string_view)> emit) : myEmit(std::move(emit)) {
        // The 8 extra bytes hold the checksum that finish adds after the last chunk.
        myBuffer.reserve(kChecksumChunk + 8);
    }
    void append(std::string_view bytes) {
        while (!bytes.empty()) {
            // A full buffer is flushed at once, so there is room here on each pass and the loop
            // moves on.
            const auto part = bytes.substr(0, kChecksumChunk - myBuffer.size());
            myBuffer += part;
            bytes.remove_prefix(part.size());
            if (myBuffer.size() == kChecksumChunk) flush();
        }
    }
    void number(std::uint64_t value) { append({reinterpret_cast<const char*>(&value), 8}); }
    std::size_t size() const { return myFlushed + myBuffer.size(); }
    // Ends the bytes with the checksum over all before it; false when any of them failed to go.
    bool finish() {
        mySums.push_back(chunkChecksum(myBuffer));
        // The size is taken before the checksum joins the buffer, so it counts just the bytes the
        // sum covers.
        const auto sum = combinedChecksum(size(), mySums);
        myBuffer.append(reinterpret_cast<const char*>(&sum), 8);
        return myEmit(myBuffer) && myWritten;
    }

private:
    void flush() {
        mySums.push_back(chunkChecksum(myBuffer));
        // After one failed write the later full chunks are no longer emitted, and finish reports
        // false.
        myWritten = myWritten && myEmit(myBuffer);
        myFlushed += myBuffer.size();
        myBuffer.clear();
    }

    std::function<bool(std::string_view)> myEmit;
    std::string myBuffer;
    std::size_t myFlushed = 0;
    std::vector<std::uint64_t> mySums;
    bool myWritten = true;
};

// The page records come first and the folded texts follow as one block, both in the order of
// pages. The parser refuses a file whose order differs from its own map's.
bool serializeTo(ChunkedOut& out, std::string_view key, const PagesToCache& pages, const TrigramSignatures* signatures,
                 const BytesDone& done = {}) {
    // Signatures made for another number of pages are left out, and zeros stand in their place.
    const auto rows = signatures && signatures->pages() == pages.size() ? signatures->rows() : std::span<const std::uint64_t>();
    out.append(kMagic);
    out.number(kVersion);
    out.number(key.size());
    out.append(key);
    out.number(pages.size());
    std::size_t block = 0;
    for (const auto& [path, page] : pages) {
        out.number(path.size());
        out.append(path);
        out.number(page.identity.size);
        out.number(static_cast<std::uint64_t>(page.identity.modifiedNanoseconds));
        out.number(page.identity.inode);
        out.number(page.identity.device);
        out.number(page.text.size());
        out.append(page.text);
        out.number(page.folded.size());
        block += page.folded.size() + 1;
    }
    out.number(block);
    for (const auto& [path, page] : pages) {
        out.append(page.folded);
        // The explicit length matters: built from the literal alone, the view would end before the
        // NUL.
        out.append(std::string_view("\0", 1));
        if (done) done(page.folded);
    }
    out.number(rows.empty() ? 0 : signatures->hashBits());
    out.number(rows.empty() ? 0 : signatures->pages());
    out.number(rows.size());
    static constexpr char padding[8] = {};
    // Brings the rows to a multiple of 8, so that they can be used in place from a mapping: at
    // size 1003, 5 bytes are added.
    out.append({padding, (8 - out.size() % 8) % 8});
    out.append({reinterpret_cast<const char*>(rows.data()), rows.size() * 8});
    return out.finish();
}

}  // namespace

std::string serializeIndexCache(std::string_view key, const PagesToCache& pages, const TrigramSignatures* signatures) {
    // 64 covers the seven single numbers (56 bytes) and up to 7 bytes of padding, so the string
    // need not grow while it is filled.
    std::size_t size = kMagic.size() + 64 + key.size();
    for (const auto& [path, page] : pages) size += 57 + path.size() + page.text.size() + page.folded.size();
    if (signatures) size += signatures->rows().size() * 8;
    std::string bytes;
    bytes.reserve(size + 8);
    ChunkedOut out([&bytes](std::string_view part) {
        bytes += part;
        return true;
    });
    serializeTo(out, key, pages, signatures);
    return bytes;
}

IndexCacheFile::~IndexCacheFile() {
    if (myAddress) ::munmap(myAddress, mySize);
}

// Returns an object in every case; one without a mapping stands for a missing or refused cache.
std::unique_ptr<IndexCacheFile> IndexCacheFile::open(std::string_view key) {
    auto file = std::make_unique<IndexCacheFile>();
    const auto path = cachePath(key);
    if (!path) return file;
    // O_NONBLOCK keeps a FIFO of that name from stalling the open; the check for a regular file
    // then refuses it.
    auto opened = qv::core::openFile(*path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!opened) return file;
    struct stat status{};
    // Checks the open descriptor, not the path, so the file examined is the one mapped.
    if (::fstat(opened->get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0 || status.st_size <= 0)
        return file;
    return map(opened->get(), static_cast<std::size_t>(status.st_size));
}

std::unique_ptr<IndexCacheFile> IndexCacheFile::map(int fd, std::size_t size) {
    auto file = std::make_unique<IndexCacheFile>();
    if (size == 0) return file;
    // The mapping stays valid after the caller closes fd, and also when a new cache is renamed
    // over this file.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) return file;
    file->myAddress = address;
    file->mySize = size;
    return file;
}

FoldedScratch::FoldedScratch() {
    const auto folder = cacheFolder();
    if (!folder) return;
    // Nameless from the start: nothing is left behind whatever becomes of the process.
    const int fd = ::open(folder->c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) myFile.reset(fd);
}

std::optional<std::uint64_t> FoldedScratch::put(std::string_view text) {
    if (!myFile.isValid()) return std::nullopt;
    // Claims a range of its own for each call, so threads can write at once without a lock. pwrite
    // takes the offset directly and shares no file position.
    const auto at = mySize.fetch_add(text.size());
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::pwrite(myFile.get(), text.data() + done, text.size() - done, static_cast<off_t>(at + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return std::nullopt;  // the bytes claimed stay unused
        done += static_cast<std::size_t>(wrote);
    }
    return at;
}

std::unique_ptr<IndexCacheFile> FoldedScratch::map() const {
    if (!myFile.isValid()) return std::make_unique<IndexCacheFile>();
    // Covers the bytes claimed so far; a later put needs a new map.
    return IndexCacheFile::map(myFile.get(), static_cast<std::size_t>(mySize.load()));
}

namespace {

// A new private file beside the cache of key, filled by fill, then renamed over it.
bool replaceCache(std::string_view key, const std::function<bool(int fd)>& fill) {
    const auto path = cachePath(key);
    if (!path) return false;
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old cache in one step.
    std::string temporary = *path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // 0600
    if (fd < 0) return false;
    qv::core::UniqueFd owned(fd);
    // A failed fill skips the rename and leaves the previous cache as it was.
    if (!fill(fd) || ::rename(temporary.c_str(), path->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool IndexCacheFile::write(std::string_view key, std::string_view bytes) {
    return replaceCache(key, [bytes](int fd) { return qv::core::writeAll(fd, bytes).has_value(); });
}

// Streams the file through a buffer of about one chunk, where the overload above needs all bytes
// at once.
bool IndexCacheFile::write(std::string_view key, const PagesToCache& pages, const TrigramSignatures* signatures,
                           const BytesDone& done) {
    return replaceCache(key, [&](int fd) {
        ChunkedOut out([fd](std::string_view part) { return qv::core::writeAll(fd, part).has_value(); });
        return serializeTo(out, key, pages, signatures, done);
    });
}

// Lets the system drop the range's pages from memory. Views into it stay valid: a later read
// brings the bytes back from the file.
void IndexCacheFile::release(std::string_view range) const {
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(myAddress);
    const auto first = reinterpret_cast<std::uintptr_t>(range.data());
    const auto last = first + range.size();
    if (!myAddress || first < start || last > start + mySize) return;
    // Whole pages only: the bytes on either side may still be in use.
    const auto from = (first + pageSize - 1) / pageSize * pageSize, to = last / pageSize * pageSize;
    // With pages of 4096 and a range from 5000 to 13000 past a page boundary, this drops 8192 to
    // 12288. A range within one page drops nothing.
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace qv::help
