/*
 * Lists a directory by handing out names from a buffer that one getdents64 call fills with many
 * records. readEntry() steps through the records and calls refill() only once the buffer is used
 * up; seek() empties the buffer, so that the next read starts from the new place. The names point
 * into the buffer, so a later readEntry() that refills it overwrites them.
 */
#include "GetdentsReader.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qv/core/FileIO.h"

namespace qv::fs {
namespace {

// The kernel's record layout for getdents64.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

constexpr std::size_t bufferSize = 32 * 1024;

}  // namespace

GetdentsReader::GetdentsReader(core::UniqueFd directory)
    : myDirectory(std::move(directory)), myBuffer(std::make_unique_for_overwrite<char[]>(bufferSize)) {}

core::Result<bool> GetdentsReader::refill() {
    long got;
    do {
        got = ::syscall(SYS_getdents64, myDirectory.get(), myBuffer.get(), bufferSize);
    } while (got < 0 && errno == EINTR);
    myOffset = 0;
    myFilled = got > 0 ? got : 0;
    // A failed read counts as the end too: the error is reported once, and further calls to
    // readEntry() give nullopt until seek() clears the flag.
    myAtEnd = got <= 0;
    if (got < 0) {
        return core::failure(core::posixError(errno, "Failed to read a directory"));
    }
    return !myAtEnd;
}

core::Result<void> GetdentsReader::seek(std::int64_t position) {
    if (::lseek(myDirectory.get(), static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(-1)) {
        return core::failure(core::posixError(errno, "Failed to find a place in a directory"));
    }
    myOffset = myFilled = 0;
    myAtEnd = false;
    myPosition = position;
    return {};
}

core::Result<std::optional<std::string_view>> GetdentsReader::readEntry() {
    if (myOffset >= myFilled) {
        if (myAtEnd) {
            return std::nullopt;
        }
        core::Result<bool> more = refill();
        if (!more) {
            return core::failure(std::move(more.error()));
        }
        if (!*more) {
            return std::nullopt;
        }
    }
    const char* record = myBuffer.get() + myOffset;
    unsigned short length;
    std::memcpy(&length, record + offsetof(LinuxDirent64, d_reclen), sizeof length);
    std::memcpy(&myPosition, record + offsetof(LinuxDirent64, d_off), sizeof myPosition);
    // Records differ in length: after one of 24 bytes and one of 32, myOffset is 56, and if
    // myFilled is 56 as well the next call refills.
    myOffset += length;
    return std::string_view(record + offsetof(LinuxDirent64, d_name));
}

}  // namespace qv::fs
