/*
 * Logs fatal faults from inside a signal handler. Installation records the local UTC offset first,
 * because localtime cannot be called in the handler, and then registers ReportFromSignal with the
 * platform crash handler. On a fault the logger writes a timestamped "FATAL ERROR" record with a
 * caption chosen by the exception code. It then writes the address, flags and code lines, building
 * them in a fixed stack buffer with hand-written number formatting instead of library formatting.
 */
#include "shell/UnhandledExceptionLogger.h"

#include "log/HtmlLog.h"

#include <ctime>

namespace {

// The local time offset is taken once at installation: localtime is not safe inside a signal handler.
long g_UtcOffset = 0;

// Appends the number to the text at `end`, returning the new end; the buffer is big enough by construction.
char* AppendUnsigned(char* end, unsigned long long value, unsigned base, unsigned minDigits)
{
    // 24 slots hold any 64-bit value: 20 digits in base 10 or 16 in base 16. minDigits must not
    // exceed 24.
    char digits[24];
    unsigned n = 0;
    // The do-while makes zero print as "0". Digits are gathered least significant first and copied
    // out in reverse. For example, 255 in base 16 with minDigits 4 gathers "FF00" and writes
    // "00FF".
    do {
        digits[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value);
    for (; n < minDigits; ++n)
        digits[n] = '0';
    while (n)
        *end++ = digits[--n];
    *end = '\0';
    return end;
}

char* AppendText(char* end, const char* text)
{
    while (*text)
        *end++ = *text++;
    *end = '\0';
    return end;
}

void ReportFromSignal(const System::CrashInfo& exception)
{
    UnhandledExceptionLogger(exception);
}

} // namespace

const char* ExceptionCaption(uint32_t code)
{
    switch (code) {
    case 0xC0000005u:
        return "Access violation!";
    case 0xC0000006u:
        return "In page error!";
    case 0xC0000094u:
        return "Divide by zero!";
    case 0xC00000FDu:
        return "Stack overflow!";
    default:
        return "Unhandled exception!";
    }
}

int UnhandledExceptionLogger(const System::CrashInfo& exception)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    g_Log.SignalSafeWriteError("FATAL ERROR", ExceptionCaption(exception.code),
                               LogTimeFromEpoch(now.tv_sec, unsigned(now.tv_nsec / 1000000), g_UtcOffset));
    // 96 bytes cover the longest line: a 19-character prefix, up to 16 hex digits and the
    // terminator.
    char line[96];
    g_Log.SignalSafeAppendLine("Exception information");
    // The address is padded to twice the pointer size in hex digits, for example 16 digits on a
    // 64-bit build.
    AppendUnsigned(AppendText(line, "Exception adress : "), exception.address, 16, 2 * sizeof(void*));
    g_Log.SignalSafeAppendLine(line);
    AppendUnsigned(AppendText(line, "Exception flags : "), exception.flags, 10, 1);
    g_Log.SignalSafeAppendLine(line);
    AppendUnsigned(AppendText(line, "Exception code : "), exception.code, 10, 1);
    g_Log.SignalSafeAppendLine(line);
    return 1;
}

void InstallUnhandledExceptionLogger()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    g_UtcOffset = local.tm_gmtoff;
    System::InstallCrashHandler(ReportFromSignal);
}
