#pragma once

#include "platform/audio/Output.h"

namespace Audio {

// No device: whoever holds the mixer mixes on demand (tests and the headless game).
class OfflineOutput : public Output {
public:
    bool Open(Mixer&) override { return true; }
    void Start() override {}
    void Pause() override {}
    void Close() override {}
};

} // namespace Audio
