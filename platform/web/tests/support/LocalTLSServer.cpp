/*
 * Runs a small HTTP server for the tests, with or without TLS, on a loopback socket. Both
 * constructors fill the State and then call start(), which sets up the socket and an accept
 * thread; that thread gives each connection a thread of its own running serve(). The threads share
 * the State without a lock, since its certificate and answers no longer change once they run. The
 * destructor cancels the shared cancellable, which ends the accept loop and wakes connections
 * waiting for input.
 */
#include "LocalTLSServer.h"

#include <gio/gio.h>

#include <stdexcept>
#include <vector>

#include "testsupport/LoopbackListener.h"

namespace qv::web::testing {

namespace {

// Content-Length counts the bytes of page, and "Connection: close" matches serve(), which gives
// one answer per connection.
std::string responseWith(const std::string& status, const std::string& page) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
}

}  // namespace

struct LocalTLSServer::State {
    GTlsCertificate* certificate = nullptr;  // null: plain HTTP
    GSocketListener* listener = nullptr;
    GCancellable* cancellable = nullptr;
    std::string response;                      // the TLS server's one answer
    std::map<std::string, std::string> pages;  // the plain server's, by path

    ~State() {
        if (listener) g_object_unref(listener);
        if (cancellable) g_object_unref(cancellable);
        if (certificate) g_object_unref(certificate);
    }

    std::string answerFor(const std::string& head) const {
        if (certificate) return response;
        // "GET /path?query HTTP/1.1"
        const std::size_t start = head.find(' ');
        // For "GET /a?x=1 HTTP/1.1" start is 3 and end is 6, so the path is the 2 characters "/a".
        // A head without these delimiters, an empty one included, gives an empty path.
        const std::size_t end = start == std::string::npos ? start : head.find_first_of(" ?", start + 1);
        const std::string path = end == std::string::npos ? "" : head.substr(start + 1, end - start - 1);
        const auto found = pages.find(path);
        return found == pages.end() ? responseWith("404 Not Found", "") : responseWith("200 OK", found->second);
    }

    // One connection: handshake (TLS), read the request head, answer, close.
    void serve(GSocketConnection* connection) {
        GError* error = nullptr;
        // An extra reference, so that stream is owned here with and without TLS and the one unref
        // at the end fits both.
        GIOStream* stream = G_IO_STREAM(g_object_ref(connection));
        if (certificate) {
            GIOStream* tls = g_tls_server_connection_new(stream, certificate, &error);
            // The TLS connection holds its own reference to the stream beneath it, so this one can
            // go whether or not its creation worked.
            g_object_unref(stream);
            if (tls == nullptr || !g_tls_connection_handshake(G_TLS_CONNECTION(tls), cancellable, &error)) {
                g_clear_error(&error);
                if (tls) g_object_unref(tls);
                return;
            }
            stream = tls;
        }
        GInputStream* in = g_io_stream_get_input_stream(stream);
        std::string head;
        char buffer[4096];
        gssize count;
        // The head may arrive in several pieces. End of stream, an error or cancellation ends the
        // loop too, and a request body is not waited for.
        while (head.find("\r\n\r\n") == std::string::npos &&
               (count = g_input_stream_read(in, buffer, sizeof buffer, cancellable, nullptr)) > 0)
            head.append(buffer, static_cast<std::size_t>(count));
        const std::string answer = answerFor(head);
        g_output_stream_write_all(g_io_stream_get_output_stream(stream), answer.data(), answer.size(), nullptr,
                                  cancellable, nullptr);
        g_clear_error(&error);
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
    }
};

LocalTLSServer::LocalTLSServer(const std::string& certificatePEM, const std::string& privateKeyPEM, std::string page)
    : myState(std::make_shared<State>()) {
    // GLib reads the certificate and its key from one PEM text; a server needs the key for the
    // handshake.
    const std::string pem = certificatePEM + privateKeyPEM;
    GError* error = nullptr;
    myState->certificate = g_tls_certificate_new_from_pem(pem.data(), static_cast<gssize>(pem.size()), &error);
    if (myState->certificate == nullptr) {
        std::string message = error ? error->message : "no certificate";
        g_clear_error(&error);
        throw std::runtime_error("server certificate: " + message);
    }
    myState->response = responseWith("200 OK", page);
    start();
}

LocalTLSServer::LocalTLSServer(std::map<std::string, std::string> pages)
    : myState(std::make_shared<State>()), myPlain(true) {
    myState->pages = std::move(pages);
    start();
}

void LocalTLSServer::start() {
    GError* error = nullptr;
    myState->listener = g_socket_listener_new();
    myState->cancellable = g_cancellable_new();
    testsupport::LoopbackListener loopback;
    myPort = loopback.port();
    // Once GLib has the descriptor, the GLib socket closes it.
    GSocket* socket = g_socket_new_from_fd(loopback.fd(), &error);
    // Only once the GSocket exists: until then loopback still has to close the descriptor.
    if (socket) loopback.release();
    const bool added = socket && g_socket_listener_add_socket(myState->listener, socket, nullptr, &error);
    // The listener took its own reference if the socket was added.
    if (socket) g_object_unref(socket);
    if (!added) {
        std::string message = error ? error->message : "no socket";
        g_clear_error(&error);
        throw std::runtime_error("server socket: " + message);
    }
    // One thread per connection: the engine may open a connection and leave it idle.
    myThread = std::thread([state = myState] {
        std::vector<std::thread> connections;
        while (!g_cancellable_is_cancelled(state->cancellable)) {
            GSocketConnection* connection =
                g_socket_listener_accept(state->listener, nullptr, state->cancellable, nullptr);
            // Null means cancellation or a failed accept; the loop condition tells them apart.
            if (connection == nullptr) continue;
            connections.emplace_back([state, connection] {
                state->serve(connection);
                g_object_unref(connection);
            });
        }
        for (std::thread& connection : connections) connection.join();
    });
}

LocalTLSServer::~LocalTLSServer() {
    // Cancel before joining: otherwise the accept thread would go on waiting for a connection and
    // join() would not return.
    g_cancellable_cancel(myState->cancellable);
    if (myThread.joinable()) myThread.join();
}

}  // namespace qv::web::testing
