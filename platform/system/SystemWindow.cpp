/*
 * Wraps SDL video for the game: it makes and moves the window, answers display queries, sets the
 * cursor, and pumps messages. Both message calls feed SDL events through one shared
 * EventTranslator into one shared queue and hand out the front message, so the two calls can be
 * mixed freely. A message left in the queue is always returned before any new event is read.
 */
#include "platform/system/SystemWindow.h"

#include "platform/d3d8/D3D8Window.h"
#include "platform/system/EventTranslator.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace Platform {

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

std::deque<WindowMessage>& PendingMessages()
{
    // Translate fills a vector, so one event can give any number of messages. Any left over wait
    // here for later calls.
    static std::deque<WindowMessage> pending;
    return pending;
}

EventTranslator& Translator()
{
    static EventTranslator translator;
    return translator;
}

void Queue(const SDL_Event& event)
{
    std::vector<WindowMessage> messages;
    Translator().Translate(event, messages);
    PendingMessages().insert(PendingMessages().end(), messages.begin(), messages.end());
}

bool TakePending(WindowMessage& message)
{
    if (PendingMessages().empty())
        return false;
    message = PendingMessages().front();
    PendingMessages().pop_front();
    return true;
}

SDL_Cursor* CursorOf(SystemCursor cursor)
{
    // The cursors are made on the first call and kept for the life of the process. A failed
    // creation stays null, and SetSystemCursor ignores it.
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    static SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return cursor == SystemCursor::Hand ? hand : arrow;
}

} // namespace

bool InitVideo()
{
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void ShutdownVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ScreenSize GetDesktopSize()
{
    SDL_DisplayMode mode;
    // Only display 0 is asked. A failed query or an empty mode gives the 800 x 600 client size.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return {kClientWidth, kClientHeight};
    return {mode.w, mode.h};
}

int GetRefreshRate(NativeWindow* window)
{
    SDL_DisplayMode mode;
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    // A negative index means SDL could not place the window, so display 0 is asked instead.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    return mode.refresh_rate;
}

NativeWindow* CreateGameWindow(const std::string& title, bool fullscreen)
{
    // D3D8's window attributes are set before SDL_CreateWindow, and its flags are combined with
    // SHOWN and, when asked, desktop full screen.
    D3D8::SetWindowAttributes();
    Uint32 flags = D3D8::WindowFlags() | SDL_WINDOW_SHOWN;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth,
                            kClientHeight, flags);
}

HWND DeviceHandle(NativeWindow* window)
{
    return D3D8::HandleFromWindow(window);
}

void DestroyGameWindow(NativeWindow* window)
{
    if (window != nullptr)
        SDL_DestroyWindow(window);
}

void SetGameWindowFullscreen(NativeWindow* window, bool fullscreen)
{
    if (window == nullptr)
        return;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Leaving full screen puts back the fixed 800 x 600 client area, centred, rather than any
    // earlier size.
    if (!fullscreen) {
        SDL_SetWindowSize(window, kClientWidth, kClientHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_RaiseWindow(window);
}

int GetCaptionHeight(NativeWindow* window)
{
    int top = 0;
    if (window == nullptr || SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) != 0)
        return 0;
    return top;
}

void RaiseGameWindow(NativeWindow* window)
{
    if (window != nullptr)
        SDL_RaiseWindow(window);
}

void HideGameWindow(NativeWindow* window)
{
    if (window != nullptr)
        SDL_HideWindow(window);
}

bool IsPointerInClient(NativeWindow* window)
{
    return window != nullptr && SDL_GetMouseFocus() == window;
}

bool PeekWindowMessage(WindowMessage& message)
{
    SDL_Event event;
    // Polls only while nothing is pending. An event that gives no message is consumed and the
    // polling goes on.
    while (PendingMessages().empty() && SDL_PollEvent(&event) != 0)
        Queue(event);
    return TakePending(message);
}

bool WaitWindowMessage(WindowMessage& message, int timeoutMilliseconds)
{
    SDL_Event event;
    // Each wait gets the full timeout afresh, so events that give no message extend the total time
    // spent here.
    while (PendingMessages().empty()) {
        if (SDL_WaitEventTimeout(&event, timeoutMilliseconds) == 0)
            return false;
        Queue(event);
    }
    return TakePending(message);
}

void PumpWindowMessages()
{
    SDL_PumpEvents();
}

void SetSystemCursor(SystemCursor cursor)
{
    SDL_Cursor* handle = CursorOf(cursor);
    // The cursor is set only when it differs from the current one.
    if (handle != nullptr && SDL_GetCursor() != handle)
        SDL_SetCursor(handle);
}

void ShowSystemCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace Platform
