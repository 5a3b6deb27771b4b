/*
 * Plays videos inside a widget that scripts drive through AcceptMessage. SetPath creates the
 * players, and the other play messages find nothing to start until it has run. Each Update first
 * fits the layout to the window's shape. It then either animates the rectangle _current between
 * _button and _target, with Grow while expanding and Shrink while collapsing, or it advances the
 * players with Playback. Draw only reads the alpha fields and rectangles that Update leaves
 * behind. SetButtonPosition should come before any animation, because Grow, Shrink and the gold
 * frame's fade all measure their distances from _button.
 */
#include "Movie/Movie.h"

#include "Movie/MovieHost.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSkipText = "SkipVideo";
constexpr const char* kSkipFont = "Europe14";
// Colour of the panel filled behind the rectangle while it grows or shrinks.
constexpr D3DCOLOR kAzure = 0xB4007FFF;

D3DCOLOR WithAlpha(D3DCOLOR rgb, float alpha)
{
    // The alpha is truncated to an int and clamped before it goes into the top byte. For example,
    // 300.7 gives 255 and -4 gives 0. The low 24 bits of rgb are kept as they are.
    return D3DCOLOR(std::clamp(int(alpha), 0, 255)) << 24 | (rgb & 0x00FFFFFF);
}

D3DCOLOR White(float alpha)
{
    return WithAlpha(0xFFFFFF, alpha);
}

D3DCOLOR Gold(float alpha)
{
    return WithAlpha(0xFFD700, alpha);
}

bool WindowIsBoxed()
{
    // Boxed means the render aspect differs from 4:3 in either direction, so the layout then uses
    // the whole visible area instead of the 800x600 virtual screen.
    return RenderIsWiderThan4x3() || RenderIsNarrowerThan4x3();
}

bool Near(float a, float b)
{
    // Equal uses this tolerance to decide when an animation has reached its goal rectangle.
    return std::fabs(a - b) <= 0.0001f;
}

bool Equal(const Render::FloatRect& a, const Render::FloatRect& b)
{
    return Near(a.x0, b.x0) && Near(a.x1, b.x1) && Near(a.y0, b.y0) && Near(a.y1, b.y1);
}

// A share of a distance; a distance of 0 is covered from the start.
float Share(float part, float whole)
{
    // Example: Share(50, 200) gives 0.25, and Share(5, 0) gives 0 instead of dividing by zero.
    return whole != 0.0f ? part / whole : 0.0f;
}

// Moves value by step toward goal without passing it.
float Approach(float value, float goal, float step)
{
    // The sign of step is ignored, so callers can pass a signed distance. Example: Approach(10, 4,
    // -3) gives max(4, 7) = 7.
    step = std::fabs(step);
    return value < goal ? std::min(goal, value + step) : std::max(goal, value - step);
}

// "x;y" or "x;y;w;h": the numbers, or none when a piece is no number or lies far off any screen (the
// widget keeps its rectangle in ints, which such a value would overflow).
std::vector<float> ParseNumbers(const std::string& data)
{
    constexpr float kFarOff = 1e6f;
    std::vector<float> numbers;
    for (const std::string& piece : SplitString(data, ';', true)) {
        float value = 0.0f;
        if (!TryParseFloat(piece, value) || std::fabs(value) > kFarOff)
            return {};
        numbers.push_back(value);
    }
    return numbers;
}

void SetIntRect(Widget& widget, const Render::FloatRect& r)
{
    // Each value is truncated separately, and the size is taken from the differences. For example,
    // x0 10.7 and x1 20.2 give x 10 and width int(9.5) = 9.
    widget.SetRect(int(r.x0), int(r.y0), int(r.x1 - r.x0), int(r.y1 - r.y0));
}

