#pragma once

// Lowers the music to a fraction of its volume and brings it back, each over a set time. The main menu
// commands it; the main menu and the video widget advance it every frame.
class MusicFader {
public:
    // 3 idle at the start volume -> 1 fading down -> 0 holding the target -> 2 fading back -> 3.
    enum State { kHolding = 0, kFadingDown = 1, kFadingBack = 2, kIdle = 3 };
    enum Kind { kJumpToTarget = 0, kFadeDown = 1, kFadeBack = 2, kJumpBack = 3 };

    // Created on first use, idle at the music volume of that moment, duration 1 s.
    static MusicFader& Instance();

    // Clamped to 0..100.
    void SetTarget(int volume);
    // Only while idle: the start volume := the music volume now. Whether it did.
    bool CaptureStart();
    // Negative and non-finite durations count as 0 (the fade then lands at once).
    void SetDuration(float seconds);
    // Whether the state changed: kJumpToTarget from kFadingDown (or forced), kFadeDown from kIdle, kFadeBack
    // from kHolding, kJumpBack from kFadingBack (or forced); any other request changes nothing.
    bool Command(int kind, bool force);
    // The volume of a frame follows the time before that frame's step, so a fade lands one update after
    // its time is up. A time step that is not a positive number does not advance the fade.
    void Update(float dt);

    int _state = kIdle;
    int _startVolume = 0;
    int _targetVolume = 0;
    float _duration = 1.0f;
    float _elapsed = 0;

private:
    MusicFader();
    float Progress() const;
};
