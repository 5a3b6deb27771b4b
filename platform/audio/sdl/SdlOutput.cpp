/*
 * Plays the mix through an SDL audio device whose callback pulls float stereo frames from the
 * mixer on SDL's audio thread. Open closes anything already open, stores the mixer, and tries the
 * default driver before SDL's "dummy" driver. Start and Pause toggle the device. Close, which the
 * destructor also calls, closes the device and undoes whichever driver initialisation was made.
 * The mixer must outlive the open device, because the callback goes through the stored pointer.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/Output.h"
#include "log/HtmlLog.h"

#include <SDL.h>

namespace Audio {

namespace {

class SdlOutput : public Output {
public:
    ~SdlOutput() override { Close(); }

    bool Open(Mixer& mixer) override
    {
        // Reopening would otherwise leave the old device open and its driver initialised.
        Close();
        _mixer = &mixer;
        if (OpenDevice(nullptr))
            return true;
        LogError(std::string("Audio: no sound output (") + SDL_GetError() + "); going on silently");
        // The silent device still runs the mix, so channels end and play caps free up as with sound.
        return OpenDevice("dummy");
    }

    void Start() override
    {
        // SDL opens devices paused, so nothing is mixed until Start.
        if (_device != 0)
            SDL_PauseAudioDevice(_device, 0);
    }

    void Pause() override
    {
        if (_device != 0)
            SDL_PauseAudioDevice(_device, 1);
    }

    void Close() override
    {
        if (_device != 0)
            SDL_CloseAudioDevice(_device);
        _device = 0;
        ReleaseDriver();
    }

private:
    static void Callback(void* self, Uint8* stream, int bytes)
    {
        // Two floats make a frame: a buffer of 8192 bytes is 1024 frames.
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        static_cast<SdlOutput*>(self)->_mixer->Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(frames));
    }

    bool OpenDevice(const char* driver)
    {
        // A failed default attempt may still hold the audio subsystem; this quits it before the
        // dummy driver starts.
        ReleaseDriver();
        if (driver != nullptr) {
            if (SDL_AudioInit(driver) != 0)
                return false;
            _driver = Driver::Named;
        } else {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                return false;
            _driver = Driver::Subsystem;
        }
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Callback;
        // The callback gets this object back through userdata.
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts when the device wants another format, so the mixer always makes 44.1 kHz float stereo.
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return _device != 0;
    }

    void ReleaseDriver()
    {
        // Each kind of initialisation is undone by its own call: SDL_InitSubSystem by
        // SDL_QuitSubSystem, SDL_AudioInit by SDL_AudioQuit.
        if (_driver == Driver::Subsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else if (_driver == Driver::Named)
            SDL_AudioQuit();
        _driver = Driver::None;
    }

    enum class Driver { None, Subsystem, Named };

    Mixer* _mixer = nullptr;
    SDL_AudioDeviceID _device = 0;
    Driver _driver = Driver::None;
};

} // namespace

std::unique_ptr<Output> CreateSdlOutput()
{
    return std::make_unique<SdlOutput>();
}

} // namespace Audio
