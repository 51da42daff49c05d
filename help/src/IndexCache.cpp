#include "IndexCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qv/core/FileIO.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv::help {
namespace {

constexpr std::string_view kMagic = "QVHIDX\r\n";
constexpr std::uint32_t kVersion = 1;

}  // namespace

std::uint64_t indexCacheChecksum(std::string_view bytes) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
    }
    for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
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

std::optional<CachedPages> parseIndexCache(std::string_view bytes, std::string_view key) {
    if (bytes.size() < kMagic.size() + 16 || !bytes.starts_with(kMagic)) return std::nullopt;
    const auto body = bytes.substr(0, bytes.size() - 8);
    std::uint64_t stored;
    std::memcpy(&stored, bytes.data() + body.size(), 8);
    if (stored != indexCacheChecksum(body)) return std::nullopt;
    Reader reader(body.substr(kMagic.size()));
    std::uint64_t version, keyLength, count;
    std::string_view storedKey;
    if (!reader.number(version) || version != kVersion || !reader.number(keyLength) ||
        !reader.text(keyLength, storedKey) || storedKey != key || !reader.number(count))
        return std::nullopt;
    CachedPages pages;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t pathLength, size, modified, inode, device, textLength, foldedLength;
        std::string_view path;
        CachedPage page;
        if (!reader.number(pathLength) || !reader.text(pathLength, path) || !reader.number(size) ||
            !reader.number(modified) || !reader.number(inode) || !reader.number(device) ||
            !reader.number(textLength) || !reader.text(textLength, page.text) || !reader.number(foldedLength) ||
            !reader.text(foldedLength, page.folded))
            return std::nullopt;
        page.identity = {device, inode, size, static_cast<std::int64_t>(modified), false};
        pages.insert_or_assign(std::string(path), page);
    }
    if (!reader.atEnd()) return std::nullopt;
    return pages;
}

std::string serializeIndexCache(std::string_view key, const std::map<std::string, PageToCache, std::less<>>& pages) {
    std::size_t size = kMagic.size() + 32 + key.size();
    for (const auto& [path, page] : pages) size += 56 + path.size() + page.text.size() + page.folded.size();
    std::string out;
    out.reserve(size + 8);
    out += kMagic;
    appendNumber(out, kVersion);
    appendNumber(out, key.size());
    out += key;
    appendNumber(out, pages.size());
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
        out += page.folded;
    }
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