Widget* FindWidget(const std::string& layerName, const std::string& widgetName)
{
    Layer* layer = g_GUIManager.getLayer(layerName);
    // A missing layer and a missing widget both give null and the same log line, and every caller
    // checks for null.
    Widget* widget = layer ? layer->getWidget(widgetName) : nullptr;
    if (!widget)
        LogError("Movie: no widget \"" + widgetName + "\" in the layer \"" + layerName + "\"");
    return widget;
}

// Untextured: the texture is unbound for the fill and bound again after it.
void Fill(const Render::FloatRect& rect, D3DCOLOR color)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The device pointer may be null, so the texture switches are skipped while the draw still
    // goes through DrawTextureRect.
    if (device._device)
        device._device->SetTexture(0, nullptr);
    device._vertexColor = color;
    device.DrawTextureRect(rect, {0.0f, 1.0f, 0.0f, 1.0f});
    if (device._device)
        device._device->SetTexture(0, device._currentTexture);
    // The vertex colour goes back to opaque white so that later draws are not tinted by the fill
    // colour.
    device._vertexColor = 0xFFFFFFFF;
}

} // namespace

// _loop is copied from isRepeat so that every player created later loops only in repeat mode. In a
// boxed window the constructor sets the boxed layout at once, and _layout4x3 = false records that
// it was applied.
Movie::Movie(const std::string& name, const TiXmlElement& element)
    : Widget(name), _movieEffects(EffectList::Create())
{
    ReadXmlString(&element, "effect", &_effect);
    ReadXmlBool(&element, "isRepeat", &_repeat);
    ReadAttributeFloat(&element, "duration", &_duration);
    _loop = _repeat;
    _freeze = true;
    _static = true;
    _buttonTexture = g_ResourceManager.GetTexture("#videoButton_released");
    RenderVisibleScreenRect(_visible);
    if (WindowIsBoxed()) {
        // The target runs from -_visible.left to _visible.right, which is the whole visible area,
        // with 2 extra units at the bottom.
        _target = {-_visible.left, _visible.right, -_visible.top, _visible.bottom + 2.0f};
        _layout4x3 = false;
        // The skip text sits 10 left of the right edge and 40 above the bottom, truncated to whole
        // units.
        _skipX = float(int(_visible.right - 10.0f));
        _skipY = float(int(_visible.bottom - 40.0f));
    }
}

Movie::~Movie() = default;

std::string Movie::VideoNameFromPath(const std::string& path)
{
    std::vector<std::string> pieces;
    SplitStringAnyOf(path, pieces, "/\\");
    // The third piece is used whenever there are three or more pieces. So "a/b/c/d.ogv" gives "c"
    // and not the file. An empty path gives an empty name, and a name with no dot is kept whole.
    std::string file = pieces.size() >= 3 ? pieces[2] : (pieces.empty() ? std::string() : pieces.back());
    return file.substr(0, file.find('.'));
}

void Movie::CreatePlayer(bool main)
{
    // The player is built from the current _path and _loop, so SetPath sets _path before each
    // call.
    auto player = std::make_unique<VideoPlayer>(_path, _loop);
    if (main) {
        _mainPlayer = std::move(player);
    } else {
        // The second player is created with _advancesManager off.
        player->_advancesManager = false;
        _secondPlayer = std::move(player);
    }
    // _ended is cleared so that Playback can report the end of the new player once more.
    _ended = false;
}

// There are three cases. Repeat mode gets one main player on the path. A country video gets a
// paused second player on its own path and a main player on kStingPath. The trailer gets one main
// player whose length becomes _duration.
void Movie::SetPath(const std::string& path)
{
    _path = path;
    _videoName = VideoNameFromPath(path);
    if (!path.empty()) {
        if (_repeat) {
            CreatePlayer(true);
        } else if (_videoName != "Trailer") {
            // The second player must be created while _path still holds the country path, before
            // the path is overwritten with kStingPath.
            CreatePlayer(false);
            _secondPlayer->SetPaused(true, _videoName);
            // _savedPath keeps the country path so that Playback can put it back when the sting
            // hands over.
            _savedPath = path;
            _path = kStingPath;
            _subtitles.SetVideo(_videoName);
            CreatePlayer(true);
        }
    } else if (_repeat) {
        // In repeat mode a main player is created even when the path is empty.
        CreatePlayer(true);
    }
    if (_videoName == "Trailer") {
        CreatePlayer(true);
        // Playback posts Exit once _playbackTime reaches this duration.
        _duration = _mainPlayer->GetDuration();
    }
}

