#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The diagnostic log "log.htm". Every record reopens the file, appends and closes it again, so a crash
// never loses what was written and the file can be read while the game runs.
class HtmlLog {
public:
    // Constant-initialised: usable from any global constructor, before start-up has set a path.
    constexpr HtmlLog() = default;
    ~HtmlLog();
    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    void Open(const std::string& path, bool recreate);
    void WriteColored(const std::string& text, const std::string& color);
    void Write(const std::string& text);
    void WriteLine(const std::string& caption, const std::string& color, const std::string& text);
    void WriteError(const std::string& caption, const std::string& text);
    void Error(const std::string& text);
    void AppendLine(const std::string& text);
    void AppendRaw(const std::string& text);
    // Appends the footer when the log was opened during this run.
    void Close();

    bool IsOpen() const { return _opened; }
    // Stays valid until the process ends; the crash handler writes through it without allocating.
    const char* GetPath() const { return _path ? _path : ""; }

private:
    // Writes the pieces as one record; a record that cannot be written is skipped.
    void Append(std::initializer_list<std::string_view> pieces, bool stamped);

    char* _path = nullptr;
    bool _opened = false;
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

struct LogTime {
    unsigned year, month, day, hour, minute, second, millisecond;
};

// "<B><Font ...DarkGreen...>" "<DD.MM.YYYY - hh:mm:ss:ms> " "</Font></B>"
std::string FormatLogStamp(const LogTime& time);
LogTime CurrentLogTime();
