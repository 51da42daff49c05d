/*
 * Opens a listening socket on the loopback address and owns its descriptor until release hands it
 * over or the destructor closes it.
 */
#include "testsupport/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "qv/core/UniqueFd.h"

namespace qv::testsupport {

LoopbackListener::LoopbackListener() {
    // Held here until all steps succeed: the class destructor does not run when the constructor
    // throws, so this object closes the socket.
    core::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // The port stays zero, which asks the kernel to choose one; getsockname then writes the choice
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!socket || ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), 16) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error(std::string("cannot listen on the loopback interface: ") + std::strerror(errno));
    }
    myPort = ntohs(address.sin_port);
    myFd = socket.release();
}

LoopbackListener::~LoopbackListener() {
    if (myFd >= 0) ::close(myFd);
}

std::string LoopbackListener::origin(std::string_view scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(myPort);
}

// The -1 left behind tells the destructor there is nothing to close.
int LoopbackListener::release() { return std::exchange(myFd, -1); }

}  // namespace qv::testsupport
