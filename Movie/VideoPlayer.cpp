/*
 * Plays one video into a RectangleTexture, with every player sharing a single decoding manager
 * through g_VideoManager. Open creates or reuses the manager, reads the path through a
 * UniFileDataSource, creates a paused clip decoding to BGRA, and makes a texture of the clip's
 * size. Update steps the manager unless _advancesManager is cleared, copies the newest frame into
 * the texture upside down, and pops it. Close undoes Open and destroys the manager once no player
 * holds it.
 */
#include "Movie/VideoPlayer.h"

#include "Movie/MovieHost.h"
#include "Movie/UniFileDataSource.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"

#include <cstring>

// Set by the first Open. Each player holds its own reference in _manager.
std::shared_ptr<TheoraVideoManager> g_VideoManager;

namespace {

// How many frames ahead the manager decodes for each clip; passed to CreateVideoClip.
constexpr int kPrecachedFrames = 16;

} // namespace

void ReleaseVideoManager()
{
    // Players still open keep the manager alive through _manager, so the reset alone would not
    // stop decoding.
    if (g_VideoManager)
        g_VideoManager->StopWorkers();
    g_VideoManager.reset();
}

VideoPlayer::VideoPlayer(const std::string& path, bool loop) : _path(path), _loop(loop)
{
    Open();
}

VideoPlayer::~VideoPlayer()
{
    Close();
}

void VideoPlayer::Open()
{
    if (!g_VideoManager)
        g_VideoManager = std::make_shared<TheoraVideoManager>(1, [](const std::string& text) { LogError(text); });
    _manager = g_VideoManager;

    auto* source = new UniFileDataSource(_path);
    // A missing file is reported here. Close then drops the manager reference, so a player that
    // failed does not keep the manager alive.
    if (!source->IsOpen()) {
        delete source;
        LogError("Video \"" + _path + "\": the file is missing");
        Close();
        return;
    }
    _clip = _manager->CreateVideoClip(source, TH_BGRA, kPrecachedFrames);
    if (!_clip) {
        Close();  // the manager wrote why
        return;
    }
    // The clip stays paused until SetPaused(false). Looping is left to the clip's automatic
    // restart.
    _clip->SetAutoRestart(_loop);
    _clip->Pause();

    // Sized to the clip's frame, so every row Update copies fits into the texture.
    _texture = std::make_unique<RectangleTexture>(_clip->GetWidth(), _clip->GetHeight(), std::uint8_t(0));
    _texture->Upload(true);
}

void VideoPlayer::Close()
{
    // Each step checks its member, so Close works after a failed Open and again from the
    // destructor.
    if (_texture) {
        _texture->Release();
        _texture.reset();
    }
    if (_clip && _manager)
        _manager->DestroyVideoClip(_clip);
    _clip = nullptr;
    _manager.reset();
    // After this player's reset, a count of 1 means only the global holds the manager. With two
    // players open, closing one leaves the count at 2.
    if (g_VideoManager && g_VideoManager.use_count() == 1)
        g_VideoManager.reset();
}

void VideoPlayer::Update(float seconds)
{
    if (!_clip)
        return;
    // With several players, only one steps the shared manager; otherwise every clip would advance
    // once per player each frame.
    if (_advancesManager)
        _manager->Update(seconds);
    TheoraVideoFrame* frame = _clip->GetNextFrame();
    // With no frame due, the texture keeps its last picture.
    if (!frame)
        return;
    int pitch = 0;
    auto* pixels = static_cast<unsigned char*>(_texture ? _texture->LockRect(pitch) : nullptr);
    const std::size_t needed = std::size_t(_clip->GetWidth()) * 4;
    // The copy is skipped unless the lock succeeds and each locked row holds a full BGRA width.
    // The frame is still popped below.
    if (pixels && std::size_t(pitch) >= needed) {
        const int width = _clip->GetWidth();
        const int height = _clip->GetHeight();
        const std::size_t rowBytes = std::size_t(width) * 4;
        // The stride is counted in pixels. For example, width 640 and stride 672 copy 2560 bytes
        // per row while the source advances 2688.
        const std::size_t strideBytes = std::size_t(_clip->GetStride()) * 4;
        const unsigned char* source = frame->GetBuffer();
        // The frame's top row becomes the texture's last.
        for (int i = 0; i < height; ++i)
            std::memcpy(pixels + std::size_t(height - 1 - i) * std::size_t(pitch), source + std::size_t(i) * strideBytes,
                        rowBytes);
        _texture->UnlockRect();
    }
    _clip->PopFrame();
}

void VideoPlayer::SetPaused(bool pause, const std::string& videoName)
{
    if (!_clip)
        return;
    if (pause) {
        _clip->Pause();
        return;
    }
    MovieHost& host = GetMovieHost();
    // Only these two names fade in a single track named after the video, over 1.5 s. "Intro"
    // leaves the tracks alone. Any other name, such as "Ship", fades in "Ship_Music", "Ship_Voice"
    // and "Ship_sound" over 0.5 s.
    if (videoName == "Zastavka" || videoName == "Trailer") {
        host.FadeOutAllTracks(1.5f);
        host.FadeInTrack(videoName, 1.5f, _loop);
    } else if (videoName != "Intro") {
        host.FadeOutAllTracks(0.5f);
        for (const char* suffix : {"_Music", "_Voice", "_sound"})
            host.FadeInTrack(videoName + suffix, 0.5f, _loop);
    }
    _clip->Play();
}

void VideoPlayer::Rewind()
{
    if (_clip)
        _clip->Restart();
}

float VideoPlayer::GetDuration() const
{
    return _clip ? _clip->GetDuration() : 0.0f;
}

bool VideoPlayer::IsFinished() const
{
    // A player without a clip counts as finished, so nothing waits on a video that failed to open.
    return !_clip || _clip->IsDone();
}
