/*
 * Lays text resources out as pages of single letters and logos that fade in with random delays,
 * settle upright and glow, for four page sets: story, credits, congratulation and bonus
 * congratulation. Select points _activePages and _activeTexts at one pair of parallel vectors, and
 * every other method works on that pair, so a set must be selected before "Reset" or "SetPage"
 * lays its pages out. LayoutPage arms _countdown. Update runs it down and, past the page's
 * threshold, calls MouseUp as a click would. MouseDown and _swallowRelease let a click finish a
 * page without also leaving it.
 */
#include "screens/MyHistory.h"

#include "foundation/Random.h"
#include "foundation/TextEncoding.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "gui/TextBlock.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "sound/SoundSystemImpl.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

constexpr float kPi = 3.14159265f;
const char* const kFont = "Kabel26";

int RandomBelow(int m)
{
    // Scales GameRand() by 1/32767 and truncates; the 0.001 makes a draw of 32767 give m - 1, not
    // m. With m = 100, a draw of 16383 gives 49.
    return int(float(GameRand()) / 32767.0f * (float(m) - 0.001f));
}

// The texts "<prefix>1", "<prefix>2", ... up to the first one missing.
std::vector<const FormattedText*> NumberedTexts(const std::string& prefix, bool substitute)
{
    std::vector<const FormattedText*> texts;
    // The first gap ends the list: with Credits1, Credits2 and Credits4 present, only the first
    // two are returned.
    for (int i = 1;; ++i) {
        FormattedText* text = FindFormattedText(prefix + std::to_string(i));
        if (!text)
            return texts;
        if (substitute)
            text->SubstituteVariables();
        texts.push_back(text);
    }
}

void SetColour(const Color& colour, int alpha)
{
    Color c = colour;
    c.a = std::uint8_t(std::clamp(alpha, 0, 255));
    GUI::SetDrawColor(c);
}

// A text line whose whole text equals line is drawn as this texture instead of letters; originX
// and originY become the page's position.
struct LogoLine {
    const char* line;
    const char* texture;
    float x, y;
    float originX, originY;
};
constexpr LogoLine kLogos[] = {
    {"TamberloLogo", "#CreditsTamberlo", -30.0f, 50.0f, 400.0f, 300.0f},
    {"AudioLogo", "#AudioLogo", 100.0f, -150.0f, 350.0f, 450.0f},
    {"GameLogo", "#GameLogo", 0.0f, 0.0f, 400.0f, 300.0f},
};

} // namespace

MyHistory::MyHistory(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    _mask = GUI::GetSharedWidgetTexture(name, "#CreditsMask");

    // The story always has three pages; a missing text is an empty page.
    for (int i = 1; i <= 3; ++i) {
        const FormattedText* text = FindFormattedText("History" + std::to_string(i));
        if (!text)
            LogError("MyHistory \"" + name + "\": no text \"History" + std::to_string(i) + "\"; the page stays empty");
        _storyTexts.push_back(text);
        StoryPage page;
        page.x = 400.0f;
        // Page 1 sits lower, and its threshold of -1 makes it move on 3 s after its countdown
        // ends; pages 2 and 3 wait 12 s (see Update).
        page.y = i == 1 ? 450.0f : 300.0f;
        page.threshold = i == 1 ? -1.0f : -10.0f;
        page.track = "Greeting" + std::to_string(i - 1);
        _storyPages.push_back(page);
    }
    _creditsTexts = NumberedTexts("Credits", false);
    for (std::size_t i = 0; i < _creditsTexts.size(); ++i) {
        StoryPage page;
        page.threshold = -2.0f;
        _creditsPages.push_back(page);
    }
    _congratulationTexts = NumberedTexts(g_GameInfo.getCE() ? "CollectorsCongratulation" : "Congratulation", false);
    _congratulationPages.resize(_congratulationTexts.size());

    // Runs before the bonus texts are read, so "PlayerName" already holds the current player when
    // SubstituteVariables is called on them.
    NameThePlayer();

    _bonusTexts = NumberedTexts("BonusLevelsCongratulation", true);
    for (std::size_t i = 0; i < _bonusTexts.size(); ++i) {
        StoryPage page;
        page.y = 470.0f;
        _bonusPages.push_back(page);
    }

    // Selecting first matters: LayoutPage reads _mode and _current, and story page 0 gets a
    // countdown one second shorter. A missing "History1" gives an empty page.
    AcceptMessage(Message("SetHistory"));
    LayoutPage(_storyPages[0], _storyTexts[0]);
}

