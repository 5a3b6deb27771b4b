#pragma once

// How the mouse moved between the last two frames, for decorations that react to a sweep of the mouse.
// The main loop updates it once per frame with the frame's time step and the mouse position of g_Input
// (800x600 virtual screen, y up); every reader then sees the same move.
class MouseMotion {
public:
    static MouseMotion& Instance();

    // previous := current, current := the position; distance, speed (pixels per second) and direction
    // (atan2(dy, dx)) of the move. A time step that is not a positive number keeps the previous speed,
    // so one frame of zero length cannot fill the readers with infinities. The first update after
    // creation starts from the position it is given: there is no move before it.
    void Update(float dt, int mouseX, int mouseY);

    float _speed = 0;
    float _angle = 0;
    float _distance = 0;
    int _previousX = 0;
    int _previousY = 0;
    int _currentX = 0;
    int _currentY = 0;

private:
    bool _placed = false;
};
