#include "GetdentsReader.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace filesystem {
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

GetdentsReader::GetdentsReader(int directoryFD)
    : myDirectoryFD(directoryFD), myBuffer(std::make_unique_for_overwrite<char[]>(bufferSize)) {}

GetdentsReader::~GetdentsReader() { ::close(myDirectoryFD); }

bool GetdentsReader::refill() {
    long got;
    do {
        got = ::syscall(SYS_getdents64, myDirectoryFD, myBuffer.get(), bufferSize);
    } while (got < 0 && errno == EINTR);
    myOffset = 0;
    myFilled = got > 0 ? got : 0;
    myAtEnd = got <= 0;
    return !myAtEnd;
}

std::optional<std::string_view> GetdentsReader::readEntry() {
    if (myOffset >= myFilled && (myAtEnd || !refill())) {
        return std::nullopt;
    }
    const char* record = myBuffer.get() + myOffset;
    unsigned short length;
    std::memcpy(&length, record + offsetof(LinuxDirent64, d_reclen), sizeof length);
    myOffset += length;
    return std::string_view(record + offsetof(LinuxDirent64, d_name));
}

}  // namespace filesystem
