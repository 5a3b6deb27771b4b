#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

struct LogTime {
    unsigned year, month, day, hour, minute, second, millisecond;
};

// A piece of a log record: HTML markup, or text that the record's plain line on stderr shows too.
struct LogPiece {
    std::string_view bytes;
    bool text;
};

// The diagnostic log "log.htm". Every record reopens the file, appends and closes it again, so a crash
// never loses what was written and the file can be read while the game runs.
class HtmlLog {
public:
    // Constant-initialised: usable from any global constructor, before start-up has set a path.
    constexpr HtmlLog() = default;
    ~HtmlLog();
    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    // From then on every record goes to the file; where it cannot be written (or the path is empty), to stderr.
    void Open(const std::string& path, bool recreate);
    void WriteColored(const std::string& text, const std::string& color);
    void Write(const std::string& text);
    void WriteLine(const std::string& caption, const std::string& color, const std::string& text);
    void WriteError(const std::string& caption, const std::string& text);
    void Error(const std::string& text);
    // An error the player must learn of: the "ERROR" record, and the same text on stderr unless the record
    // went there already.
    void ErrorForTheUser(const std::string& text);
    void AppendLine(const std::string& text);
    void AppendRaw(const std::string& text);
    // Appends the footer when the log was opened during this run.
    void Close();

    // Async-signal-safe writers for the crash report: no allocation, no stdio, the time given by the caller.
    void SignalSafeWriteError(const char* caption, const char* text, const LogTime& time) const noexcept;
    void SignalSafeAppendLine(const char* text) const noexcept;

    bool IsOpen() const { return _opened; }
    // Stays valid until the process ends; the crash handler writes through it without allocating.
    const char* GetPath() const { return _path ? _path : ""; }

private:
    enum class Written { Nowhere, ToFile, ToStandardError };
    // Writes the pieces as one record. Before the first Open nothing is written; a record the file does not
    // take goes to stderr.
    Written Append(std::initializer_list<LogPiece> pieces, bool stamped);
    Written AppendPieces(const LogPiece* pieces, size_t count) const noexcept;
    void WriteToStandardError(const LogPiece* pieces, size_t count, int error) const noexcept;
    // An "ERROR"-style record of the caption and the text, stamped with the time.
    Written AppendError(std::string_view caption, std::string_view text, const LogTime& time) const noexcept;
    static void WriteUserLine(const std::string& text);

    char* _path = nullptr;
    bool _opened = false;
    bool _started = false;
    // The last record went to stderr: the line that says why has been written.
    mutable bool _onStandardError = false;
};

extern HtmlLog g_Log;

void LogError(const std::string& text);
void LogMessage(const std::string& text);

// The one way bad data is reported: an "ERROR" line in the log, then the harmless value the caller goes on with.
template <class T>
T LogErrorAndReturn(const std::string& text, T fallback)
{
    LogError(text);
    return fallback;
}


// "<B><Font ...DarkGreen...>" "<DD.MM.YYYY - hh:mm:ss:ms> " "</Font></B>"
std::string FormatLogStamp(const LogTime& time);
// The same into a caller's buffer, without allocating; returns the length written.
constexpr size_t kLogStampCapacity = 96;
size_t FormatLogStamp(const LogTime& time, char (&out)[kLogStampCapacity]) noexcept;
LogTime CurrentLogTime();
// Local time of a moment given as seconds since 1970 plus milliseconds, for a known offset from UTC;
// usable where localtime is not (inside a signal handler).
LogTime LogTimeFromEpoch(long long seconds, unsigned milliseconds, long utcOffsetSeconds) noexcept;
