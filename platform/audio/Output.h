#pragma once

#include <memory>

namespace Audio {

class Mixer;

// Where the mix goes. The SDL output calls Mixer::Mix from SDL's audio thread; the offline output never
// does, and whoever holds the mixer mixes on demand.
class Output {
public:
    virtual ~Output() = default;
    virtual bool Open(Mixer& mixer) = 0;
    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual void Close() = 0;
};

// The default device, or SDL's silent "dummy" device when no real one opens.
std::unique_ptr<Output> CreateSdlOutput();

} // namespace Audio
