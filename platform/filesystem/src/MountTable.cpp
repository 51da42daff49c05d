#include "qv/fs/MountTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

#include "qv/core/FileIO.h"

namespace qv::fs {
namespace {

// Fields are separated by exactly one blank. An empty field is kept: a mount
// whose source is the empty string shows as two blanks in a row, and
// dropping it would shift the super options into the source's place.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    if (line.empty()) {
        return fields;
    }
    for (std::size_t start = 0;;) {
        std::size_t end = line.find(' ', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// mountinfo writes a blank, tab, newline and backslash in a name as \ooo.
std::string unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) && isOctalDigit(field[i + 2]) &&
            isOctalDigit(field[i + 3])) {
            text.push_back(
                static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

template <class Number>
bool parseNumber(std::string_view text, Number& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::unexpected<core::Error> malformed(std::string_view line) {
    return core::failure(core::posixError(EINVAL, "Malformed mountinfo line \"" + std::string(line) + "\""));
}

}  // namespace

core::Result<MountEntry> parseMountInfoLine(std::string_view line) {
    // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 7) {
        return malformed(line);
    }
    MountEntry entry;
    std::string_view device = fields[2];
    std::size_t colon = device.find(':');
    if (!parseNumber(fields[0], entry.mountID) || colon == std::string_view::npos ||
        !parseNumber(device.substr(0, colon), entry.deviceMajor) ||
        !parseNumber(device.substr(colon + 1), entry.deviceMinor)) {
        return malformed(line);
    }
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") {
        ++separator;
    }
    if (separator + 2 >= fields.size()) {
        return malformed(line);
    }
    entry.mountPoint = unescape(fields[4]);
    entry.typeName = unescape(fields[separator + 1]);
    entry.mountedFrom = unescape(fields[separator + 2]);
    return entry;
}

core::Result<MountEntry> mountHoldingPath(const std::string& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_MNT_ID, &status) != 0) {
        return core::failure(core::posixError(errno, "Failed to look up " + path));
    }
    const bool byMountID = (status.stx_mask & STATX_MNT_ID) != 0;
    // The table is read whole: it is small, and one read sees it as of one moment.
    core::Result<std::string> table = core::readTextFile("/proc/self/mountinfo");
    if (!table) {
        return core::failure(std::move(table.error()));
    }
    std::optional<MountEntry> found;
    for (std::string_view rest = *table; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        core::Result<MountEntry> entry = parseMountInfoLine(line);
        if (!entry) {
            continue;
        }
        if (byMountID ? entry->mountID == status.stx_mnt_id
                      : entry->deviceMajor == status.stx_dev_major && entry->deviceMinor == status.stx_dev_minor) {
            found = std::move(*entry);
            if (byMountID) {
                break;
            }
        }
    }
    if (!found) {
        return core::failure(core::posixError(ENOENT, "No mount in the table holds " + path));
    }
    return std::move(*found);
}

}  // namespace qv::fs
