#pragma once

#include "platform/system/WindowMessage.h"

#include <SDL_events.h>

#include <vector>

namespace Platform {

// Turns SDL events into window messages. Kept apart from the pump so that the mapping can be
// tested with made-up events.
class EventTranslator {
public:
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

private:
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<WindowMessage>& out);
    void TranslateKeyDown(const SDL_KeyboardEvent& event, std::vector<WindowMessage>& out);

    bool _minimized = false;
    // The key just pressed was Alt+key: Windows types nothing for it, so its text is dropped.
    bool _dropText = false;
};

} // namespace Platform