void MyHistory::NameThePlayer()
{
    g_TextVariables["PlayerName"] = g_GameInfo.NoPlayers() ? std::string() : g_GameInfo.getName();
    UpdateTextVariables();
}

void MyHistory::Select(std::vector<StoryPage>& pages, std::vector<const FormattedText*>& texts, int mode)
{
    // Only pointers to member vectors are kept; nothing is laid out and _current is left as it
    // was.
    _activePages = &pages;
    _activeTexts = &texts;
    _mode = mode;
}

void MyHistory::AcceptMessage(const Message& message)
{
    if (message.is("SetHistory")) {
        Select(_storyPages, _storyTexts, StoryMode);
    } else if (message.is("SetCongratulation")) {
        Select(_congratulationPages, _congratulationTexts, CongratulationMode);
    } else if (message.is("SetBonusLevelsCongratulation")) {
        Select(_bonusPages, _bonusTexts, CongratulationMode);
    } else if (message.is("SetCredits")) {
        Select(_creditsPages, _creditsTexts, CreditsMode);
    } else if (message.is("Reset")) {
        // The book is built with the layers, before a player may have been chosen or made: the pages
        // greet whoever plays now.
        NameThePlayer();
        _swallowRelease = false;
        _current = 0;
        // Relies on each page vector and its text vector having the same length. Pages are marked
        // hidden without new speeds, so letters still at negative progress stay invisible until a
        // "SetPage" lays one out; _countdown keeps the last page's value.
        for (std::size_t i = 0; i < _activePages->size(); ++i) {
            LayoutPage((*_activePages)[i], (*_activeTexts)[i]);
            (*_activePages)[i].hidden = true;
        }
    } else if (message.is("SetPage")) {
        _swallowRelease = false;
        if (HasPage(_current)) {
            StoryPage& page = (*_activePages)[std::size_t(_current)];
            HidePage(page);
            if (!page.track.empty())
                g_SoundSystem.FadeOutTrack(page.track, 1.0f);
        }
        const int n = message.getIntegerParam();
        _current = n;
        if (HasPage(n)) {
            StoryPage& page = (*_activePages)[std::size_t(n)];
            LayoutPage(page, (*_activeTexts)[std::size_t(n)]);
            if (!page.track.empty())
                g_SoundSystem.DelayPlayTrack(page.track, 2.0f, 0.0f, false);
        } else {
            // Past the last page (or before the first): back to page 0, nothing laid out.
            _current = 0;
        }
    } else if (message.is("Finish")) {
        // Visible pages freeze where they are (UpdatePage skips them) and the countdown stops;
        // hidden pages keep fading out.
        _finished = true;
    } else if (message.is("Show")) {
        _swallowRelease = false;
        _finished = message.getIntegerParam() == 0;
        if (_finished)
            for (StoryPage& page : *_activePages)
                HidePage(page);
    }
}

