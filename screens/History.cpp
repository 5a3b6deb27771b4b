/*
 * Runs the story pages in two widgets that share one controller and a few globals. History lays
 * out three flying-letter pages from HistoryTextEffects.xml and creates the HistoryController,
 * which it publishes in g_StoryController. CompleteScreen loads three burning-text pages from
 * EndTextEffects.xml and publishes itself in g_CompleteScreen. Each "Show" message sets
 * g_StoryPagesShown and chooses the screen that the controller's Update advances, and the
 * controller also keeps the hint's pulse and the completion light moving. A click finishes a page
 * that is still appearing; a second click posts "Next"/"press".
 */
#include "screens/History.h"

#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "foundation/RandomColor.h"
#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

using Render::g_RenderDevice;

// Set by the last "Show" message; while it is false, pages are neither drawn, clicked nor
// advanced.
bool g_StoryPagesShown = false;
// True after History's "Show", false after CompleteScreen's; the controller advances only the
// chosen screen.
bool g_StoryHistoryMode = true;
HistoryController* g_StoryController = nullptr;
CompleteScreen* g_CompleteScreen = nullptr;

namespace {

// Calls the page loader with each of the first three "Text" elements of the file's root.
template <class LoadPage>
void LoadPages(const std::string& widget, const std::string& file, LoadPage loadPage)
{
    TiXmlDocument document;
    // On failure the pages keep their default, empty state.
    if (!LoadXmlFile(document, file) || !document.RootElement()) {
        LogError(widget + ": the page file " + file + " cannot be read; its pages stay empty");
        return;
    }
    int page = 0;
    // At most three pages are read; further Text elements are ignored, and fewer than three are
    // logged.
    for (const TiXmlElement* text = document.RootElement()->FirstChildElement("Text"); text && page < 3;
         text = text->NextSiblingElement("Text"))
        loadPage(page++, *text);
    if (page < 3)
        LogError(widget + ": the page file " + file + " has " + std::to_string(page) + " of 3 pages");
}

// The hint under a shown page: plain, then an additive copy that pulses with the story controller.
void DrawHint(const std::string& plainFont, const std::string& glowFont, float scale)
{
    const std::string text = GetTextResource("ClickToContinue");
    g_RenderDevice.SetFont(plainFont);
    GUI::ResetDrawColor();
    g_RenderDevice.DrawText(400, 50, text, scale, 2, false);
    // Without a controller there is no pulse, so only the plain copy of the hint is drawn.
    if (g_StoryController) {
        GUI::SetAdditiveBlending(true);
        // The pulse value (0..255) becomes the alpha byte of a white vertex colour.
        g_RenderDevice._vertexColor = D3DCOLOR(g_StoryController->PulseAlpha()) << 24 | 0x00FFFFFF;
        g_RenderDevice.SetFont(glowFont);
        g_RenderDevice.DrawText(400, 50, text, scale, 2, false);
        GUI::SetAdditiveBlending(false);
    }
    GUI::ResetDrawColor();
}

} // namespace

History::History(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    // LoadPages passes only indices 0..2, which matches the three pages.
    LoadPages(name, "HistoryTextEffects.xml", [this](int page, const TiXmlElement& text) { _pages[std::size_t(page)].Load(text); });
    // Each new History replaces the global; the controller's destructor clears the global only if
    // it still points to that controller.
    g_StoryController = new HistoryController(this);
    AddController(g_StoryController);
}

// The controller watches this widget and goes with it.
History::~History() = default;

