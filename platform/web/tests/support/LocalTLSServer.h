#pragma once

// An HTTPS server on 127.0.0.1 (a port of the kernel's choosing) on a thread of its own: it
// answers every request with the same HTML page, over GLib TLS with the certificate given; or,
// made without a certificate, a plain HTTP server answering each path with its own page (the
// other origin that frames and outside pages of the web tests come from).

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace qv::web::testing {

class LocalTLSServer {
public:
    // Throws std::runtime_error when the certificate or the socket cannot be set up.
    LocalTLSServer(const std::string& certificatePEM, const std::string& privateKeyPEM, std::string page);
    // Plain HTTP: each path answers with its page (text/html), any other path with 404.
    explicit LocalTLSServer(std::map<std::string, std::string> pages);
    ~LocalTLSServer();
    LocalTLSServer(const LocalTLSServer&) = delete;
    LocalTLSServer& operator=(const LocalTLSServer&) = delete;

    int port() const { return myPort; }
    std::string url() const { return (myPlain ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(myPort) + "/"; }

private:
    struct State;
    void start();

    std::shared_ptr<State> myState;
    int myPort = 0;
    bool myPlain = false;
    std::thread myThread;
};

}  // namespace qv::web::testing