void Movie::PlayWithEffect(const std::string& data)
{
    // The data holds two flags, "animate;expand". Grow ends by sending "0;1", which restarts the
    // sting and then tells the map that the video has expanded.
    const std::vector<std::string> flags = SplitString(data, ';', true);
    if (flags.size() != 2) {
        LogError("Movie \"" + _name + "\": PlayWithEffect wants two flags, not \"" + data + "\"");
        return;
    }
    const bool a = ParseBool(flags[0]);
    const bool b = ParseBool(flags[1]);
    // Without a player, only the "0;1" notice below still runs.
    if (_mainPlayer || _secondPlayer) {
        _layout4x3 = !WindowIsBoxed();
        _coverAlpha = 255.0f;
        _effectPending = true;
        _animationTime = 0.0f;
        _subtitles.Reset();
        _animating = a;
        _expanding = b;
        // When not animating, the main player starts from its beginning and Playback takes over.
        // When expand is also off, the video and text start fully transparent.
        if (!a) {
            _skipPressed = false;
            _overlay = true;
            if (_mainPlayer) {
                _mainPlayer->Rewind();
                _mainPlayer->SetPaused(false, "Zastavka");
            }
            _playbackTime = 0.0f;
            _ended = false;
            _intro = true;
            if (!b) {
                _videoAlpha = 0.0f;
                _textAlpha = 0.0f;
            }
        } else if (b) {
            _videoAlpha = 0.0f;
            _textAlpha = 0.0f;
            _intro = true;
            StartButtonEffect();
            _buttonAlpha = 255.0f;
            if (_videoName != "Intro")
                GetMovieHost().FadeOutAllTracks(2.5f);
        } else {
            _textAlpha = 255.0f;
            _buttonAlpha = 0.0f;
        }
    }
    if (data == "0;1")
        SendToMap("videoExpanded");
}

// Starts playing at once with no animation. The rectangle jumps to the target, and the widget's
// rectangle is set to the 4:3 target {0, 800, 100, 554}, whose height is 554 - 100 = 454.
void Movie::Play()
{
    if (!_mainPlayer)
        return;
    _textAlpha = 0.0f;
    if (_videoName != "Intro")
        GetMovieHost().FadeOutAllTracks(2.5f);
    _coverAlpha = 255.0f;
    _current = _target;
    SetRect(0, 100, 800, 454);
    _intro = true;
    _effectPending = true;
    _skipPressed = false;
    _overlay = true;
    _mainPlayer->Rewind();
    _mainPlayer->SetPaused(false, _videoName);
    _ended = false;
}

// Starts the collapse. Update then runs Shrink, which moves _current from where it is back to
// _button. The widget's own rectangle shrinks to zero size at the target's corner.
void Movie::Minimize()
{
    SetRect(int(_target.x0), int(_target.y0), 0, 0);
    _animationTime = 0.0f;
    _coverAlpha = 0.0f;
    _textAlpha = 0.0f;
    _animating = true;
    _expanding = false;
    // The map gets "prepareMap" only for a newcomer, but it gets "videoCollapsed" every time.
    if (GetMovieHost().IsActivePlayerNewcomer())
        SendToMap("prepareMap");
    SendToMap("videoCollapsed");
    GetMovieHost().FadeInTrack("Menu", 1.0f, true);
}

void Movie::SendToMap(const std::string& message)
{
    if (Widget* map = FindWidget("Map", "Map"))
        map->AcceptMessage(Message(message));
}

