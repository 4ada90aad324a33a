// A small HTTP server on 127.0.0.1 inside the test program, for icons fetched from the web.
// Link the test with ws2_32.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Serves the bytes given for each path with 200, anything else with 404; a path may instead get one of the
// answers of a dead site. It listens on a free port of 127.0.0.1 only, answers one connection at a time, and
// stops at destruction or after its lifetime, whichever comes first.
class HttpServer {
public:
    // How a dead site answers a request it has read.
    enum class Dead {
        Silent,      // not a word: the connection stays open
        TrickleHead, // the header, one byte a second
        TrickleBody, // the header at once, then an endless body, one byte a second
        Endless,     // the header at once, then an endless body as fast as the client takes it
    };

    explicit HttpServer(std::chrono::seconds lifetime = std::chrono::seconds(120))
    {
        WSADATA wsa{};
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
            throw std::runtime_error("WSAStartup");
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0; // the system picks a free port
        int size = sizeof(address);
        if (m_listener == INVALID_SOCKET ||
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            if (m_listener != INVALID_SOCKET)
                closesocket(m_listener);
            WSACleanup();
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
        m_deadline = std::chrono::steady_clock::now() + lifetime;
        m_thread = std::thread([this] { Run(); });
    }
    ~HttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        closesocket(m_listener);
        WSACleanup();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void Serve(const std::string& path, std::string bytes, std::string contentType = "image/x-icon")
    {
        std::lock_guard lock(m_mutex);
        m_routes[path] = Route{std::move(bytes), std::move(contentType)};
    }
    // An HTML error page answered with 200, as some servers do for a missing icon.
    void ServeErrorPage(const std::string& path)
    {
        Serve(path, "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>",
              "text/html");
    }

    void ServeDead(const std::string& path, Dead how)
    {
        std::lock_guard lock(m_mutex);
        m_dead[path] = how;
    }
    // How long each request to a dead path held its connection before the client let go of it, and how many
    // bytes of answer the server had sent by then, in the order of the requests.
    struct Held {
        std::chrono::milliseconds time;
        size_t sent;
    };
    [[nodiscard]] std::vector<Held> HeldConnections() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

    // Runs on the server's thread when a request has been read, before it is answered: the client is still
    // waiting for its answer meanwhile.
    void OnRequest(std::function<void(const std::string& path)> hook)
    {
        std::lock_guard lock(m_mutex);
        m_onRequest = std::move(hook);
    }

    // Every answer from now on comes this long after its request was read, as from a slow site.
    void SetDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }

    [[nodiscard]] unsigned short Port() const { return m_port; }
    [[nodiscard]] std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    [[nodiscard]] std::wstring WideUrl(const std::string& path) const
    {
        std::string url = Url(path);
        return std::wstring(url.begin(), url.end());
    }
    [[nodiscard]] int Requests() const { return m_requests; }
    // When each request had been read, in their order.
    [[nodiscard]] std::vector<std::chrono::steady_clock::time_point> RequestTimes() const
    {
        std::lock_guard lock(m_mutex);
        return m_requestTimes;
    }

    // An address on 127.0.0.1 where nothing listens: a free port, given back at once.
    [[nodiscard]] static std::string ClosedPortUrl(const std::string& path)
    {
        WSADATA wsa{};
        WSAStartup(MAKEWORD(2, 2), &wsa);
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof(address);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
        closesocket(s);
        WSACleanup();
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
    }

private:
    struct Route {
        std::string bytes;
        std::string contentType;
    };