void MyHistory::LayoutPage(StoryPage& page, const FormattedText* text)
{
    page.zoom = 0.8f;
    page.hidden = false;
    page.items.clear();
    const int width = text ? text->GetWidth() : 0;
    const int height = text ? text->GetHeight() : 0;
    int c = 0;
    if (_mode == CreditsMode) {
        // Credits pages get a random spot: for width 300, RandomBelow(400) gives x from 200 to
        // 599; for height 100, y runs from 150 to 549, and lines stack upward from it.
        page.x = float(RandomBelow(700 - 2 * (width / 2)) + width / 2 + 50);
        page.y = float((height + 50) + RandomBelow(550 - (height + 50)));
    } else {
        c = height / 2;
    }
    float a = 0.0f;
    if (text) {
        const std::vector<TextLine>& lines = text->GetLines();
        for (const TextLine& line : lines) {
            const LogoLine* logo = nullptr;
            for (const LogoLine& candidate : kLogos)
                if (line._text == candidate.line)
                    logo = &candidate;
            // A logo adds one texture item, delays everything after it by a further second, moves
            // the page to the logo's origin with threshold -2 and restarts the cursor at 50 minus
            // half the logo's height.
            if (logo) {
                StoryItem item;
                item.isLogo = true;
                item.texture = GUI::GetSharedWidgetTexture(_name, logo->texture);
                item.x = logo->x;
                item.y = logo->y;
                item.speed = RandomFloat(0.35f, 1.0f);
                item.progress = a - 0.25f;
                a -= 1.0f;
                page.x = logo->originX;
                page.y = logo->originY;
                page.threshold = -2.0f;
                c = 50 - (item.texture ? item.texture->GetHeight() : 0) / 2;
                page.items.push_back(item);
                continue;
            }
            c -= int(lines.front()._scale * float(line._lineHeight));
            const std::string& s = line._text;
            const int lineWidth = g_RenderDevice.GetTextWidth(s, kFont);
            for (std::size_t i = 0; i < s.size();) {
                // One item per UTF-8 character; the length is at least 1 and clipped to the bytes
                // left, so a bad or cut-off sequence still advances.
                const std::size_t length = std::min(std::max<std::size_t>(1, Utf8SequenceLength(static_cast<unsigned char>(s[i]))), s.size() - i);
                const std::string character = s.substr(i, length);
                if (character != " ") {
                    StoryItem item;
                    item.text = character;
                    const int before = g_RenderDevice.GetTextWidth(s.substr(0, i), kFont);
                    const int own = g_RenderDevice.GetTextWidth(character, kFont);
                    item.x = float(before - lineWidth / 2 + own / 2);
                    item.y = float(c);
                    // Negative progress is a delay in seconds: a random one between 0.3 and 3,
                    // plus a, which falls by 0.04 per letter.
                    item.progress = RandomFloat(-0.3f, -3.0f) + a;
                    a -= 0.04f;
                    item.speed = RandomFloat(0.35f, 1.0f);
                    item.angle = RandomFloat(-10.0f, 10.0f);
                    item.shine = 1.0f;
                    item.colour = line._color;
                    page.items.push_back(item);
                }
                i += length;
            }
        }
    }
    // Matches the stagger: 0.04 s per item plus 3 s, so 50 items give 5 s, or 4 s on story page 0.
    _countdown = 0.04f * float(page.items.size()) + 3.0f;
    if (_mode == StoryMode && _current == 0)
        _countdown -= 1.0f;
}

void MyHistory::HidePage(StoryPage& page)
{
    page.hidden = true;
    for (StoryItem& item : page.items)
        item.speed = RandomFloat(0.35f, 1.0f);
}

void MyHistory::UpdatePage(StoryPage& page, float dt)
{
    if (!page.hidden && _finished)
        return;
    page.zoom = std::min(page.zoom + 0.018f * dt, 1.2f);
    for (StoryItem& item : page.items) {
        if (page.hidden) {
            item.progress -= item.progress > 1.0f ? dt : dt * item.speed;
        } else if (item.progress < 0.0f) {
            item.progress += dt;
        } else {
            item.progress += dt * item.speed;
            if (item.progress >= 1.0f) {
                item.progress = 1.0f;
                // On arrival, shine starts at 1 and is at once replaced by a wait of -25 to -5.
                // That wait counts up in seconds, then 0 to 1 runs at the letter's speed while
                // DrawPage glows, and it repeats; -10 means a shine 10 s later.
                item.shine += item.shine < 0.0f ? dt : dt * item.speed;
                if (item.shine >= 1.0f)
                    item.shine = RandomFloat(-25.0f, -5.0f);
            }
        }
    }
}