void Movie::StartButtonEffect()
{
    // The effect goes 1 left of and 2 above the button rectangle's corner. If AddEffect returns
    // null, nothing is positioned.
    if (IEffect* effect = _movieEffects->AddEffect(_effect))
        effect->SetPosition(_button.x0 - 1.0f, _button.y0 - 2.0f);
}

void Movie::AcceptMessage(const Message& message)
{
    const std::string data = message.getData();
    if (message.is("Init")) {
        // The value starts as the message's integer parameter, and TryParseInt may replace it from
        // the data text.
        _duration = 100.0f;
        std::int32_t value = message.getIntegerParam();
        TryParseInt(data, value);
        _startParameter = value;
    } else if (message.is("SetPath")) {
        SetPath(data);
    } else if (message.is("SetButtonPosition")) {
        const std::vector<float> xy = ParseNumbers(data);
        if (xy.size() != 2) {
            LogError("Movie \"" + _name + "\": SetButtonPosition wants x;y, not \"" + data + "\"");
            return;
        }
        // The button rectangle is a 2x2 square offset by (14, 10) from the given point. For
        // example, "100;200" gives {114, 116, 210, 212}. Setting _current to it makes the next
        // Grow start from the button.
        _button = {xy[0] + 14.0f, xy[0] + 16.0f, xy[1] + 10.0f, xy[1] + 12.0f};
        _current = _button;
        // Without a button texture, the button picture has zero size.
        const IntRect size = _buttonTexture ? _buttonTexture->GetTextureRect() : IntRect(0, 0, 0, 0);
        _buttonPicture = {xy[0], xy[0] + float(size.w), xy[1], xy[1] + float(size.h)};
    } else if (message.is("SetPosition")) {
        const std::vector<float> n = ParseNumbers(data);
        if (n.size() == 2) {
            // Two numbers move the widget and keep its size, while four numbers set the whole
            // rectangle.
            _position = GamePoint(int(n[0]), int(n[1]));
            _rect.x = _position.x;
            _rect.y = _position.y;
        } else if (n.size() == 4) {
            SetRect(int(n[0]), int(n[1]), int(n[2]), int(n[3]));
        } else {
            LogError("Movie \"" + _name + "\": SetPosition wants x;y or x;y;w;h, not \"" + data + "\"");
        }
    } else if (message.is("PlayWithEffect")) {
        PlayWithEffect(data);
    } else if (message.is("Play")) {
        Play();
    } else if (message.is("Pause")) {
        if (_mainPlayer)
            _mainPlayer->SetPaused(true, _videoName);
    } else if (message.is("Continue")) {
        if (_mainPlayer)
            _mainPlayer->SetPaused(false, _videoName);
    } else if (message.is("Minimize")) {
        Minimize();
    } else if (message.is("calledByContinueButton")) {
        _calledByContinue = true;
    } else if (message.is("Clear")) {
        // With both players gone, Update only advances the music fader and Draw returns early.
        _mainPlayer.reset();
        _secondPlayer.reset();
    } else if (message.is("KeyPress")) {
        if (_videoName == "Trailer")
            g_MessageQueue.Post(Message("Exit"));
    }
}

// _layout4x3 records which layout was applied last. When the window changes between boxed and 4:3,
// _current snaps to the new target or to the button instead of going on from the old layout's
// coordinates. The trailer always uses the fixed 800x600 rectangle.
void Movie::ComputeLayout()
{
    RenderVisibleScreenRect(_visible);
    if (_videoName == "Trailer") {
        _target = {0.0f, 800.0f, 0.0f, 600.0f};
        _current = _target;
    } else if (WindowIsBoxed()) {
        _target = {-_visible.left, _visible.right, -_visible.top, _visible.bottom + 2.0f};
        if (_layout4x3)
            _current = _expanding ? _target : _button;
        _layout4x3 = false;
        _skipX = float(int(_visible.right - 10.0f));
        _skipY = float(int(_visible.bottom - 40.0f));
    } else {
        _target = {0.0f, 800.0f, 100.0f, 554.0f};
        if (!_layout4x3)
            _current = _expanding ? _target : _button;
        _layout4x3 = true;
        _skipX = 790.0f;
        _skipY = 550.0f;
    }
    // Outside an animation, the drawn rectangle always equals the target.
    if (!_animating)
        _current = _target;
}

