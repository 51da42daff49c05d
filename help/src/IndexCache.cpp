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

constexpr std::string_view kMagic = "QVHIDX\r\n";
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kChecksumChunk = std::size_t{1} << 20;

}  // namespace

namespace {

std::uint64_t chunkChecksum(std::string_view bytes) {
    // Four lanes, so the multiplications overlap.
    std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull ^ bytes.size(), 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                              0x27D4EB2F165667C5ull};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * 0xFF51AFD7ED558CCDull;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    std::uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane) hash = (hash ^ lanes[lane]) * 0xFF51AFD7ED558CCDull;
    for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
    return hash ^ hash >> 31;
}

}  // namespace

std::uint64_t indexCacheChecksum(std::string_view bytes, unsigned workers) {
    const std::size_t chunks = bytes.size() / kChecksumChunk + 1;
    std::vector<std::uint64_t> sums(chunks);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++)
            sums[chunk] = chunkChecksum(bytes.substr(chunk * kChecksumChunk, kChecksumChunk));
    };
    {
        std::vector<std::jthread> threads;
        for (unsigned i = 1; i < std::min<std::size_t>(workers, chunks); ++i) threads.emplace_back(work);
        work();
    }
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
    for (const auto sum : sums) {
        hash = (hash ^ sum) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
    }
    return hash;
}

namespace {

class Reader {
public:
    explicit Reader(std::string_view bytes) : myBytes(bytes) {}
    bool number(std::uint64_t& value) {
        if (myBytes.size() - myAt < 8) return false;
        std::memcpy(&value, myBytes.data() + myAt, 8);
        myAt += 8;
        return true;
    }
    bool text(std::uint64_t length, std::string_view& value) {
        if (length > myBytes.size() - myAt) return false;
        value = myBytes.substr(myAt, static_cast<std::size_t>(length));
        myAt += static_cast<std::size_t>(length);
        return true;
    }
    bool atEnd() const { return myAt == myBytes.size(); }
    // Skips to the next offset from start that is a multiple of 8.
    bool align(std::size_t start) {
        const std::size_t padding = (8 - (start + myAt) % 8) % 8;
        if (padding > myBytes.size() - myAt) return false;
        myAt += padding;
        return true;
    }

private:
    std::string_view myBytes;
    std::size_t myAt = 0;
};

void appendNumber(std::string& out, std::uint64_t value) { out.append(reinterpret_cast<const char*>(&value), 8); }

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
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

std::optional<std::string> cachePath(std::string_view key) {
    const auto folder = cacheFolder();
    if (!folder) return std::nullopt;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.index", static_cast<unsigned long long>(hash));
    return *folder + "/" + name;
}

}  // namespace

std::optional<KeptIndex> parseKeptIndex(std::string_view bytes, std::string_view key, unsigned workers) {
    if (bytes.size() < kMagic.size() + 16 || !bytes.starts_with(kMagic)) return std::nullopt;
    const auto body = bytes.substr(0, bytes.size() - 8);
    std::uint64_t stored;
    std::memcpy(&stored, bytes.data() + body.size(), 8);
    if (stored != indexCacheChecksum(body, workers)) return std::nullopt;
    Reader reader(body.substr(kMagic.size()));
    std::uint64_t version, keyLength, count;
    std::string_view storedKey;
    if (!reader.number(version) || version != kVersion || !reader.number(keyLength) ||
        !reader.text(keyLength, storedKey) || storedKey != key || !reader.number(count))
        return std::nullopt;
    KeptIndex kept;
    std::vector<std::pair<CachedPage*, std::uint64_t>> folded;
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
        if (!added) return std::nullopt;
        folded.emplace_back(&at->second, foldedLength);
    }
    // The folded texts follow each other in name order, each ended by a NUL, and fill the block.
    std::uint64_t blockLength;
    if (!reader.number(blockLength) || !reader.text(blockLength, kept.folded)) return std::nullopt;
    std::size_t offset = 0;
    auto order = kept.pages.begin();
    for (const auto& [page, length] : folded) {
        if (&order->second != page) return std::nullopt;  // not written in name order
        ++order;
        if (length >= kept.folded.size() - offset || kept.folded[offset + length] != '\0') return std::nullopt;
        page->folded = kept.folded.substr(offset, static_cast<std::size_t>(length));
        offset += static_cast<std::size_t>(length) + 1;
    }
    if (offset != kept.folded.size()) return std::nullopt;
    std::uint64_t hashBits, signedPages, rowCount;
    if (!reader.number(hashBits) || !reader.number(signedPages) || !reader.number(rowCount) ||
        !reader.align(static_cast<std::size_t>(kMagic.size())) || rowCount > (body.size() / 8))
        return std::nullopt;
    std::string_view rows;
    if (!reader.text(rowCount * 8, rows) || !reader.atEnd()) return std::nullopt;
    if (signedPages != 0) {
        // Rows used in place must be aligned; bytes that are not (a copy) are ignored.
        if (signedPages != count || reinterpret_cast<std::uintptr_t>(rows.data()) % alignof(std::uint64_t) != 0)
            return std::nullopt;
        kept.signatures = TrigramSignatures::kept(
            static_cast<unsigned>(std::min<std::uint64_t>(hashBits, 64)), static_cast<std::size_t>(signedPages),
            {reinterpret_cast<const std::uint64_t*>(rows.data()), static_cast<std::size_t>(rowCount)});
        if (!kept.signatures) return std::nullopt;
    }
    return kept;
}

