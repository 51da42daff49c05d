#include "testsupport/LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "qv/core/UniqueFd.h"

namespace {

using qv::core::UniqueFd;
using qv::testsupport::LoopbackListener;

// Connects to 127.0.0.1:port and accepts that connection on listener; true when both ends met.
bool connectsAndAccepts(int port, int listener) {
    UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!client || ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 5000) != 1) return false;
    return static_cast<bool>(UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)));
}

TEST(LoopbackListener, AcceptsOnItsPortAndListensOnTheLoopbackAddressOnly) {
    LoopbackListener listener;
    ASSERT_GT(listener.port(), 0);
    EXPECT_TRUE(connectsAndAccepts(listener.port(), listener.fd()));
    EXPECT_EQ(listener.origin("https"), "https://127.0.0.1:" + std::to_string(listener.port()));

    // Bound to 127.0.0.1 itself: a wildcard address would take connections from the network.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_family, AF_INET);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    // Nobody waits on it blocking by mistake.
    EXPECT_NE(::fcntl(listener.fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(listener.fd(), F_GETFD) & FD_CLOEXEC, 0);

    // A second listener at the same time gets a port of its own.
    LoopbackListener other;
    EXPECT_NE(other.port(), listener.port());
}

TEST(LoopbackListener, AReleasedSocketOutlivesTheListener) {
    int port = 0;
    UniqueFd released;
    {
        LoopbackListener listener;
        port = listener.port();
        released.reset(listener.release());
        EXPECT_EQ(listener.fd(), -1);
    }
    ASSERT_TRUE(released);
    EXPECT_TRUE(connectsAndAccepts(port, released.get()));
}

}  // namespace