void Movie::Update(float seconds)
{
    if (_mainPlayer || _secondPlayer) {
        // Repeat mode keeps the layout it received in the constructor.
        if (!_repeat)
            ComputeLayout();
        if (_animating) {
            const float dx = _button.x0 - _target.x0;
            // The gold frame's alpha follows how far the left edge has spread. In a 4:3 window
            // with the button at x0 114, a left edge at 114 gives 0 and a left edge at 0 gives
            // 255.
            _frameAlpha = std::clamp(255.0f * Share(dx - (_visible.left + _current.x0), dx), 0.0f, 255.0f);
            _animationTime += seconds;
            if (_expanding)
                Grow(seconds);
            else
                Shrink(seconds);
        } else {
            Playback(seconds);
        }
    }
    // The music fader advances every frame, even when there is no player.
    GetMovieHost().UpdateMusicFader(seconds);
}

// Grow works in two phases. First the left and right edges spread out until both reach the target
// exactly; they are clamped with max and min, so == holds. Then the top and bottom edges open. The
// main player keeps running during the animation.
void Movie::Grow(float dt)
{
    const Render::FloatRect& b = _button;
    const Render::FloatRect& t = _target;
    Render::FloatRect& c = _current;
    const float dx = b.x0 - t.x0;
    const float dy = t.y1 - b.y1;
    if (_mainPlayer)
        _mainPlayer->Update(dt);
    // The horizontal speed falls from 1.75 at the button to 1.25 at full width. For example, with
    // dx 114, speed 1.75 and dt 0.02, the left edge moves 3.99.
    _speed = 1.75f - 0.5f * Share(dx - (_visible.left + c.x0), dx);
    // The backdrop turns fully black after 0.5 s, while the button fades out at speed times 255
    // per second.
    _backdropAlpha = std::min(255.0f, 2.0f * 255.0f * _animationTime);
    _buttonAlpha = std::max(0.0f, 255.0f - _speed * 255.0f * _animationTime);
    c.x0 = std::max(t.x0, c.x0 - dt * _speed * dx);
    c.x1 = std::min(t.x1, c.x1 + dt * _speed * (t.x1 - b.x1));
    if (c.x0 == t.x0 && c.x1 == t.x1) {
        // The vertical speed rises from 0.5 at the button's height to 4.6 at full height. The
        // video fades in only while the speed is below 3.1, which is the first 63% or so of the
        // opening.
        _speed = 4.1f * Share(dy - c.y1 + b.y1, dy) + 0.5f;
        c.y0 = Approach(c.y0, t.y0, dt * _speed * (b.y0 - t.y0));
        c.y1 += dt * _speed * dy;
        if (_speed < 3.1f)
            _videoAlpha = std::min(255.0f, _videoAlpha + 3.0f * 255.0f * dt);
        c.y1 = std::min(c.y1, t.y1);
    }
    if (Equal(c, t)) {
        SetIntRect(*this, t);
        // The rectangle has arrived. Sending "0;1" restarts the main player without animation and
        // tells the map that the video has expanded.
        AcceptMessage(Message("PlayWithEffect", "0;1"));
        _finished = false;
    }
}

