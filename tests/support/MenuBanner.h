#pragma once

// The menu's banner as a player sees it in a demo test: one of its pictures at its place on the screen. The
// screen draws the menu's banner over every screen that lies on the menu, as brightly as the side art's fade
// level lets it; only the menu may show it.
#include "support/DemoSession.h"

#include "platform/d3d8/D3D8Capture.h"
#include "render/Image.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace DemoTest {

class MenuBanner {
public:
    // The banner's place: its lower-left corner at (337, 5), y from the bottom; its pictures are 126 x 40.
    static constexpr int kX = 337, kTop = 600 - 5 - 40, kWidth = 126, kHeight = 40;

    // "name" begins the names of the screenshots of screens found showing the banner.
    MenuBanner(const DemoSession& session, std::string name)
        : _gameFolder(session.GameFolder()), _name(std::move(name))
    {
    }

    // One of the pictures stands at the banner's place in the frame drawn so far: nine in ten of its opaque
    // pixels are on the screen as they are in the picture.
    bool Shown()
    {
        if (!LoadPictures())
            return false;
        std::vector<D3DCOLOR> screen;
        if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, kX, kTop, kWidth, kHeight, screen))
            return false;
        for (const Image& picture : _pictures) {
            int opaque = 0, same = 0;
            for (int row = 0; row < kHeight; ++row)
                for (int x = 0; x < kWidth; ++x) {
                    // Rows bottom-up, blue, green, red, alpha.
                    const std::uint8_t* p = picture.GetPixels() + 4 * ((kHeight - 1 - row) * kWidth + x);
                    if (p[3] != 255)
                        continue;
                    ++opaque;
                    const D3DCOLOR s = screen[std::size_t(row * kWidth + x)];
                    const int b = int(s & 0xFF), g = int(s >> 8 & 0xFF), r = int(s >> 16 & 0xFF);
                    same += std::abs(b - p[0]) <= 10 && std::abs(g - p[1]) <= 10 && std::abs(r - p[2]) <= 10 ? 1 : 0;
                }
            if (opaque > 0 && same * 10 >= opaque * 9)
                return true;
        }
        return false;
    }

    // From the next step on, every frame whose top layer is not the menu is checked: the first time the banner
    // shows over a layer is a failure, with a screenshot "<name>-banner-over-<layer>.png". This object must
    // live until the session's run is over.
    void WatchOffTheMenu(DemoSession& session)
    {
        session.WatchEveryFrame([this](Driver& d) {
            const std::string top = d.TopLayer();
            if (top != "Menu" && Shown() && _seenOver.insert(top).second) {
                ADD_FAILURE() << "the menu's banner over \"" << top << "\" at " << d.Seconds() << " s";
                SaveScreenshot(_name + "-banner-over-" + top + ".png");
            }
        });
    }

    // The menu is on top and shows the banner.
    DemoSession::Step OnTheMenu()
    {
        return [this](Driver& d) { return d.TopLayer() == "Menu" && Shown(); };
    }

private:
    bool LoadPictures()
    {
        if (!_read) {
            _read = true;
            for (const char* name : {"banner1.png", "banner2.png"}) {
                Image picture(_gameFolder + "/textures/story/" + name);
                picture.ExpandToBgra();
                if (picture.GetWidth() == kWidth && picture.GetHeight() == kHeight && picture.GetPixels())
                    _pictures.push_back(picture);
            }
            EXPECT_EQ(_pictures.size(), 2u) << "the banner's pictures in " << _gameFolder;
        }
        return _pictures.size() == 2;
    }

    std::string _gameFolder;
    std::string _name;
    std::vector<Image> _pictures;
    bool _read = false;
    std::set<std::string> _seenOver;
};

} // namespace DemoTest
