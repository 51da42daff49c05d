#include <QVKit/QVStructuredData.h>

#include <QVKit/QVString.h>

#include <qv/foundation/JSON.h>
#include <qv/core/PropertyList.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::kit {

namespace {

std::optional<qv::core::Value> ofKind(std::optional<qv::core::Value> value, std::optional<Kind> kind) {
    if (value && kind && !isValid(*kind, static_cast<const qv::core::Value*>(&*value))) return std::nullopt;
    return value;
}

// The whole file, sized from fstat and read until end of file; none when it cannot be read.
std::optional<qv::core::Data> readWholeFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    qv::core::Data bytes;
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    ::close(descriptor);
    return bytes;
}

}  // namespace

std::optional<qv::core::Value> readPropertyList(const std::string& path, std::optional<Kind> kind) {
    char resolved[PATH_MAX];
    if (!::realpath(stringByRemovingQuotes(path).c_str(), resolved)) return std::nullopt;
    const auto bytes = readWholeFile(resolved);
    if (!bytes || bytes->empty()) return std::nullopt;
    return readPropertyListData(*bytes, kind);
}

std::optional<qv::core::Value> readPropertyListData(std::span<const std::uint8_t> bytes, std::optional<Kind> kind) {
    if (bytes.empty()) return std::nullopt;
    return ofKind(qv::core::readPropertyListData(bytes), kind);
}

std::optional<qv::core::Value> readJSONData(std::span<const std::uint8_t> bytes, std::optional<Kind> kind) {
    if (bytes.empty()) return std::nullopt;
    return ofKind(qv::foundation::readJSONData(bytes), kind);
}

}  // namespace qv::kit