// Shrink reverses Grow. The top and bottom edges close first, and then the left and right edges
// move in to the button. The speeds change over the same range, from 4.6 at full size down to
// about 0.5 at the button.
void Movie::Shrink(float dt)
{
    const Render::FloatRect& b = _button;
    const Render::FloatRect& t = _target;
    Render::FloatRect& c = _current;
    const float dx = b.x0 - t.x0;
    const float dy = t.y1 - b.y1;
    // The text fades out in 1/6 s. Once it is gone the skip overlay is switched off. The subtitles
    // follow it through the fade override.
    _textAlpha -= 6.0f * 255.0f * dt;
    if (_textAlpha <= 0.0f) {
        _textAlpha = 0.0f;
        _overlay = false;
    }
    _subtitles._fade.Set(true, _textAlpha);
    _speed = 4.6f - 4.1f * Share(dy - c.y1 + b.y1, dy);
    _backdropAlpha = std::max(0.0f, 255.0f - 2.0f * 255.0f * _animationTime);
    c.y0 = Approach(c.y0, b.y0, dt * _speed * (b.y0 - t.y0));
    c.y1 = std::max(b.y1, c.y1 - dt * _speed * dy);
    if (c.y0 == b.y0 && c.y1 == b.y1) {
        _speed = 4.1f * Share(dx - (_visible.left + c.x0), dx) + 0.5f;
        // _effectPending lets the button effect start only once per collapse, as soon as the
        // horizontal speed drops below 2.4.
        if (_speed < 2.4f && _effectPending) {
            _effectPending = false;
            StartButtonEffect();
        }
        if (_speed < 1.4f)
            _buttonAlpha = std::min(255.0f, _buttonAlpha + 6.0f * 255.0f * dt);
        c.x0 = std::min(b.x0, c.x0 + dt * _speed * dx);
        c.x1 = std::max(b.x1, c.x1 - dt * _speed * (t.x1 - b.x1));
    }
    if (Equal(c, b)) {
        _coverAlpha = 0.0f;
        SetIntRect(*this, b);
        _animating = false;
        // _expanding goes back to true so that the next animation defaults to growing.
        _expanding = true;
        g_MessageQueue.Post(Message("VideoWidgetStopped", _name));
        // "StartMap" is posted for a newcomer, or once after the continue button, and that flag is
        // then cleared.
        if (GetMovieHost().IsActivePlayerNewcomer() || _calledByContinue) {
            g_MessageQueue.Post(Message("StartMap"));
            _calledByContinue = false;
        }
        _finished = false;
    }
}

// During Playback the video fades in over 2 s, and the skip text fades in over 1/6 s except for
// the trailer. The second player only advances once the sting phase is over.
void Movie::Playback(float dt)
{
    const bool trailer = _videoName == "Trailer";
    _videoAlpha = std::min(255.0f, _videoAlpha + 0.5f * 255.0f * dt);
    if (!trailer)
        _textAlpha = std::min(255.0f, _textAlpha + 6.0f * 255.0f * dt);
    if (_mainPlayer)
        _mainPlayer->Update(dt);
    if (_secondPlayer && !_intro)
        _secondPlayer->Update(dt);
    // Once the intro phase is over, the main player is paused after 2.5 s of playback. It is not
    // paused in repeat mode or after the finish.
    if (_playbackTime >= 2.5f && !_intro && !_finished && !_repeat && _mainPlayer)
        _mainPlayer->SetPaused(true, _videoName);

    // With the default _stingLength of 8, the handover happens after 5 s. Returning here skips the
    // rest of this frame.
    if (_playbackTime >= _stingLength - 3.0f && _intro && !_finished && !_repeat && !trailer) {
        // The country video takes over.
        _playbackTime = 0.0f;
        _videoAlpha = 0.0f;
        _intro = false;
        _path = _savedPath;
        // A replayed country video shows its subtitles again from their start.
        _subtitles.SetTime(0.0f);
        if (_secondPlayer) {
            _secondPlayer->Rewind();
            _secondPlayer->SetPaused(false, _videoName);
            _duration = _secondPlayer->GetDuration();
        }
        return;
    }
    if (!_finished) {
        // This runs only once per playback, when the duration is reached. It restarts the "Movie"
        // widget of the "zlastMultScene" layer with _startParameter. Until then the clock keeps
        // counting.
        if (_playbackTime >= _duration && !_repeat && !trailer) {
            _playbackTime = 0.0f;
            _finished = true;
            if (Widget* scene = FindWidget("zlastMultScene", "Movie")) {
                scene->AcceptMessage(Message("Reset"));
                scene->AcceptMessage(Message("Start", _startParameter));
            }
        } else {
            _playbackTime += dt;
        }
    }
    if (_repeat) {
        // Repeat mode adds 255 per second on top of the earlier 0.5 × 255, so the video is opaque
        // after 0.4 s. Once it is opaque, the host hides the loading picture.
        _videoAlpha += 255.0f * dt;
        if (_videoAlpha > 255.0f) {
            _videoAlpha = 255.0f;
            GetMovieHost().HideLoadingSplash();
        }
        return;
    }
    if (!_intro)
        _subtitles.Update(dt);
    // _ended is set with no second player or once it has finished, and it resets the animation
    // clock.
    if ((!_secondPlayer || _secondPlayer->IsFinished()) && !_ended) {
        _ended = true;
        _animationTime = 0.0f;
    }
    // The trailer exits when its clock passes the player's own duration.
    if (_playbackTime >= _duration && trailer)
        g_MessageQueue.Post(Message("Exit"));
}