void History::AcceptMessage(const Message& message)
{
    if (message.is("SetPage")) {
        const int page = message.getIntegerParam();
        // Pages the file does not have are refused: there are only three.
        if (!IsPage(page)) {
            LogError("History \"" + _name + "\": no page " + std::to_string(page));
            return;
        }
        // A page that has fully appeared starts hiding and stays drawn until the hide ends; a page
        // still appearing is simply dropped.
        if (IsPage(_current) && _pages[std::size_t(_current)].IsAppeared())
            _pages[std::size_t(_current)].StartHide();
        // Switching from page 0 (appeared) to 1 sets previous 0 and current 1, so page 0 fades out
        // behind page 1 as it flies in.
        _previous = _current;
        _current = page;
        _pages[std::size_t(page)].Reset();
    } else if (message.is("ResetPage")) {
        // Restarts the current page's appearance from the centre.
        _pages[std::size_t(_current)].Reset();
    } else if (message.is("Show")) {
        g_StoryHistoryMode = true;
        // A parameter greater than 0 shows the pages, and anything else hides them.
        g_StoryPagesShown = message.getIntegerParam() > 0;
    }
}

void History::MouseUp(const GamePoint& /*point*/)
{
    if (!g_StoryPagesShown)
        return;
    HistoryText& page = _pages[std::size_t(_current)];
    // The first click on a page that is still appearing finishes it; the next click posts "Next"
    // for the layer's script.
    if (page.IsAppeared())
        g_MessageQueue.Post(Message("Next", "press"));
    else
        page.FinishAppear();
}

void History::AdvancePages(float dt)
{
    // The previous page is updated only while it is still hiding and differs from the current
    // page, so a SetPage to the same page does not update it twice.
    if (IsPage(_previous) && _previous != _current && _pages[std::size_t(_previous)].IsHiding())
        _pages[std::size_t(_previous)].Update(dt);
    _pages[std::size_t(_current)].Update(dt);
}

void History::Draw()
{
    SetRect(400, 450, _size.x, _size.y);
    if (!g_StoryPagesShown)
        return;
    if (IsPage(_previous) && _previous != _current && _pages[std::size_t(_previous)].IsHiding())
        _pages[std::size_t(_previous)].Draw(400, 300);
    _pages[std::size_t(_current)].Draw(400, 300);
    if (_pages[std::size_t(_current)].IsAppeared())
        DrawHint("Kabel26", "Kabel26", 0.7f);
}

CompleteScreen::CompleteScreen(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    // Makes this the screen the controller advances while completion mode is on; the destructor
    // clears it only if it is still this screen.
    g_CompleteScreen = this;
    LoadPages(name, "EndTextEffects.xml", [this](int page, const TiXmlElement& text) {
        TextWithEffects& effects = _pages[std::size_t(page)];
        effects.Load(text);
        effects.SetOwner(_effects);
        effects.Reset();
    });
}

CompleteScreen::~CompleteScreen()
{
    if (g_CompleteScreen == this)
        g_CompleteScreen = nullptr;
}

void CompleteScreen::AcceptMessage(const Message& message)
{
    if (message.is("SetPage")) {
        const int page = message.getIntegerParam();
        // An index outside 0..2 is logged and refused, and the page stays as it was.
        if (page < 0 || page >= kPageCount) {
            LogError("CompleteScreen \"" + _name + "\": no page " + std::to_string(page));
            return;
        }
        // The leaving page's effects are killed before the switch, so they don't keep running
        // behind the new page.
        CurrentPage().KillEffects();
        _current = page;
        CurrentPage().Reset();
    } else if (message.is("Finish")) {
        CurrentPage().KillEffects();
    } else if (message.is("Show")) {
        g_StoryHistoryMode = false;
        g_StoryPagesShown = message.getIntegerParam() > 0;
    }
}

void CompleteScreen::MouseUp(const GamePoint& /*point*/)
{
    if (!g_StoryPagesShown)
        return;
    // The same two-click rule as History, using the burning text's `_allShown` flag.
    if (CurrentPage()._allShown)
        g_MessageQueue.Post(Message("Next", "press"));
    else
        CurrentPage().Finish();
}

