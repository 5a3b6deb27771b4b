/*
 * Writes the program's HTML log one record at a time. A record is a list of LogPiece slices that
 * AppendPieces passes to a single writev on a file opened with O_APPEND and closed again. Records
 * are dropped until Open has run once. When the file does not take a record, its text pieces go to
 * stderr after one notice of the cause. The stamp is built in a stack buffer and split without
 * allocating, so AppendError and AppendPieces also serve the signal-safe writers.
 */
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
constexpr std::string_view kCaptionEnd = " : ";
constexpr std::string_view kErrorCaptionClose = "</B></Font>";
constexpr std::string_view kStampOpen = "<B><Font Size = 1 Color = DarkGreen Face = Verdana><";
constexpr std::string_view kStampClose = "> </Font></B>";
// The stamp's pieces: its markup, its text ("DD.MM.YYYY - hh:mm:ss:ms"), then "> " of which the blank is text.
constexpr size_t kStampPieces = 5;
// AppendPieces refuses a longer record and Append drops pieces past it; the largest records here,
// from WriteLine and AppendError, use five stamp pieces plus seven.
constexpr size_t kMaxPieces = 16;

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
    // Digits are collected lowest first, padded with zeros up to minDigits, then emitted in
    // reverse: Number(5, 2) stores '5', '0' and writes "05".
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

// Fills kStampPieces pieces with the stamp, cut where its markup ends and its text begins.
size_t StampPieces(const char* stamp, size_t length, LogPiece* out) noexcept
{
    // Piece 0 is the opening markup through its last '<', piece 1 the date text, piece 2 the '>'
    // of kStampClose as markup, piece 3 its blank as text, and piece 4 the rest, so on stderr the
    // date is followed by one blank.
    const size_t open = kStampOpen.size();
    const size_t close = kStampClose.size();
    // A stamp too short to hold both markup ends yields no pieces, and the record goes out without
    // a stamp.
    if (length < open + close)
        return 0;
    out[0] = {std::string_view(stamp, open), false};
    out[1] = {std::string_view(stamp + open, length - open - close), true};
    out[2] = {std::string_view(stamp + length - close, 1), false};
    out[3] = {std::string_view(stamp + length - close + 1, 1), true};
    out[4] = {std::string_view(stamp + length - close + 2, close - 2), false};
    return kStampPieces;
}

// Retries only while writev is interrupted by a signal; a short write is returned as is, for the
// caller to compare with its total.
ssize_t WriteAllOf(int fd, const iovec* parts, int count) noexcept
{
    ssize_t written;
    while ((written = ::writev(fd, parts, count)) < 0 && errno == EINTR) {
    }
    return written;
}

} // namespace

// For 5 March 2024, 9:04:07.042 the text is "05.03.2024 - 09:04:07:42": the fields get two digits
// and the year as many as it needs.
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
    // C++ division truncates toward zero, so a negative remainder is moved into the previous day:
    // seconds -1 at offset 0 give days -1 and rest 86399, which is 31.12.1969 23:59:59.
    const long long local = seconds + utcOffsetSeconds;
    long long days = local / 86400;
    long long rest = local % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar, eras of 400 years).
    days += 719468;
    // era rounds down for negative counts, keeping dayOfEra within 0 to 146096. Tracing seconds 0:
    // days 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, so day 1,
    // month 1, year 1970.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = unsigned(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month indexes 0 to 9 become months 3 to 12, and 10 and 11 become 1 and 2, which the next
    // line counts in the following year.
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
    // If the copy cannot be allocated, Open returns and the log keeps its previous path and state.
    char* copy = static_cast<char*>(std::malloc(path.size() + 1));
    if (!copy)
        return;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    // The crash handler may read the path at any moment: it never sees a freed one.
    char* old = _path;
    _path = copy;
    std::free(old);
    // _started is never cleared again, while Close clears _opened; the stderr notice is armed
    // afresh for the new path.
    _opened = true;
    _started = true;
    _onStandardError = false;
    // Recreating only truncates the file. An open failure here is not reported, because the header
    // writes that follow report it on stderr.
    if (recreate && *_path) {
        const int fd = ::open(_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
    }
    // The header goes out as three unstamped records of pure markup: on failure they print the
    // notice but no lines of their own.
    Append({{kHeaderTitle, false}}, false);
    Append({{kHeaderBody, false}}, false);
    Append({{kHeaderCaption, false}}, false);
}

HtmlLog::Written HtmlLog::AppendPieces(const LogPiece* pieces, size_t count) const noexcept
{
    // A record over kMaxPieces is dropped whole rather than cut.
    if (!_started || count > kMaxPieces)
        return Written::Nowhere;
    iovec parts[kMaxPieces];
    // ENOENT stays the cause when there is no path; the notice then names the missing data folder.
    int error = ENOENT;
    if (_path && *_path) {
        const int fd = ::open(_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd >= 0) {
            size_t total = 0;
            for (size_t i = 0; i < count; ++i) {
                parts[i] = {const_cast<char*>(pieces[i].bytes.data()), pieces[i].bytes.size()};
                total += pieces[i].bytes.size();
            }
            // One write per record.
            const ssize_t written = WriteAllOf(fd, parts, int(count));
            error = errno;
            ::close(fd);
            // Only a complete write counts, and it arms the stderr notice for the next failure;
            // errno was read above, before close could change it.
            if (written == ssize_t(total)) {
                _onStandardError = false;
                return Written::ToFile;
            }
            // A short write sets no error of its own, so it is reported as ENOSPC; what it wrote
            // stays in the file and the whole record also goes to stderr.
            if (written >= 0)
                error = ENOSPC;
        } else {
            error = errno;
        }
    }
    WriteToStandardError(pieces, count, error);
    return Written::ToStandardError;
}