void Movie::DrawPicture(RectangleTexture* texture, const Render::FloatRect& rect, float alpha)
{
    // A null texture draws nothing. Otherwise the texture is tinted white at the given alpha over
    // its full UV range.
    if (!texture)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    texture->Bind();
    device._vertexColor = White(alpha);
    device.DrawTextureRect(rect, {0.0f, 1.0f, 0.0f, 1.0f});
    device._vertexColor = 0xFFFFFFFF;
}

// Black over everything the window shows, from its left edge up to the back buffer's size.
void Movie::DrawCovers()
{
    const Render::RenderDevice& device = Render::g_RenderDevice;
    const float width = float(device._presentParams.BackBufferWidth);
    const float height = float(device._presentParams.BackBufferHeight);
    // During an animation the backdrop alpha is used. Repeat mode and the trailer tie the black to
    // the video's fade-in, and everything else uses the cover alpha.
    const float alpha = _animating ? _backdropAlpha : ((_repeat || _videoName == "Trailer") ? _videoAlpha : _coverAlpha);
    Fill({-_visible.left, -_visible.left + width, 0.0f, height}, WithAlpha(0, alpha));
    // The side art gets the complement, so a fully opaque cover of 255 hides it completely.
    if (_animating || !(_repeat || _videoName == "Trailer"))
        GetMovieHost().SetSideArtAlpha(255.0f - alpha);
}

