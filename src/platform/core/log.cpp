#include "platform/core/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/echo.h"

namespace eng {

namespace {

// How many distinct warning and error texts are folded; texts beyond it print every time (a
// flood of different lines is rare and each of them says something new).
constexpr size_t kFoldedTexts = 4096;

void Print(LogLevel level, std::string_view text, std::string_view suffix = {}) {
    if (IsPrintableText(text)) {
        std::fprintf(stderr, "[%s] %.*s%.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                     text.data(), static_cast<int>(suffix.size()), suffix.data());
        return;
    }
    // Control bytes never reach the terminal; each line is shown with them escaped.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = Echo(text.substr(start, end - start), text.size() + 1);
        const bool last = end == text.size();
        std::fprintf(stderr, "[%s] %s%.*s\n", LogLevelName(level), line.c_str(),
                     static_cast<int>(last ? suffix.size() : 0), suffix.data());
        start = end + 1;
    }
}

std::string Times(size_t n) { return " (x " + std::to_string(n) + ")"; }

struct Repeat {
    size_t count = 0;    // times written
    size_t printed = 0;  // the count last shown
    size_t order = 0;    // when first written, so that counts print in the order of their lines
};

// A warning or error written again prints only its first time and at 10, 100, 1000... times,
// with the count; what is left is printed once when the process ends (or on Flush). A fault
// that repeats every frame stays one line and a count, not a log that buries everything else.
struct LogState {
    std::mutex mutex;  // a save's writer thread may log while the game does
    LogLevel printLevel = LogLevel::Info;
    LogCapture* capture = nullptr;
    std::unordered_map<std::string, Repeat> repeats[2];  // warnings, errors
    size_t texts = 0;

    ~LogState() { FlushLocked(); }

    void FlushLocked() {
        std::vector<std::tuple<size_t, LogLevel, const std::string*, Repeat*>> due;
        for (int i = 0; i < 2; ++i)
            for (auto& [text, r] : repeats[i])
                if (r.count > r.printed)
                    due.emplace_back(r.order, i == 0 ? LogLevel::Warning : LogLevel::Error, &text, &r);
        std::sort(due.begin(), due.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        for (auto& [order, level, text, r] : due) {
            Print(level, *text, Times(r->count));
            r->printed = r->count;
        }
    }

    void Write(LogLevel level, std::string_view text) {
        if (level < printLevel) return;
        if (level != LogLevel::Warning && level != LogLevel::Error) {
            Print(level, text);
            return;
        }
        auto& seen = repeats[level == LogLevel::Error ? 1 : 0];
        auto it = seen.find(std::string(text));
        if (it == seen.end()) {
            if (texts < kFoldedTexts) {
                seen.emplace(std::string(text), Repeat{1, 1, texts});
                ++texts;
            }
            Print(level, text);
            return;
        }
        Repeat& r = it->second;
        ++r.count;
        size_t mark = 10;
        while (mark < r.count && mark <= SIZE_MAX / 10) mark *= 10;
        if (r.count == mark) {
            Print(level, text, Times(r.count));
            r.printed = r.count;
        }
    }
};

LogState& State() {
    static LogState state;
    return state;
}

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
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
    s.Write(level, text);
}

void Log::FlushRepeats() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.FlushLocked();
}

void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }
LogLevel Log::PrintLevel() { return State().printLevel; }

LogCapture::LogCapture() : previous_(State().capture) { State().capture = this; }
LogCapture::~LogCapture() {
    // Lines written while nested captures lived go to the outer one too.
    if (previous_) previous_->lines_.insert(previous_->lines_.end(), lines_.begin(), lines_.end());
    State().capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
