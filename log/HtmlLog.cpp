#include "log/HtmlLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <sys/uio.h>
#include <unistd.h>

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
constexpr std::string_view kErrorOpen = "<B><Font Size = 1 Color = Red Face = Verdana>";
constexpr std::string_view kErrorClose = " : </B></Font>";
constexpr std::string_view kStampOpen = "<B><Font Size = 1 Color = DarkGreen Face = Verdana><";
constexpr std::string_view kStampClose = "> </Font></B>";
constexpr size_t kMaxPieces = 10;

std::string FontOpen(const std::string& color)
{
    return "<Font Size = 1 Color = " + color + " Face = Verdana>";
}

// A tiny writer into a fixed buffer; what does not fit is cut.
class StampWriter {
public:
    explicit StampWriter(char (&out)[kLogStampCapacity]) : _out(out) {}
    void Text(std::string_view text)
    {
        for (char c : text)
            Char(c);
    }
    void Number(unsigned value, unsigned minDigits)
    {
        char digits[12];
        size_t n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        for (; n < minDigits; ++n)
            digits[n] = '0';
        while (n)
            Char(digits[--n]);
    }
    size_t Length() const { return _length; }

private:
    void Char(char c)
    {
        if (_length < kLogStampCapacity)
            _out[_length++] = c;
    }
    char (&_out)[kLogStampCapacity];
    size_t _length = 0;
};

} // namespace

size_t FormatLogStamp(const LogTime& t, char (&out)[kLogStampCapacity]) noexcept
{
    StampWriter w(out);
    w.Text(kStampOpen);
    w.Number(t.day, 2);
    w.Text(".");
    w.Number(t.month, 2);
    w.Text(".");
    w.Number(t.year, 1);
    w.Text(" - ");
    w.Number(t.hour, 2);
    w.Text(":");
    w.Number(t.minute, 2);
    w.Text(":");
    w.Number(t.second, 2);
    w.Text(":");
    // Below 10 gets "00" in front; 10 to 99 keep two digits.
    w.Number(t.millisecond, t.millisecond < 10 ? 3 : 1);
    w.Text(kStampClose);
    return w.Length();
}

std::string FormatLogStamp(const LogTime& time)
{
    char buffer[kLogStampCapacity];
    return std::string(buffer, FormatLogStamp(time, buffer));
}

LogTime CurrentLogTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {unsigned(local.tm_year + 1900), unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
            unsigned(local.tm_hour),        unsigned(local.tm_min),     unsigned(local.tm_sec),
            unsigned(now.tv_nsec / 1000000)};
}

LogTime LogTimeFromEpoch(long long seconds, unsigned milliseconds, long utcOffsetSeconds) noexcept
{
    const long long local = seconds + utcOffsetSeconds;
    long long days = local / 86400;
    long long rest = local % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar, eras of 400 years).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = unsigned(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const unsigned month = unsigned(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {unsigned(year), month, day, unsigned(rest / 3600), unsigned(rest / 60 % 60), unsigned(rest % 60),
            milliseconds};
}

HtmlLog::~HtmlLog()
{
    Close();
    // The program's log keeps its path: objects destroyed after it may still append records, and the crash
    // handler reads it until the process ends. Any other log ends with its owner.
    if (this != &g_Log) {
        std::free(_path);
        _path = nullptr;
    }
}

void HtmlLog::Open(const std::string& path, bool recreate)
{
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy)
        return;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    // The crash handler may read the path at any moment: it never sees a freed one.
    char* old = _path;
    _path = copy;
    std::free(old);
    _opened = true;
    if (recreate) {
        const int fd = ::open(_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
    }
    Append({kHeaderTitle}, false);
    Append({kHeaderBody}, false);
    Append({kHeaderCaption}, false);
}

void HtmlLog::AppendPieces(const std::string_view* pieces, size_t count) const noexcept
{
    if (!_path || !*_path || count > kMaxPieces)
        return;
    const int fd = ::open(_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    iovec parts[kMaxPieces];
    for (size_t i = 0; i < count; ++i)
        parts[i] = {const_cast<char*>(pieces[i].data()), pieces[i].size()};
    // One write per record; a record that cannot be written is skipped.
    while (::writev(fd, parts, int(count)) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

void HtmlLog::Append(std::initializer_list<std::string_view> pieces, bool stamped)
{
    std::string_view all[kMaxPieces];
    size_t count = 0;
    char stamp[kLogStampCapacity];
    if (stamped)
        all[count++] = std::string_view(stamp, FormatLogStamp(CurrentLogTime(), stamp));
    for (std::string_view piece : pieces) {
        if (count < kMaxPieces)
            all[count++] = piece;
    }
    AppendPieces(all, count);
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
    Append({open, caption, " : ", kFontClose, kBlackOpen, text, kLineEnd}, true);
}

void HtmlLog::WriteError(const std::string& caption, const std::string& text)
{
    Append({kErrorOpen, caption, kErrorClose, kBlackOpen, text, kLineEnd}, true);
}

void HtmlLog::SignalSafeWriteError(const char* caption, const char* text, const LogTime& time) const noexcept
{
    char stamp[kLogStampCapacity];
    const std::string_view pieces[] = {std::string_view(stamp, FormatLogStamp(time, stamp)),
                                       kErrorOpen, caption, kErrorClose, kBlackOpen, text, kLineEnd};
    AppendPieces(pieces, std::size(pieces));
}

void HtmlLog::SignalSafeAppendLine(const char* text) const noexcept
{
    const std::string_view pieces[] = {kBlackOpen, text, kLineEnd};
    AppendPieces(pieces, std::size(pieces));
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
