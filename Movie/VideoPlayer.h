#pragma once

#include "platform/video/TheoraVideoManager.h"

#include <memory>
#include <string>

class RectangleTexture;

// The video manager every open player shares; it lives while any clip is open.
extern std::shared_ptr<TheoraVideoManager> g_VideoManager;
// At shutdown, before the resource packs go: stops the decoding and drops the global reference. Players
// still open keep their clips and show their last frame.
void ReleaseVideoManager();

// Plays one Ogg Theora file into a texture: the newest due frame is copied in every update, rows bottom
// first as textures hold them. Starting it fades the music out and the video's own sound tracks in.
// A file that is missing or holds no Theora stream leaves the player without a clip (one error line):
// it then shows nothing and counts as finished.
class VideoPlayer {
public:
    VideoPlayer(const std::string& path, bool loop);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void Open();
    void Close();
    void Update(float seconds);
    // Pauses, or starts the clip with the sound that belongs to the video's name.
    void SetPaused(bool pause, const std::string& videoName);
    void Rewind();
    float GetDuration() const;
    bool IsFinished() const;

    RectangleTexture* GetTexture() const { return _texture.get(); }
    TheoraVideoClip* GetClip() const { return _clip; }

    // Cleared on a second player, so that the manager advances once per frame.
    bool _advancesManager = true;
    std::string _path;
    bool _loop;

private:
    std::shared_ptr<TheoraVideoManager> _manager;
    std::unique_ptr<RectangleTexture> _texture;
    TheoraVideoClip* _clip = nullptr;
};
