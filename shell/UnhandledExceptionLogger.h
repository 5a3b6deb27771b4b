#pragma once

#include "platform/system/CrashSignals.h"

// The caption text of an exception code: "Access violation!", "Stack overflow!" and so on.
const char* ExceptionCaption(uint32_t code);

// Appends "FATAL ERROR" with the caption and the four detail lines to the log. Async-signal-safe:
// it runs inside the crash handler. Returns 1: the process ends without a system error box.
int UnhandledExceptionLogger(const System::CrashInfo& exception);

// Installs the logger as the process-wide handler of fatal faults.
void InstallUnhandledExceptionLogger();