void Movie::Draw()
{
    if (!_mainPlayer && !_secondPlayer)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const Render::FloatRect& c = _current;
    // r is the drawn rectangle inset by 1 at the top and bottom.
    const Render::FloatRect r{c.x0, c.x1, c.y0 + 1.0f, c.y1 - 1.0f};
    RectangleTexture* mainTexture = _mainPlayer ? _mainPlayer->GetTexture() : nullptr;

    // While animating, the layers are drawn in order: the button picture, the black covers, the
    // coloured panel, 2-unit gold strips inside the top and bottom edges, and the button effects.
    // On top comes the main video, but only while growing.
    if (_animating) {
        DrawPicture(_buttonTexture, _buttonPicture, _buttonAlpha);
        DrawCovers();
        Fill(r, kAzure);
        Fill({c.x0, c.x1, c.y1 - 2.0f, c.y1}, Gold(_frameAlpha));
        Fill({c.x0, c.x1, c.y0, c.y0 + 2.0f}, Gold(_frameAlpha));
        _movieEffects->DrawAll();
        if (_expanding)
            DrawPicture(mainTexture, r, _videoAlpha);
    } else {
        DrawCovers();
        if (!_repeat && _videoName != "Trailer") {
            // Outside an animation, the gold strips lie just outside the top and bottom edges, and
            // they fade with the cover.
            Fill({c.x0, c.x1, c.y1, c.y1 + 2.0f}, Gold(_coverAlpha));
            Fill({c.x0, c.x1, c.y0 - 2.0f, c.y0}, Gold(_coverAlpha));
        }
        // After the sting, the main texture is drawn opaque underneath while the second player's
        // picture fades in over it.
        if (!_intro && _secondPlayer) {
            DrawPicture(mainTexture, r, 255.0f);
            DrawPicture(_secondPlayer->GetTexture(), r, _videoAlpha);
        } else if (!_intro || !mainTexture) {
            DrawPicture(mainTexture, r, _videoAlpha);
        } else if (!_repeat) {
            DrawPicture(mainTexture, r, _videoAlpha);
        } else {
            // Repeat mode fills the visible screen, centred, keeping the picture's aspect.
            const float w = float(mainTexture->GetWidth());
            const float h = float(mainTexture->GetHeight());
            const float visibleWidth = _visible.left + _visible.right;
            const float visibleHeight = _visible.top + _visible.bottom;
            // The scale covers the visible area by height, or by width if the height scale leaves
            // it too narrow. For example, a 640x480 texture in a 1066x600 area first gets 1.25,
            // which makes it 800 wide. Since 800 < 1066, the scale becomes 1066/640. The picture
            // is then drawn around the virtual screen's centre (400, 300).
            float s = Share(visibleHeight, h);
            if (w * s < visibleWidth)
                s = Share(visibleWidth, w);
            const float x = float(int(-w * s / 2.0f));
            const float y = float(int(-h * s / 2.0f));
            const float centre[3] = {400.0f, 300.0f, 0.0f};
            device.PushMatrix();
            device.Translate(centre);
            DrawPicture(mainTexture, {x, x + float(int(w * s)), y, y + float(int(h * s))}, _videoAlpha);
            device.PopMatrix();
        }
    }

    if (_overlay && !_repeat) {
        // Unless the mouse is over it, the skip text is 50 dimmer, and below 50 it disappears. For
        // example, 255 becomes 205.
        const float alpha = _skipHovered ? _textAlpha : (_textAlpha < 50.0f ? 0.0f : _textAlpha - 50.0f);
        device.SetFont(kSkipFont);
        device._vertexColor = White(alpha);
        device.DrawText(int(_skipX), int(_skipY), GetTextResource(kSkipText), 1.0f, 1, false);
        device._vertexColor = 0xFFFFFFFF;
        if (!_intro)
            _subtitles.Draw();
    }
}

void Movie::MouseMove(const GamePoint& point)
{
    const float width = float(Render::g_RenderDevice.GetTextWidth(GetTextResource(kSkipText), kSkipFont));
    const float x = float(point.x);
    const float y = float(point.y);
    // The hit box is the width of the skip text to the left of _skipX, from 10 to 25 below _skipY.
    // For example, with the text at (790, 550) and 60 wide, it covers x 730 to 790 and y 560 to
    // 575.
    _skipHovered = x >= _skipX - width && x <= _skipX && y >= _skipY + 10.0f && y <= _skipY + 25.0f;
}

void Movie::MouseUp(const GamePoint&)
{
    // The skip is sent at most once per play, because Play and PlayWithEffect clear _skipPressed.
    // It is never sent in repeat mode or after the finish.
    if (_skipHovered && !_skipPressed && !_repeat && !_finished) {
        g_MessageQueue.Post(Message("skip", _name));
        _skipPressed = true;
        GetMovieHost().PlaySample("movieMinimize");
    }
    // For the trailer, any click puts Exit at the front of the queue.
    if (_videoName == "Trailer")
        g_MessageQueue.PostFront(Message("Exit"));
}
