/*
 * Writes the HTML diagnostic log. Each record is a list of string pieces that Append writes in one
 * open, append and close cycle, optionally after a timestamp. Open stores a malloc'd copy of the
 * path, may truncate the file, and writes the header. Close writes the footer once if Open ran.
 * The public writers differ only in the font markup around the text, and LogError and LogMessage
 * forward to the global instance.
 */
#include "shell/HtmlLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// With the constexpr constructor this global is constant-initialised, so it can be written to from
// any other global's constructor.
HtmlLog g_Log;

namespace {

// Plain constants: the log's destructor runs at exit and must not touch destroyed strings.
constexpr std::string_view kHeaderTitle = "<Title>Log File</Title>";
constexpr std::string_view kHeaderBody = "<Html> <Body BgColor = Cornsilk>";
constexpr std::string_view kHeaderCaption = "<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>";
constexpr std::string_view kFooter = "</Font> </P> </Body> </Html>";
constexpr std::string_view kBlackOpen = "<Font Size = 1 Color = Black Face = Verdana>";
constexpr std::string_view kFontClose = "</Font>";
constexpr std::string_view kLineEnd = "</Font><BR>";

std::string FontOpen(const std::string& color)
{
    return "<Font Size = 1 Color = " + color + " Face = Verdana>";
}

std::string TwoDigits(unsigned value)
{
    // This pads only values below 10; for example, 7 becomes "07" and 23 stays "23".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string FormatLogStamp(const LogTime& t)
{
    std::string ms = (t.millisecond < 10 ? "00" : "") + std::to_string(t.millisecond);
    return "<B><Font Size = 1 Color = DarkGreen Face = Verdana><" + TwoDigits(t.day) + "." + TwoDigits(t.month) + "." +
           std::to_string(t.year) + " - " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" +
           TwoDigits(t.second) + ":" + ms + "> </Font></B>";
}

LogTime CurrentLogTime()
{
    timespec now{};
    // Wall-clock time is converted to local time; tm_year counts from 1900 and tm_mon from 0,
    // which gives the +1900 and +1, and nanoseconds divided by a million give milliseconds.
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {unsigned(local.tm_year + 1900), unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
            unsigned(local.tm_hour),        unsigned(local.tm_min),     unsigned(local.tm_sec),
            unsigned(now.tv_nsec / 1000000)};
}

HtmlLog::~HtmlLog()
{
    Close();
    // The path stays allocated: objects destroyed after the log may still append records.
}

void HtmlLog::Open(const std::string& path, bool recreate)
{
    // The path is kept in a raw malloc buffer that nothing frees at exit. If allocation fails, the
    // previous path and state are kept. The old buffer is freed only after the new copy exists.
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy)
        return;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    std::free(_path);
    _path = copy;
    _opened = true;
    // Mode "w" empties the file before the header is written; without recreate, the header is
    // appended after the earlier content.
    if (recreate) {
        if (FILE* f = std::fopen(_path, "w"))
            std::fclose(f);
    }
    Append({kHeaderTitle}, false);
    Append({kHeaderBody}, false);
    Append({kHeaderCaption}, false);
}

void HtmlLog::Append(std::initializer_list<std::string_view> pieces, bool stamped)
{
    // Nothing is written until Open has set a non-empty path.
    if (!_path || !*_path)
        return;
    FILE* f = std::fopen(_path, "a");
    if (!f)
        return;
    if (stamped) {
        // The stamp goes before the record's pieces.
        const std::string stamp = FormatLogStamp(CurrentLogTime());
        std::fwrite(stamp.data(), 1, stamp.size(), f);
    }
    for (std::string_view piece : pieces)
        std::fwrite(piece.data(), 1, piece.size(), f);
    std::fclose(f);
}

void HtmlLog::WriteColored(const std::string& text, const std::string& color)
{
    const std::string open = FontOpen(color);
    Append({open, text, kLineEnd}, true);
}

void HtmlLog::Write(const std::string& text)
{
    WriteColored(text, "Black");
}

void HtmlLog::WriteLine(const std::string& caption, const std::string& color, const std::string& text)
{
    const std::string open = FontOpen(color);
    // The caption and its colon use the given colour, then the font is closed and the text follows
    // in black.
    Append({open, caption, " : ", kFontClose, kBlackOpen, text, kLineEnd}, true);
}

void HtmlLog::WriteError(const std::string& caption, const std::string& text)
{
    Append({"<B><Font Size = 1 Color = Red Face = Verdana>", caption, " : </B></Font>", kBlackOpen, text, kLineEnd}, true);
}

void HtmlLog::Error(const std::string& text)
{
    WriteError("ERROR", text);
}

void HtmlLog::AppendLine(const std::string& text)
{
    Append({kBlackOpen, text, kLineEnd}, false);
}

void HtmlLog::AppendRaw(const std::string& text)
{
    Append({text}, false);
}

void HtmlLog::Close()
{
    // The flag makes the footer appear once; a second Close writes nothing, and records written
    // after Close still append to the same path.
    if (_opened)
        Append({kFooter}, false);
    _opened = false;
}

void LogError(const std::string& text)
{
    g_Log.Error(text);
}

void LogMessage(const std::string& text)
{
    g_Log.AppendLine(text);
}
