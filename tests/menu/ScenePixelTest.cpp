// The menu scene drawn through the render device on OpenGL and read back (SDL_VIDEODRIVER=offscreen): the
// demo's whole scene, and a calendar with a stone appearing through its smoke while two sparks meet.
#include "gui/EffectObserver.h"
#include "gui/GuiHost.h"
#include "gui/ParticleEffectRunner.h"
#include "menu/MenuScene.h"
#include "menu/MouseMotion.h"
#include "render/ImageFiles.h"
#include "render/ParticleEffectLibrary.h"
#include "render/RenderFixture.h"
#include "render/ResourceManagerImpl.h"
#include "support/LogFolder.h"
#include "support/OffscreenWindow.h"
#include "support/ScreenPixels.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>

namespace {

using namespace MainMenu;
using Render::g_RenderDevice;

// The pictures of one test, in a resource manager of its own.
class ResourceHost : public Core::GuiHost {
public:
    // Pictures come from the test's own manager, filled from the demo's resource list in SetUp.
    RectangleTexture* GetTexture(const std::string& name) override { return manager.GetTexture(name); }
    Core::ResourceManagerImpl manager;
};

struct Rgb {
    int r, g, b;
};

class ScenePixelTest : public ::testing::Test, protected LogFolder {
protected:
    // SetUp skips the test when no pixel device opens. It saves the working directory and moves
    // into the demo game, because the resource and effect lists are relative paths. It puts the
    // mouse off screen at rest so that mouse-driven parts stay still.
    void SetUp() override
    {
        OpenLogFolder("scenepixel");
        ResetRenderDevice();
        if (const std::string problem = OpenPixelDevice(window); !problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        _cwd = here;
        ASSERT_EQ(chdir(ORV_DEMO_GAME), 0);
        host.manager.LoadResource("res/menuscene.xml");
        g_ParticleEffectLibrary.Load("fx/menuscene.xml");
        SetEffectMaker(&MakeParticleEffect);
        Core::SetGuiHost(&host);
        MouseMotion::Instance()._currentX = -100;
        MouseMotion::Instance()._speed = 0.0f;
    }
    // Travellers and the calendar light are stopped before the textures are released, and a
    // zero-length observer pass lets finished effects leave. The working directory is restored
    // only if SetUp got far enough to read it.
    void TearDown() override
    {
        EdgeTraveller::StopAll();
        CalendarLight::Destroy();
        Core::SetGuiHost(nullptr);
        SetEffectMaker(nullptr);
        g_EffectObserver.Update(0.0f);
        g_ParticleEffectLibrary.Clear();
        host.manager.ReleaseAllTextures();
        if (!_cwd.empty()) {
            EXPECT_EQ(chdir(_cwd.c_str()), 0);
        }
        ResetRenderDevice();
        CloseLogFolder();
    }

    // One frame: the picture drawn over a dark blue ground, as the menu's background would show it.
    template <class DrawFn>
    void DrawFrame(DrawFn draw)
    {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(true);
        g_RenderDevice.SetBlendMode(0);
        // This colour (30, 50, 80) is the ground that the checks compare against.
        GUI::DrawPlainRect(0, 0, 800, 600, Color(30, 50, 80));
        draw();
        g_RenderDevice.PopVirtualScreen();
        // The whole 800 by 600 back buffer is read into _frame.
        ASSERT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, 0, 0, 800, 600, _frame));
    }
    Rgb At(int x, int y) const
    {
        // The buffer's rows run bottom-up, so screen row y is buffer row 599 - y; y = 0 reads row
        // 599.
        const D3DCOLOR c = _frame[std::size_t(599 - y) * 800 + std::size_t(x)];
        return Rgb{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    }
    // The frame as a PNG beside the build, to look at.
    void Save(const std::string& name) const
    {
        PixelBuffer pixels(new uint8_t[800 * 600 * 4]);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const D3DCOLOR c = _frame[std::size_t(599 - y) * 800 + std::size_t(x)];
                // Rows are flipped back to top-down order, and alpha is forced to 255 for an
                // opaque image.
                uint8_t* p = pixels.get() + (std::size_t(y) * 800 + std::size_t(x)) * 4;
                p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = 255;
            }
        }
        Image image;
        image.SetPixels(800, 600, 4, kPixel8888, true, pixels);
        EXPECT_TRUE(SavePngImage(image, _cwd + "/" + name));
    }
    static void Run(MenuScene& scene, float seconds)
    {
        // Fixed steps of 1/60 s; the float sum may add one more step than seconds * 60.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            scene.Update(1.0f / 60.0f);
            g_EffectObserver.Update(1.0f / 60.0f);
        }
    }

    OffscreenWindow window;
    ResourceHost host;
    std::string _cwd;
    std::vector<D3DCOLOR> _frame;
};