bool MyHistory::MouseDown(const GamePoint& /*point*/)
{
    if (_mode == CreditsMode) {
        g_MessageQueue.Post(Message("ExitCredits"));
        return false;
    }
    if (!HasPage(_current))
        return false;
    StoryPage& page = (*_activePages)[std::size_t(_current)];
    // Completes every item and zeroes the countdown; the matching release is swallowed, since with
    // _countdown at 0 MouseUp would otherwise leave the page at once.
    if (_countdown > 0.0f && !page.hidden) {
        _swallowRelease = true;
        for (StoryItem& item : page.items)
            item.progress = 1.0f;
        _countdown = 0.0f;
    }
    return false;
}

void MyHistory::MouseUp(const GamePoint& /*point*/)
{
    if (_swallowRelease) {
        _swallowRelease = false;
        return;
    }
    if (_countdown > 0.0f)
        return;
    if (_mode == StoryMode) {
        // A countdown of 10000 keeps further clicks and the automatic advance in Update from
        // posting "Next" again until the next layout.
        if (_current == 0)
            _countdown = 10000.0f;
        g_MessageQueue.Post(Message("Next", "press"));
    } else if (_mode == CongratulationMode) {
        g_MessageQueue.Post(Message("Next", "press"));
    } else {
        const int next = _current + 1 < int(_activePages->size()) ? _current + 1 : 0;
        AcceptMessage(Message("SetPage", next));
    }
}

void MyHistory::Update(float dt)
{
    _time += dt;
    // Every active page is updated, so a page left by "SetPage" finishes fading out.
    for (StoryPage& page : *_activePages)
        UpdatePage(page, dt);
    if (_finished || !HasPage(_current))
        return;
    _countdown -= dt;
    // Advances once the countdown reaches threshold - 2, for example 12 s after appearing with
    // threshold -10; the swallow is cleared so this call is not eaten.
    if ((*_activePages)[std::size_t(_current)].threshold >= _countdown + 2.0f) {
        _swallowRelease = false;
        MouseUp(GamePoint{0, 0});
    }
}

void MyHistory::DrawCreditsMask()
{
    if (!_mask)
        return;
    const float t = _time;
    // The amplitudes sum to 0.2, so h stays within 1.6 to 2.4 and l within about 819 to 1228; at t
    // = 0 h is 2 and l is 1024.
    const float h = 2.0f * (1.0f + 0.1f * std::sin(t) + 0.05f * std::sin(3.0f * t) + 0.03f * std::sin(7.0f * t) +
                            0.02f * std::sin(9.0f * t));
    const int l = int(h * 512.0f);
    _mask->Bind();
    g_RenderDevice.DrawTexture(800 - l, 0, l, l, 0.0f, 1.0f, 0.0f, 1.0f);
    GUI::DrawPlainRect(0.0f, 0.0f, float(800 - l), 600.0f, Color(0, 0, 0, 255));
    GUI::DrawPlainRect(float(800 - l), float(l), float(l), float(600 - l), Color(0, 0, 0, 255));
    GUI::ResetDrawColor();
}

void MyHistory::DrawGlow(const StoryItem& item, std::size_t index, float p, float g, float d) const
{
    g_RenderDevice.SetFontAlpha(kFont);
    GUI::SetAdditiveBlending(true);
    // Copies and alpha scale with g: g = 1 gives 10 copies with alpha 18 falling to 2, and g below
    // 0.1 gives none.
    const int K = int(g * 10.0f), A = int(g * 18.0f);
    const float fi = float(index);
    for (int j = 0; j < K; ++j) {
        const float t = float(j) * g / float(K);
        g_RenderDevice.PushMatrix();
        // Each copy moves along the letter's offset from the page origin, divided by d; time,
        // index and progress make the direction wobble per letter.
        GUI::TranslateBy((item.x / d) * t * std::sin(fi + _time + 1.3f * p),
                         (item.y / d) * t * std::cos(_time - fi + 1.5f * p));
        g_RenderDevice.ScaleUniform(1.1f + 0.9f * float(j) / 10.0f);
        SetColour(item.colour, A - int(float(j) / float(K) * float(A)));
        g_RenderDevice.DrawText(0, 0, item.text, 1.0f, 2, true);
        g_RenderDevice.PopMatrix();
    }
    GUI::SetAdditiveBlending(false);
    g_RenderDevice.SetFont(kFont);
}

