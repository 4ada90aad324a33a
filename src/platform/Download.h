// Fetching the answer at a web address through the system's download (urlmon), bounded in time and in size.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

enum class DownloadOutcome {
    Done,     // the whole answer arrived
    Failed,   // no answer: a bad address, a refused connection, a broken transfer
    TimedOut, // the time ran out first; the transfer was stopped
    TooLarge, // the answer grew beyond the size allowed; the transfer was stopped
};

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string bytes; // the answer's body, when Done
};

// Fetches `url` into memory, past the system's download cache, and gives up when `time` has passed or the
// answer holds more than `maxBytes`. The caller's thread waits at most `time` and one second more, whatever
// the server does; meanwhile it handles only messages sent to its windows by other threads, as the system's
// own synchronous download does.
[[nodiscard]] DownloadResult Download(const std::wstring& url, std::chrono::milliseconds time, size_t maxBytes);

} // namespace platform
