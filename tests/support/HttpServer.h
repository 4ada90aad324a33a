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
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

// Serves the bytes given for each path with 200, anything else with 404. It listens on a free
// port of 127.0.0.1 only, answers one connection at a time, and stops at destruction or after
// its lifetime, whichever comes first.
class HttpServer {
public:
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

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_delayMs{0};
    std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::function<void(const std::string&)> m_onRequest;
    std::thread m_thread;
};

} // namespace testsupport
