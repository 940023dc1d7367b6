#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

#include "platform/core/echo.h"

namespace eng {

namespace {
LogLevel g_printLevel = LogLevel::Info;
LogCapture* g_capture = nullptr;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    // A save's writer thread may log while the game does.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (g_capture) g_capture->lines_.push_back({level, std::string(text)});
    if (level >= g_printLevel) {
        if (IsPrintableText(text)) {
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                         text.data());
        } else {
            // Control bytes never reach the terminal; each line is shown with them escaped.
            for (size_t start = 0; start <= text.size();) {
                size_t end = text.find('\n', start);
                if (end == std::string_view::npos) end = text.size();
                const std::string line = Echo(text.substr(start, end - start), text.size() + 1);
                std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
                start = end + 1;
            }
        }
    }
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = level; }
LogLevel Log::PrintLevel() { return g_printLevel; }

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() {
    // Lines written while nested captures lived go to the outer one too.
    if (previous_) previous_->lines_.insert(previous_->lines_.end(), lines_.begin(), lines_.end());
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
