#include "qv/fs/FileHandle.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ReadabilityWatcher.h"

namespace qv::fs {
namespace {

// One piece is at most this long; a longer backlog arrives as several pieces.
constexpr std::size_t largestPiece = 64 * 1024;

}  // namespace

FileHandle::FileHandle(int fileDescriptor, bool closeOnDealloc)
    : myFileDescriptor(fileDescriptor), myOwned(closeOnDealloc ? fileDescriptor : -1) {}

FileHandle::FileHandle(core::UniqueFd fileDescriptor)
    : myFileDescriptor(fileDescriptor.get()), myOwned(std::move(fileDescriptor)) {}

FileHandle::~FileHandle() { setReadabilityHandler(nullptr); }

void FileHandle::setReadabilityHandler(ReadabilityHandler handler) {
    if (myWatcher) {
        myWatcher->stop();
        myWatcher.reset();
    }
    if (!handler || myFileDescriptor < 0) {
        return;
    }
    myWatcher = std::make_unique<ReadabilityWatcher>(
        myFileDescriptor, [this] { return bytesAvailable(); },
        [this, handler = std::move(handler)] { handler(*this); });
    myWatcher->start();
}

std::size_t FileHandle::bytesAvailable() const {
    // FIONREAD answers for pipes, FIFOs, sockets, terminals and regular files
    // (the bytes between the offset and the end) alike.
    int count = 0;
    if (::ioctl(myFileDescriptor, FIONREAD, &count) != 0 || count < 0) {
        return 0;
    }
    return static_cast<std::size_t>(count);
}

std::string FileHandle::availableData() {
    std::size_t wanted = std::min(bytesAvailable(), largestPiece);
    std::string data(wanted, '\0');
    if (wanted == 0) {
        return data;
    }
    ssize_t got;
    do {
        got = ::read(myFileDescriptor, data.data(), wanted);
    } while (got < 0 && errno == EINTR);
    data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return data;
}

}  // namespace qv::fs