// Depth-first search of each sibling and its children for the first "MainMenu" element; returns
// null when there is none.
const TiXmlElement* FindScene(const TiXmlElement* element)
{
    for (; element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "MainMenu")
            return element;
        if (const TiXmlElement* inner = FindScene(element->FirstChildElement()))
            return inner;
    }
    return nullptr;
}

TEST_F(ScenePixelTest, TheDemoSceneShowsEveryPart)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile("gui/menu.xml"));
    const TiXmlElement* element = FindScene(document.RootElement());
    ASSERT_NE(element, nullptr);
    MainMenu::MainMenu widget("1_MainMenu", *element);
    MenuScene& scene = widget.Scene();
    // Every stone shown, one appearing: the calendar at its busiest.
    scene.calendar.ShowStones(8, false, false, StoneProgress{2, 1, 1});
    scene.calendar.AppearStone(2);
    // Three and a half seconds of updates let the appearing stone's effects run before the frame
    // is drawn.
    Run(scene, 3.5f);
    DrawFrame([&] { widget.Draw(); });
    Save("menu_scene_demo.png");

    const Rgb ground{30, 50, 80};
    const struct {
        const char* part;
        int x, y;
    } places[] = {
        {"totem", 190, 250}, {"waterfall rocks", 20, 300}, {"boat", 70, 80},    {"sandglass frame", 600, 95},
        {"easel", 696, 130}, {"tower", 760, 150},          {"calendar", 670, 355}, {"liana", 269, 560},
    };
    // A part counts as drawn when its pixel differs from the ground by more than 30, summed over
    // r, g and b.
    for (const auto& place : places) {
        const Rgb seen = At(place.x, place.y);
        EXPECT_TRUE(std::abs(seen.r - ground.r) + std::abs(seen.g - ground.g) + std::abs(seen.b - ground.b) > 30)
            << place.part << " at " << place.x << "," << place.y << ": " << seen.r << "," << seen.g << "," << seen.b;
    }
    // No error may be logged while the demo scene loads, updates and draws.
    EXPECT_EQ(LogCount("ERROR"), 0) << LogText();
}

TEST_F(ScenePixelTest, AnAppearingStoneDarkensAllButItsColumn)
{
    MenuCalendar calendar;
    calendar.SetEdgeFile("MenuCalendarEdgeEffect.xml");
    TiXmlDocument document;
    document.Parse(R"(<item textureId="#MenuCalendarStone0"><attributes part="stone3"/><pos x="400" y="300"/>
        <txpos x="380" y="280"/><effects appear="MenuStoneAppear" inner="MenuStoneInner"/><sounds appear="" disappear=""/>
        <color r="255" g="220" b="160" a="255"/></item>)");
    calendar.Load(*document.RootElement());
    calendar.AppearStone(5);  // stone3's key
    // 60 * 3.5 = 210 frames of 1/60 s.
    for (int i = 0; i < 60 * 3.5; ++i) {
        calendar.Update(1.0f / 60.0f);
        g_EffectObserver.Update(1.0f / 60.0f);
    }
    // Two sparks near each other: a lightning joins them.
    EdgeTraveller a(nullptr, {GamePoint{200, 450}, GamePoint{300, 450}});
    EdgeTraveller b(nullptr, {GamePoint{260, 500}, GamePoint{400, 500}});
    // a steps again after b has stepped, and exactly one light is then queued.
    a.Step(0.0f);
    b.Step(0.0f);
    a.Step(0.0f);
    ASSERT_EQ(CalendarLight::Instance().Queue().size(), 1u);
    DrawFrame([&] { calendar.Draw(); });
    Save("menu_scene_calendar.png");

    // A point far from the stone's column, compared against the ground's blue of 80.
    const Rgb far = At(100, 100);
    const Rgb column = At(400, 450);
    EXPECT_LT(far.b, 80 - 10) << "the screen darkens by 55/255 away from the column";
    EXPECT_GT(column.r + column.g + column.b, 30 + 50 + 80 + 60) << "the smoke lights the column";
    const Rgb lightning = At(230, 475);
    EXPECT_GT(lightning.b, far.b + 40) << "the lightning between the sparks";
}

} // namespace
