/*
 * Installs one handler for fatal signals that runs on a static alternate stack. It turns the
 * signal and its saved context into a Windows-style exception code and the failing instruction's
 * address, passes them to the registered reporter, then exits. InstallCrashHandler records the
 * reporter and the calling thread's lowest stack address, which the overflow test reads, before it
 * registers the handler.
 */
#include "platform/system/CrashSignals.h"

#include <csignal>
#include <initializer_list>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

namespace System {

namespace {

CrashReporter g_Reporter = nullptr;
// The lowest address of the main thread's stack; a fault just below it is a stack overflow.
uintptr_t g_StackLow = 0;
// A fault up to 1 MiB below the stack's low end counts as an overflow, as does one in the stack's
// lowest page.
constexpr uintptr_t kGuardReach = 1u << 20;
// A fault within 64 KiB on either side of the stack pointer at the time of the fault also counts
// as an overflow.
constexpr uintptr_t kNearStackPointer = 64u << 10;
alignas(16) char g_AlternateStack[64 * 1024];

// Takes the program counter from the saved machine context on x86-64 and AArch64, and si_addr on
// other architectures.
uintptr_t InstructionAddress([[maybe_unused]] const siginfo_t* info, const void* context)
{
#if defined(__x86_64__)
    return uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return uintptr_t(info->si_addr);
#endif
}

uintptr_t StackPointer(const void* context)
{
#if defined(__x86_64__)
    return uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.sp);
#else
    (void)context;
    // Zero turns off the stack-pointer test in IsStackOverflow, which leaves only the stack-bounds
    // test.
    return 0;
#endif
}

bool IsStackOverflow(const siginfo_t* info, const void* context)
{
    const uintptr_t fault = uintptr_t(info->si_addr);
    const uintptr_t sp = StackPointer(context);
    // Example: sp 0x70000000 and a fault at 0x6FFFF000, 4 KiB below it, pass both comparisons, so
    // the fault is reported as an overflow.
    if (sp && fault + kNearStackPointer >= sp && fault <= sp + kNearStackPointer)
        return true;
    // The fault must lie at most 1 MiB below g_StackLow and less than 4096 bytes above it. The
    // test is skipped while the bounds are unknown.
    return g_StackLow && fault < g_StackLow + 4096 && fault + kGuardReach >= g_StackLow;
}

uint32_t CodeFor(int signal, const siginfo_t* info, const void* context)
{
    switch (signal) {
    case SIGSEGV:
        return IsStackOverflow(info, context) ? 0xC00000FDu : 0xC0000005u;
    case SIGBUS:
        return 0xC0000006u;
    case SIGFPE:
        return 0xC0000094u;
    case SIGILL:
        return 0xC000001Du;
    default:
        return 0x40000015u;
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    // With SA_RESETHAND the default action is back in place here, and _exit skips atexit handlers
    // and stdio flushing. SIGSEGV (11) ends with status 139.
    if (g_Reporter)
        g_Reporter(CrashInfo{CodeFor(signal, info, context), 0, InstructionAddress(info, context)});
    ::_exit(128 + signal);
}

// If either pthread query fails, g_StackLow stays 0 and only the stack-pointer test remains.
void RememberStackBounds()
{
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    if (::pthread_attr_getstack(&attributes, &low, &size) == 0)
        g_StackLow = uintptr_t(low);
    ::pthread_attr_destroy(&attributes);
}

} // namespace

void InstallCrashHandler(CrashReporter reporter)
{
    g_Reporter = reporter;
    RememberStackBounds();

    // An alternate stack lets the handler run even when the fault is this thread's own stack
    // running out. sigaltstack applies only to the calling thread.
    stack_t stack{};
    stack.ss_sp = g_AlternateStack;
    stack.ss_size = sizeof g_AlternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    // SA_RESETHAND means a second fault inside the handler gets the default action instead of
    // entering it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace System