std::optional<CachedPages> parseIndexCache(std::string_view bytes, std::string_view key) {
    auto kept = parseKeptIndex(bytes, key);
    if (!kept) return std::nullopt;
    return std::move(kept->pages);
}

std::string serializeIndexCache(std::string_view key, const std::map<std::string, PageToCache, std::less<>>& pages,
                                const TrigramSignatures* signatures) {
    std::size_t size = kMagic.size() + 64 + key.size();
    for (const auto& [path, page] : pages) size += 57 + path.size() + page.text.size() + 2 * page.folded.size();
    const auto rows = signatures && signatures->pages() == pages.size() ? signatures->rows() : std::span<const std::uint64_t>();
    size += rows.size() * 8;
    std::string out;
    out.reserve(size + 8);
    out += kMagic;
    appendNumber(out, kVersion);
    appendNumber(out, key.size());
    out += key;
    appendNumber(out, pages.size());
    std::size_t block = 0;
    for (const auto& [path, page] : pages) {
        appendNumber(out, path.size());
        out += path;
        appendNumber(out, page.identity.size);
        appendNumber(out, static_cast<std::uint64_t>(page.identity.modifiedNanoseconds));
        appendNumber(out, page.identity.inode);
        appendNumber(out, page.identity.device);
        appendNumber(out, page.text.size());
        out += page.text;
        appendNumber(out, page.folded.size());
        block += page.folded.size() + 1;
    }
    appendNumber(out, block);
    for (const auto& [path, page] : pages) {
        out += page.folded;
        out.push_back('\0');
    }
    appendNumber(out, rows.empty() ? 0 : signatures->hashBits());
    appendNumber(out, rows.empty() ? 0 : signatures->pages());
    appendNumber(out, rows.size());
    out.append((8 - out.size() % 8) % 8, '\0');
    out.append(reinterpret_cast<const char*>(rows.data()), rows.size() * 8);
    appendNumber(out, indexCacheChecksum(out));
    return out;
}

IndexCacheFile::~IndexCacheFile() {
    if (myAddress) ::munmap(myAddress, mySize);
}

std::unique_ptr<IndexCacheFile> IndexCacheFile::open(std::string_view key) {
    auto file = std::make_unique<IndexCacheFile>();
    const auto path = cachePath(key);
    if (!path) return file;
    auto opened = qv::core::openFile(*path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!opened) return file;
    struct stat status{};
    if (::fstat(opened->get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0 || status.st_size <= 0)
        return file;
    void* address = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, opened->get(), 0);
    if (address == MAP_FAILED) return file;
    file->myAddress = address;
    file->mySize = static_cast<std::size_t>(status.st_size);
    return file;
}

bool IndexCacheFile::write(std::string_view key, std::string_view bytes) {
    const auto path = cachePath(key);
    if (!path) return false;
    std::string temporary = *path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // 0600
    if (fd < 0) return false;
    qv::core::UniqueFd owned(fd);
    if (!qv::core::writeAll(fd, bytes) || ::rename(temporary.c_str(), path->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace qv::help
