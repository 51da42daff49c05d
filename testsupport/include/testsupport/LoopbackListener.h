#pragma once

// A TCP socket listening on 127.0.0.1 at a port the kernel picks, for test servers and for
// tests that watch for connections that must never come. Nothing off this machine reaches it.

#include <string>
#include <string_view>

namespace qv::testsupport {

class LoopbackListener {
public:
    // A non-blocking, close-on-exec socket already listening; throws std::runtime_error when
    // it cannot be set up.
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // The listening socket; -1 once released.
    int fd() const { return myFd; }
    int port() const { return myPort; }
    // "scheme://127.0.0.1:port", without a path.
    std::string origin(std::string_view scheme = "http") const;
    // Hands the socket to a caller who closes it from then on (a GLib socket, say).
    int release();

private:
    int myFd = -1;
    int myPort = 0;
};

}  // namespace qv::testsupport