void CompleteScreen::Draw()
{
    // The light needs the story controller's animation and a picture of its own to carry.
    RectangleTexture* light = g_ResourceManager._textures.Get("#CompleteLight");
    // The light is drawn before the "shown" check, so it appears whenever a story controller and
    // the texture exist, even while the pages are hidden.
    if (g_StoryController && light) {
        light->Bind();
        GUI::SetAdditiveBlending(true);
        Color colour = g_StoryController->LightColour();
        // The controller's alpha is a float, so it is clamped to a byte here.
        colour.a = std::uint8_t(std::clamp(int(g_StoryController->LightAlpha()), 0, 255));
        GUI::SetDrawColor(colour);
        // The mirrored quad from x 392 back to -120, as a plain quad with its texture turned round.
        g_RenderDevice.DrawTexture(392 - 512, 0, 512, 1024, 1.0f, 0.0f, 0.0f, 1.0f);
        GUI::ResetDrawColor();
        GUI::SetAdditiveBlending(false);
    }
    SetRect(400, 350, _size.x, _size.y);
    if (!g_StoryPagesShown)
        return;
    CurrentPage().Draw(400, 350);
    if (CurrentPage()._allShown)
        DrawHint("TitleLight", "Europe18", 1.0f);
}

HistoryController::HistoryController(History* owner) : _owner(owner)
{
    // The first pulse of the light starts from random values; later periods use the wider ranges
    // in Update.
    Watch(owner);
    _lightFrom = RandomFloat(100.0f, 255.0f);
    _lightTo = RandomFloat(100.0f, 255.0f);
    _lightPeriod = RandomFloat(0.2f, 1.0f);
    RandomColorBetween(_lightColourFrom, Color(100, 100, 100, 255), Color(255, 255, 255, 255));
    RandomColorBetween(_lightColourTo, Color(100, 100, 100, 255), Color(255, 255, 255, 255));
    _lightColour = _lightColourFrom;
    _lightAlpha = _lightFrom;
}

HistoryController::~HistoryController()
{
    if (g_StoryController == this)
        g_StoryController = nullptr;
}

int HistoryController::PulseAlpha() const
{
    const float p = _progress;
    // A triangle wave over `_progress`: 0.25 gives 127, 0.5 gives 255 and 0.75 gives 128.
    return p <= 0.5f ? int(2.0f * p * 255.0f) : 255 - int(2.0f * (p - 0.5f) * 255.0f);
}

void HistoryController::Update(float dt)
{
    // Nothing moves while the pages are hidden, including the light and the hint's pulse.
    if (IsOrphaned() || !g_StoryPagesShown)
        return;
    if (g_StoryHistoryMode)
        _owner->AdvancePages(dt);
    // The completion screen may not exist (null), so it is checked before use.
    if (g_CompleteScreen && !g_StoryHistoryMode)
        g_CompleteScreen->CurrentPage().Update(dt);

    _lightTime += dt;
    // When a period ends, the leftover time is carried over and the old target becomes the new
    // start: period 0.8 and time 0.85 give 0.05 into the next period.
    if (_lightTime > _lightPeriod) {
        _lightTime -= _lightPeriod;
        _lightFrom = _lightTo;
        _lightTo = RandomFloat(10.0f, 255.0f);
        _lightPeriod = RandomFloat(0.5f, 1.8f);
        _lightColourFrom = _lightColourTo;
        RandomColorBetween(_lightColourTo, Color(30, 30, 30, 255), Color(255, 255, 255, 255));
    }
    // The fraction of the current period, used for both alpha and colour; the guard keeps a zero
    // period from dividing by zero.
    const float f = _lightPeriod > 0.0f ? _lightTime / _lightPeriod : 0.0f;
    _lightAlpha = _lightFrom + (_lightTo - _lightFrom) * f;
    _lightColour = LerpColor(_lightColourFrom, _lightColourTo, f);

    // A one-second cycle kept in [0, 1), which drives PulseAlpha.
    _progress += dt;
    if (_progress >= 1.0f)
        _progress -= 1.0f;
}
