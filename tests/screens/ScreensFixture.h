#pragma once

// The widget set's recording fixture, plus making a widget from a GUI-file element, running the controller
// manager in fixed steps and reading what was posted.

#include "render/Image.h"
#include "render/ImageFiles.h"
#include "widgets/WidgetsFixture.h"

#include <cmath>
#include <cstring>

namespace screenstest {

class ScreensTest : public widgetstest::WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        g_MessageQueue.Clear();
        g_ControllerManager.AcceptNew();
    }

    template <class W>
    std::unique_ptr<W> Make(const std::string& xml)
    {
        TiXmlDocument document;
        const TiXmlElement& element = widgetstest::Root(document, xml);
        std::string name;
        if (!ReadWidgetName(element, name))
            return nullptr;
        return std::make_unique<W>(name, element);
    }

    // One frame of the controller manager as the main loop runs it.
    static void Step(float seconds)
    {
        g_ControllerManager.AcceptIfDirty();
        g_ControllerManager.Update(seconds);
    }
    static void Run(int frames, float seconds)
    {
        for (int i = 0; i < frames; ++i)
            Step(seconds);
    }

    static std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        Message message;
        while (g_MessageQueue.PopFront(message))
            posted.push_back(message.getPublisher() + "/" + message.getData());
        return posted;
    }
    int LogCount(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

} // namespace screenstest

namespace screenstest {

// A w x h PNG of one colour in the test's folder; returns its path.
inline std::string WriteLogo(const std::string& dir, const std::string& name, int width, int height)
{
    PixelBuffer pixels(new uint8_t[std::size_t(width) * height * 4]);
    std::memset(pixels.get(), 0xFF, std::size_t(width) * height * 4);
    Image image;
    image.SetPixels(width, height, 4, kPixel8888, true, pixels);
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(SavePngImage(image, path)) << path;
    return path;
}

} // namespace screenstest
