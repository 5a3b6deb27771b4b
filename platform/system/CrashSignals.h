#pragma once

#include <cstdint>

namespace System {

// What a fatal signal is reported as, in the terms of a Windows exception record.
struct CrashInfo {
    uint32_t code;     // 0xC0000005 access violation, 0xC0000006 in-page error, 0xC0000094 divide by zero,
                       // 0xC00000FD stack overflow, 0xC000001D illegal instruction, 0x40000015 abort
    uint32_t flags;
    uintptr_t address; // the instruction that failed
};

// Called inside the signal handler, on its own stack: it may use async-signal-safe calls only.
using CrashReporter = void (*)(const CrashInfo&);

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack (so a stack overflow is caught
// too), hands the report to the reporter and ends the process with 128 + the signal number.
void InstallCrashHandler(CrashReporter reporter);

} // namespace System
