// The field's trace: what blocked or released it, kept in memory so that a field that stops reacting can
// be diagnosed with "WriteDebugInfo".
#include "game/field/GameField.h"

#include <cstdio>
#include <ctime>

#include "log/HtmlLog.h"
#include "gui/ControllerManager.h"
#include "platform/system/Folders.h"

namespace {

// Pads to two digits, so 7 gives "07" and 12 gives "12".
std::string TwoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

} // namespace

// Builds "<dd.mm.yyyy - hh:mm:ss> ". tm_mon counts from 0 and tm_year from 1900, hence the +1 and
// +1900.
std::string GameField::TraceStamp(const struct tm& local)
{
    return "<" + TwoDigits(local.tm_mday) + "." + TwoDigits(local.tm_mon + 1) + "." +
           std::to_string(local.tm_year + 1900) + " - " + TwoDigits(local.tm_hour) + ":" + TwoDigits(local.tm_min) +
           ":" + TwoDigits(local.tm_sec) + "> ";
}

// Stamps the line with local time through localtime_r, the reentrant form that fills the caller's
// struct. The trace keeps at most MAX_TRACE_LINES entries, dropping the oldest first.
void GameField::AddTrace(const std::string& text)
{
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    _trace.push_back(TraceStamp(local) + text);
    while (_trace.size() > MAX_TRACE_LINES)
        _trace.pop_front();
}

void GameField::SetBlocked(bool blocked, const char* operation, const char* source)
{
    _isBlocked = blocked;
    AddTrace(std::string("isBlocked=") + (blocked ? "true" : "false") + " in " + source + " " + operation + " " +
             GetName());
}

// The caption is written exactly as given, followed directly by 1 or 0, so it must carry its own
// separator.
void GameField::SetAcceptMouse(bool accept, const char* operation, const char* caption)
{
    _canAcceptMouse = accept;
    AddTrace(caption + Flag(accept) + " in " + FIELD_SOURCE + " " + operation + " " + GetName());
}

// The flag summary goes both to g_Log and into the trace, so the dump ends with it. The whole
// trace is then written to "log2.txt" with CRLF line ends. A write failure is only logged, and the
// controllers are dumped in either case.
void GameField::WriteDebugInfo()
{
    const std::string lines[] = {"------------------- FLAGS --------------------",
                                 "_isBlocked = " + Flag(_isBlocked),
                                 "_canAcceptMouse = " + Flag(_canAcceptMouse),
                                 "_stopTime = " + Flag(_clock.TimeStopped()),
                                 "_isActive = " + Flag(_isActive),
                                 "_artInFly = " + std::to_string(_artInFly),
                                 "_isShowMessage = " + Flag(_isShowMessage),
                                 "EndLevelManager = " + Flag(_levelEnded),
                                 "",
                                 "Stage = " + std::to_string(_stage),
                                 "Level = " + std::to_string(_level),
                                 "_squares.size() = " + std::to_string(_board.Squares().size()),
                                 ""};
    for (const std::string& line : lines)
        g_Log.Write(line);
    for (const std::string& line : lines)
        AddTrace(line);

    std::string dump;
    for (const std::string& line : _trace)
        dump += line + "\r\n";
    if (!System::ReplaceFileContents("log2.txt", dump))
        LogError("\"log2.txt\" cannot be written");
    g_ControllerManager.DumpControllers();
}