    void Run()
    {
        while (!m_stop && std::chrono::steady_clock::now() < m_deadline) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(m_listener, &ready);
            timeval wait{0, 50 * 1000};
            if (select(0, &ready, nullptr, nullptr, &wait) <= 0)
                continue;
            SOCKET client = accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            Answer(client);
            closesocket(client);
        }
    }

    void Answer(SOCKET client)
    {
        DWORD timeoutMs = 2000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
        std::string request;
        char chunk[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            int got = recv(client, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return;
            request.append(chunk, static_cast<size_t>(got));
        }
        ++m_requests;
        {
            std::lock_guard lock(m_mutex);
            m_requestTimes.push_back(std::chrono::steady_clock::now());
        }
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_delayMs.load());
             !m_stop && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // "GET /path HTTP/1.1": the path is the second word.
        size_t start = request.find(' ');
        size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);

        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(m_mutex);
            hook = m_onRequest;
        }
        if (hook)
            hook(path);

        std::optional<Dead> dead;
        {
            std::lock_guard lock(m_mutex);
            if (auto it = m_dead.find(path); it != m_dead.end())
                dead = it->second;
        }
        if (dead) {
            HoldDead(client, *dead);
            return;
        }

        std::string status = "404 Not Found";
        Route route{"not found", "text/plain"};
        {
            std::lock_guard lock(m_mutex);
            if (auto it = m_routes.find(path); it != m_routes.end()) {
                status = "200 OK";
                route = it->second;
            }
        }
        std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: " + route.contentType +
                           "\r\nContent-Length: " + std::to_string(route.bytes.size()) +
                           "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
        std::string response = head + route.bytes;
        for (size_t sent = 0; sent < response.size();) {
            int n = send(client, response.data() + sent, static_cast<int>(response.size() - sent), 0);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
        shutdown(client, SD_SEND);
    }

    // Answers as the dead site does until the client closes the connection (or the server stops), then notes
    // how long that took.
    void HoldDead(SOCKET client, Dead how)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\n\r\n";
        const std::string block(65536, 'x');
        u_long nonBlocking = 1;
        ioctlsocket(client, FIONBIO, &nonBlocking);
        size_t sent = 0;
        if ((how == Dead::TrickleBody || how == Dead::Endless) &&
            send(client, head.data(), static_cast<int>(head.size()), 0) == static_cast<int>(head.size()))
            sent = head.size();
        auto nextByte = start;
        bool open = true;
        while (open && !m_stop && std::chrono::steady_clock::now() < m_deadline) {
            const bool fast = how == Dead::Endless;
            const bool byteDue = (how == Dead::TrickleHead || how == Dead::TrickleBody) &&
                                 std::chrono::steady_clock::now() >= nextByte;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(client, &readable);
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(client, &writable);
            timeval wait{0, 20 * 1000};
            if (select(0, &readable, fast || byteDue ? &writable : nullptr, nullptr, &wait) < 0)
                break;
            if (FD_ISSET(client, &readable)) {
                char chunk[1024];
                const int got = recv(client, chunk, sizeof(chunk), 0);
                if (got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
                    open = false;
                continue;
            }
            if (!FD_ISSET(client, &writable))
                continue;
            int n = 0;
            if (fast) {
                n = send(client, block.data(), static_cast<int>(block.size()), 0);
            } else {
                const char byte = how == Dead::TrickleHead && sent < head.size() ? head[sent] : 'x';
                n = send(client, &byte, 1, 0);
                nextByte = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            }
            if (n > 0)
                sent += static_cast<size_t>(n);
            else if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK)
                open = false;
        }
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::lock_guard lock(m_mutex);
        m_held.push_back(Held{held, sent});
    }

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_delayMs{0};
    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::map<std::string, Dead> m_dead;
    std::vector<Held> m_held;
    std::vector<std::chrono::steady_clock::time_point> m_requestTimes;
    std::function<void(const std::string&)> m_onRequest;
    std::thread m_thread;
};

// An address on 127.0.0.1 whose connections never open: a listener with no room in its queue, filled by one
// connection of its own and never accepting it, so that the system answers no further connection at all.
class DeafListener {
public:
    DeafListener()
    {
        WSADATA wsa{};
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof(address);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_listener, 0);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~DeafListener()
    {
        closesocket(m_filler);
        closesocket(m_listener);
        WSACleanup();
    }
    DeafListener(const DeafListener&) = delete;
    DeafListener& operator=(const DeafListener&) = delete;

    [[nodiscard]] std::wstring WideUrl(const std::string& path) const
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
        return std::wstring(url.begin(), url.end());
    }

private:
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_filler = INVALID_SOCKET;
    unsigned short m_port = 0;
};

} // namespace testsupport