void MyHistory::DrawPage(const StoryPage& page)
{
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    g_RenderDevice.SetFont(kFont);
    g_RenderDevice.PushMatrix();
    GUI::TranslateBy(page.x, page.y);
    g_RenderDevice.ScaleUniform(page.zoom);
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const StoryItem& item = page.items[i];
        const float p = item.progress;
        int alpha = 0;
        float scale = 1.0f, angle = 0.0f, g = 0.0f;
        // At progress 1 or more the letter is opaque. Between 0 and 1, the eased s takes the scale
        // from 1.25 to 1 and the tilt to 0. Alpha stays 0 for the first half, then rises (0.75
        // gives 127). The glow sin(p·pi) peaks at 0.5, while the letter is still unseen.
        if (p >= 1.0f) {
            alpha = 255;
        } else if (p > 0.0f) {
            const float s = 1.0f - std::cos(p * kPi / 2.0f);
            alpha = p < 0.5f ? 0 : int((p - 0.5f) * 2.0f * 255.0f);
            scale = 1.25f - 0.25f * s;
            angle = item.angle * (1.0f - s);
            g = std::sin(p * kPi);
        }
        float d = 5.0f;
        // A shining letter glows by sin(shine·pi), capped at 1, and divisor 3 instead of 5 spreads
        // its copies wider.
        if (alpha == 255 && item.shine > 0.0f) {
            g = std::min(g + std::sin(item.shine * kPi), 1.0f);
            d = 3.0f;
        }
        SetColour(item.colour, alpha);
        g_RenderDevice.PushMatrix();
        GUI::TranslateBy(item.x, item.y);
        g_RenderDevice.Rotate(zAxis, angle);
        if (item.isLogo) {
            if (item.texture) {
                const int w = item.texture->GetWidth(), h = item.texture->GetHeight();
                item.texture->Bind();
                g_RenderDevice.DrawTexture(-w / 2, -h / 2, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
            }
            g_RenderDevice.SetFont(kFont);
        } else {
            g_RenderDevice.ScaleUniform(scale);
            g_RenderDevice.DrawText(0, 0, item.text, 1.0f, 2, true);
            // The glow copies fan out in the letter's own frame, so they turn and shrink with it.
            if (g > 0.0f)
                DrawGlow(item, i, p, g, d);
        }
        g_RenderDevice.PopMatrix();
    }
    g_RenderDevice.PopMatrix();
    GUI::ResetDrawColor();
}

void MyHistory::Draw()
{
    if (_mode == CreditsMode)
        DrawCreditsMask();
    for (const StoryPage& page : *_activePages)
        DrawPage(page);
    // The hint appears once the page has finished appearing, never in the credits.
    if (_mode != CreditsMode && _countdown < 0.0f) {
        g_RenderDevice._vertexColor = 0xC0FFFFFF;
        g_RenderDevice.SetFont(kFont);
        // Centred on x 400 in the scaled space: half the text width to the left.
        const std::string hint = GetTextResource("ClickToContinue");
        g_RenderDevice.PushMatrix();
        GUI::TranslateBy(400.0f, 25.0f);
        g_RenderDevice.ScaleUniform(0.7f);
        g_RenderDevice.DrawText(-g_RenderDevice.GetTextWidth(hint, kFont) / 2, 0, hint, 1.0f, 0, false);
        g_RenderDevice.PopMatrix();
        GUI::ResetDrawColor();
    }
}
