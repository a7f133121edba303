#include "platform/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Engine.h"

namespace platform {

namespace {

void LogLine(const std::string& line) {
    if (Engine::HasCurrent())
        Engine::Current().Log(line);
    else
        std::cerr << line << '\n';
}

// Writes all of `text`, or as much as the file takes; answers the bytes written and sets `error` when it stopped.
std::size_t WriteAll(int file, std::string_view text, int& error) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(file, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return written;
        }
        written += static_cast<std::size_t>(count);
    }
    return written;
}

}  // namespace

Analytics::~Analytics() = default;

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path dataDir, const Clock& clock)
    : _filePath(std::move(dataDir) / FileName), _clock(clock) {}

void JsonLinesAnalytics::ReportEvent(std::string_view eventName) {
    nlohmann::ordered_json line = {{"name", std::string(eventName)},
                                   {"time", FormatUniversalSortable(_clock.UtcNow())}};
    // A name that is not valid UTF-8 is written with replacement characters rather than refused.
    _pending.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
    if (_pending.size() > MaxPendingEvents) _pending.erase(_pending.begin());
}

void JsonLinesAnalytics::SendEventsBuffer() {
    if (_pending.empty()) return;
    std::string text = _lineCut ? "\n" : "";
    const std::size_t prefix = text.size();
    for (const std::string& line : _pending) text += line;

    int error = 0;
    std::size_t written = 0;
    std::error_code folderError;
    std::filesystem::create_directories(_filePath.parent_path(), folderError);
    const int file = ::open(_filePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        error = errno;
    } else {
        written = WriteAll(file, text, error);
        ::close(file);
    }

    if (error == 0) {
        _pending.clear();
        _lineCut = false;
        _failureLogged = false;
        return;
    }
    // Events written in full are gone from the buffer; one written in part is dropped, its cut line ended later.
    if (written > 0) {
        std::size_t consumed = prefix;
        std::size_t dropped = 0;
        _lineCut = false;
        while (dropped < _pending.size() && consumed < written) {
            consumed += _pending[dropped].size();
            if (consumed > written) _lineCut = true;
            ++dropped;
        }
        _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(dropped));
    }
    if (!_failureLogged) {
        _failureLogged = true;
        LogLine("analytics: cannot write " + _filePath.string() + ": " + std::strerror(error) +
                "; events are kept and sent again later");
    }
}

}  // namespace platform
