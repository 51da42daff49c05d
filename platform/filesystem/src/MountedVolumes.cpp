/*
 * Lists the volumes worth scanning from this process's own mount table, one per device, and works
 * out how full each is. Each table line is parsed, filtered by type, then probed with stat and
 * statfs; a mount that fails a step is skipped, and only an unreadable table fails the whole call.
 */
#include "qv/fs/MountedVolumes.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <utility>

#include "qv/core/FileIO.h"
#include "qv/fs/MountTable.h"

namespace qv::fs {

unsigned MountedVolume::percentUsed() const {
    const std::uint64_t whole = usedBytes + freeBytes;
    if (whole == 0) return 0;
    // Rounds up, so 1 byte used and 999 free gives (100 + 999) / 1000 = 1, not 0.
    return static_cast<unsigned>((usedBytes * 100 + whole - 1) / whole);
}

bool isPseudoFileSystemType(std::string_view typeName) {
    static constexpr std::array<std::string_view, 27> pseudo = {
        "autofs",  "binfmt_misc", "bpf",      "cgroup",     "cgroup2", "configfs", "debugfs",
        "devpts",  "devtmpfs",    "efivarfs", "fusectl",    "hugetlbfs", "mqueue", "nsfs",
        "proc",    "pstore",      "ramfs",    "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",
        "tmpfs",   "tracefs",     "squashfs", "fuse.portal", "fuse.gvfsd-fuse", "overlay.lower"};
    return std::find(pseudo.begin(), pseudo.end(), typeName) != pseudo.end();
}

core::Result<std::vector<MountedVolume>> mountedVolumes() {
    auto table = core::readTextFile("/proc/self/mountinfo");
    if (!table) return core::failure(table.error());
    std::vector<MountedVolume> volumes;
    std::set<std::pair<unsigned, unsigned>> devices;
    std::string_view rest = *table;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline must empty the view: npos + 1 wraps to 0 and the loop
        // would never end.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        auto entry = parseMountInfoLine(line);
        if (!entry || isPseudoFileSystemType(entry->typeName)) continue;
        struct stat status {};
        // A mount of one file (as containers bind their /etc/hosts) is not a volume to scan.
        if (::stat(entry->mountPoint.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        struct statfs figures {};
        if (::statfs(entry->mountPoint.c_str(), &figures) != 0 || figures.f_blocks == 0) continue;
        // Comes after the checks above so that a rejected mount does not claim its device; the
        // first usable mount in table order wins.
        if (!devices.insert({entry->deviceMajor, entry->deviceMinor}).second) continue;
        MountedVolume volume;
        volume.mountPoint = std::move(entry->mountPoint);
        volume.typeName = std::move(entry->typeName);
        volume.mountedFrom = std::move(entry->mountedFrom);
        const std::uint64_t unit = figures.f_frsize ? figures.f_frsize : figures.f_bsize;
        volume.totalBytes = figures.f_blocks * unit;
        volume.freeBytes = figures.f_bavail * unit;
        // f_bfree counts reserved blocks that f_bavail leaves out, so used plus free can be below
        // total: of 100 blocks with 20 free and 15 available, 80 are used and percentUsed gives
        // 85. The min keeps the unsigned subtraction from wrapping.
        volume.usedBytes = (figures.f_blocks - std::min(figures.f_blocks, figures.f_bfree)) * unit;
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

}  // namespace qv::fs
