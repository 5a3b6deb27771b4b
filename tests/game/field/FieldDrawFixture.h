#pragma once

// The level screen's drawing on the demo's own pictures: a field on an offscreen OpenGL window, read back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/field/FieldEffects.h"
#include "game/field/FieldLook.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "platform/d3d8/D3D8Capture.h"
#include "profile/GameInfo.h"
#include "render/ImageFiles.h"
#include "render/RenderFixture.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "support/OffscreenWindow.h"
#include "support/TempFolder.h"
#include "tests/game/field/FieldFixture.h"
#include "gui/EffectList.h"
#include "gui/GuiHost.h"
#include "gui/ParticleEffectRunner.h"
#include "render/ParticleEffectLibrary.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"

// Rows from the top, kinds separated by blanks; "." an empty cell, "#" no cell. Squares are opaque.
inline void BuildField(GameField& field, const std::vector<std::string>& rows, int stage = 1)
{
    GameBoard& board = field.Board();
    board.ClearSquares();
    std::vector<std::vector<std::string>> tokens;
    for (const std::string& row : rows) {
        std::vector<std::string> cells;
        std::string token;
        for (char c : row + " ") {
            if (c == ' ') {
                if (!token.empty())
                    cells.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
        tokens.push_back(cells);
    }
    board._rows = int(tokens.size());
    board._cols = int(tokens.front().size());
    for (auto& column : board._cells)
        for (int& code : column)
            code = CELL_NONE;
    for (int r = 0; r < board._rows; ++r) {
        const int y = board._rows - 1 - r;
        for (int x = 0; x < board._cols; ++x) {
            const std::string& token = tokens[size_t(r)][size_t(x)];
            if (token == "#")
                continue;
            board.SetCellCode(x, y, CELL_CHIP);
            if (token == ".")
                continue;
            Square* square = board.AddSquare(x, y, std::stoi(token));
            square->_alpha = 255.0f;
        }
    }
    field.PlaceLevel(stage, field.Level());
    board.SetOrigin(stage);
    // What loading a level sets up for the look: the frame, the stage's pictures, every cell shown.
    field.BuildField();
    field.SetAllFades(255, 255.0f);
    field.TakeStagePictures();
    for (const auto& square : board.Squares()) {
        square->_posX = float(square->_x * board._cellSize);
        square->_posY = float(square->_y * board._cellSize);
    }
}

// A field with the demo's pictures, fonts and texts loaded, in the demo's working folder with a log of its own.
// The device is the caller's: OpenDevice makes the offscreen OpenGL one or the recording one.
class FieldDrawPixelTest : public FieldFixture {
protected:
    // An empty string, or why the test cannot run here.
    virtual std::string OpenDevice()
    {
        const std::string problem = _window.Open(800, 600);
        if (!problem.empty())
            return problem;
        Render::g_RenderDevice.Init(_window.Handle(), true);
        return Render::g_RenderDevice.IsReady() ? std::string() : "no OpenGL 2.1 context on the offscreen window";
    }

    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(ORV_DEMO_GAME) + "/textures/field/squares.png"))
            GTEST_SKIP() << "the demo generator has not run";
        ResetRenderDevice();
        if (const std::string problem = OpenDevice(); !problem.empty())
            GTEST_SKIP() << problem;
        _working = std::filesystem::current_path();
        std::filesystem::current_path(ORV_DEMO_GAME);
        _temp = std::make_unique<TempFolder>("orv_field_draw");
        _log = *_temp / "log.htm";
        g_Log.Open(_log.string(), true);
        InstallFormattedTextBlocks();
        g_ResourceManager.LoadResource("res/uiSheets.xml");
        g_ResourceManager.LoadResource("res/common.xml");
        g_ResourceManager.LoadResource("res/field.xml");
        g_ResourceManager.LoadResource("res/textwidgets.xml");
        g_ResourceManager.LoadResource("res/story.xml");  // the tooltips' arrows
        g_ResourceManager.UploadResourceGroup("GameField");
        g_GUIManager.LoadText("texts/fieldTexts.xml");
        FieldFixture::SetUp();
        g_GameInfo.setRelaxMode(false);
        for (int i = 0; i < 4; ++i)
            _field->Bonuses().SetBonusCount(i, 2 + i);
    }

    void TearDown() override
    {
        FieldFixture::TearDown();
        g_ResourceManager.ReleaseAllTextures();
        g_ResourceManager._textures = ResourcePool<RectangleTexture>();
        // The tooltips keep the textures they fetched, which are gone now.
        ResetToolTips();
        for (auto& [name, holder] : g_ResourceManager._animations)
            DropAnimationPrototype(std::exchange(holder._resource, nullptr));
        g_ResourceManager._animations = decltype(g_ResourceManager._animations)();
        ResetRenderDevice();
        if (!_working.empty())
            std::filesystem::current_path(_working);
        g_Log.Open("/dev/null", false);
        _temp.reset();
    }

    void Build(const std::vector<std::string>& rows, int stage = 1) { BuildField(*_field, rows, stage); }

    // One frame of the field alone, read back; rows from the bottom (y up, as the field draws).
    std::vector<D3DCOLOR> Frame()
    {
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.BeginFrame();
        device.SetVirtualScreen();
        device.SetAlphaBlending(true);
        device.SetBlendMode(0);
        _field->Draw();
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device._device, 0, 0, 800, 600, pixels));
        device.PopVirtualScreen();
        device.EndFrame();
        _pixels = pixels;
        return pixels;
    }

    // The colour at (x, y) of the last frame, y up, without alpha.
    D3DCOLOR At(int x, int y) const
    {
        if (_pixels.size() != 800u * 600u)
            return 0;
        return _pixels[size_t(599 - y) * 800 + size_t(x)] & 0xFFFFFF;
    }
    static int Channel(D3DCOLOR c, int shift) { return int(c >> shift & 0xFF); }

    // With ORV_FIELD_SHOT set to a folder, the last frame is saved there as <name>.png, to look at.
    void Shot(const std::string& name) const
    {
        const char* folder = std::getenv("ORV_FIELD_SHOT");
        if (!folder || _pixels.size() != 800u * 600u)
            return;
        PixelBuffer bytes(new uint8_t[_pixels.size() * 4]);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const D3DCOLOR c = _pixels[size_t(599 - y) * 800 + size_t(x)];
                uint8_t* out = bytes.get() + (size_t(y) * 800 + size_t(x)) * 4;
                out[0] = uint8_t(c), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c >> 16), out[3] = 255;
            }
        Image image;
        image.SetPixels(800, 600, 4, kPixel8888, true, bytes);
        EXPECT_TRUE(SavePngImage(image, std::string(folder) + "/" + name + ".png"));
    }

    int ErrorLines() const
    {
        if (std::getenv("ORV_FIELD_SHOT"))
            std::filesystem::copy_file(_log, std::string(std::getenv("ORV_FIELD_SHOT")) + "/log.htm",
                                       std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(_log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int count = 0;
        for (std::size_t at = text.find("ERROR"); at != std::string::npos; at = text.find("ERROR", at + 1))
            ++count;
        return count;
    }

    OffscreenWindow _window;
    std::filesystem::path _working;
    std::unique_ptr<TempFolder> _temp;
    std::filesystem::path _log;
    std::vector<D3DCOLOR> _pixels;
};