void HtmlLog::WriteToStandardError(const LogPiece* pieces, size_t count, int error) const noexcept
{
    // A log that cannot be written still reaches someone: its records go to stderr as plain lines, after one
    // line that says why.
    iovec parts[kMaxPieces + 1];
    if (!_onStandardError) {
        _onStandardError = true;
        const bool hasPath = _path && *_path;
        // strerrordesc_np returns null for an unknown error number, which then reads "unknown
        // error".
        const char* why = strerrordesc_np(error);
        const std::string_view lead = "Orvanthe: can't write the log ";
        const std::string_view path = hasPath ? std::string_view(_path) : std::string_view("log.htm");
        const std::string_view after = " (";
        const std::string_view reason = !hasPath ? "there is no data folder" : why ? why : "unknown error";
        const std::string_view tail = "); its records follow here\n";
        const iovec notice[] = {{const_cast<char*>(lead.data()), lead.size()},
                                {const_cast<char*>(path.data()), path.size()},
                                {const_cast<char*>(after.data()), after.size()},
                                {const_cast<char*>(reason.data()), reason.size()},
                                {const_cast<char*>(tail.data()), tail.size()}};
        WriteAllOf(STDERR_FILENO, notice, int(std::size(notice)));
    }
    // Only non-empty text pieces are kept, in order, so an AppendError record reads "05.03.2024 -
    // 09:04:07:42 ERROR : disk full".
    int used = 0;
    for (size_t i = 0; i < count; ++i)
        if (pieces[i].text && !pieces[i].bytes.empty())
            parts[used++] = {const_cast<char*>(pieces[i].bytes.data()), pieces[i].bytes.size()};
    // Headers and footers carry no text.
    if (used == 0)
        return;
    static const char kNewline = '\n';
    parts[used++] = {const_cast<char*>(&kNewline), 1};
    WriteAllOf(STDERR_FILENO, parts, used);
}

HtmlLog::Written HtmlLog::Append(std::initializer_list<LogPiece> pieces, bool stamped)
{
    LogPiece all[kMaxPieces];
    size_t count = 0;
    char stamp[kLogStampCapacity];
    if (stamped)
        count = StampPieces(stamp, FormatLogStamp(CurrentLogTime(), stamp), all);
    // Pieces past kMaxPieces are dropped silently: the record is written cut, not refused.
    for (const LogPiece& piece : pieces) {
        if (count < kMaxPieces)
            all[count++] = piece;
    }
    return AppendPieces(all, count);
}

void HtmlLog::WriteColored(const std::string& text, const std::string& color)
{
    const std::string open = FontOpen(color);
    Append({{open, false}, {text, true}, {kLineEnd, false}}, true);
}

void HtmlLog::Write(const std::string& text)
{
    WriteColored(text, "Black");
}

void HtmlLog::WriteLine(const std::string& caption, const std::string& color, const std::string& text)
{
    const std::string open = FontOpen(color);
    // On stderr this reads stamp, caption, " : ", text; in the file the caption takes the given
    // color and the text black.
    Append({{open, false},
            {caption, true},
            {kCaptionEnd, true},
            {kFontClose, false},
            {kBlackOpen, false},
            {text, true},
            {kLineEnd, false}},
           true);
}

HtmlLog::Written HtmlLog::AppendError(std::string_view caption, std::string_view text,
                                      const LogTime& time) const noexcept
{
    char stamp[kLogStampCapacity];
    LogPiece pieces[kMaxPieces];
    // The same record shape as WriteLine's, built from the given time without allocating, twelve
    // pieces in all.
    size_t count = StampPieces(stamp, FormatLogStamp(time, stamp), pieces);
    for (const LogPiece& piece : {LogPiece{kErrorOpen, false}, LogPiece{caption, true}, LogPiece{kCaptionEnd, true},
                                  LogPiece{kErrorCaptionClose, false}, LogPiece{kBlackOpen, false},
                                  LogPiece{text, true}, LogPiece{kLineEnd, false}})
        pieces[count++] = piece;
    return AppendPieces(pieces, count);
}

void HtmlLog::WriteError(const std::string& caption, const std::string& text)
{
    AppendError(caption, text, CurrentLogTime());
}

void HtmlLog::SignalSafeWriteError(const char* caption, const char* text, const LogTime& time) const noexcept
{
    AppendError(caption, text, time);
}

void HtmlLog::SignalSafeAppendLine(const char* text) const noexcept
{
    const LogPiece pieces[] = {{kBlackOpen, false}, {text, true}, {kLineEnd, false}};
    AppendPieces(pieces, std::size(pieces));
}

void HtmlLog::Error(const std::string& text)
{
    WriteError("ERROR", text);
}

void HtmlLog::ErrorForTheUser(const std::string& text)
{
    // Where the record went to stderr it has already reached the user there.
    if (AppendError("ERROR", text, CurrentLogTime()) != Written::ToStandardError)
        WriteUserLine(text);
}

void HtmlLog::WriteUserLine(const std::string& text)
{
    const std::string line = "Orvanthe: " + text + "\n";
    const iovec part = {const_cast<char*>(line.data()), line.size()};
    WriteAllOf(STDERR_FILENO, &part, 1);
}

void HtmlLog::AppendLine(const std::string& text)
{
    Append({{kBlackOpen, false}, {text, true}, {kLineEnd, false}}, false);
}

void HtmlLog::AppendRaw(const std::string& text)
{
    Append({{text, true}}, false);
}

void HtmlLog::Close()
{
    // _started stays set, so records written after Close still reach the file after the footer; a
    // second Close writes no second footer.
    if (_opened)
        Append({{kFooter, false}}, false);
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
