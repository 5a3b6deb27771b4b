// The demo's resource-description files over the pictures and fonts the demo generator draws.

#include "ResourceFixtures.h"
#include "render/LoadingHost.h"
#include "render/PartialTexture.h"
#include "render/ResourceManagerImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class DemoResourcesTest : public RecordedResourceTest {
protected:
    void SetUp() override
    {
        // The test is skipped when the generator's atlas description is absent, before any base
        // set-up runs.
        if (!std::filesystem::exists(std::string(ORV_DEMO_GAME) + "/textures/atlas/ui.xml"))
            GTEST_SKIP() << "the demo generator has not run";
        RecordedResourceTest::SetUp();
        // The developer-mode host makes the manager write the loading lines that the group checks
        // count.
        Core::SetLoadingHost(&_devMode);
        // The game runs from the demo's game folder; the description files come from the sources.
        std::filesystem::current_path(ORV_DEMO_GAME);
        // Fonts are cleared on both sides so the count of 19 covers only these two description
        // files.
        Render::g_RenderDevice._fonts.clear();
    }
    void TearDown() override
    {
        Core::SetLoadingHost(nullptr);
        Render::g_RenderDevice._fonts.clear();
        RecordedResourceTest::TearDown();
    }

    // The developer's loading lines are on.
    struct : Core::LoadingHost {
        bool IsDevMode() override { return true; }
    } _devMode;
    Core::ResourceManagerImpl _manager;
};

TEST_F(DemoResourcesTest, LoadWithoutErrorsAndComeAndGoByGroup)
{
    const std::string res = ORV_DEMO_RES;
    _manager.LoadResource(res + "/uiSheets.xml");
    _manager.LoadResource(res + "/common.xml");
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();
    EXPECT_TRUE(LogHas("Load resources"));
    // The two description files register 19 fonts between them.
    EXPECT_EQ(19u, Render::g_RenderDevice._fonts.size());

    // The icons come from the atlas, trimmed, at their logical size.
    for (const char* id : {"#IconStar", "#IconHeart", "#IconCoin", "#IconMoon", "#IconDiamond", "#IconTile"}) {
        EXPECT_NE(nullptr, dynamic_cast<Render::PartialTexture*>(_manager.GetTexture(id))) << id;
    }
    EXPECT_EQ(64, _manager.GetTexture("#IconStar")->GetWidth());

    // The menu background has no device texture until its group is uploaded, and then it is 800
    // wide.
    EXPECT_EQ(nullptr, _manager.GetTexture("#MenuBackground")->GetD3DTexture());
    _manager.UploadResourceGroup("Menu");
    EXPECT_NE(nullptr, _manager.GetTexture("#MenuBackground")->GetD3DTexture());
    EXPECT_EQ(800, _manager.GetTexture("#MenuBackground")->GetWidth());
    EXPECT_TRUE(LogHas("textures/background.png group: Menu"));
    _manager.UploadResourceGroup("GameField");
    // Uploading GameField logs one line for each of its 13 textures; releasing it is expected to
    // log 13 more.
    EXPECT_EQ(13, LogCount(" group: GameField"));
    _manager.ReleaseResourceGroup("GameField");
    EXPECT_EQ(13, LogCount(" goup: GameField"));
    // After release a GameField texture such as #Chip1 has no device texture again.
    EXPECT_EQ(nullptr, _manager.GetTexture("#Chip1")->GetD3DTexture());
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();
    _manager.ReleaseAllTextures();
}

} // namespace
