/*
 * Shared fixtures for the movie widget tests: a host that turns each call the widget and its
 * players make into the game into text or counters, a receiver widget that logs the messages
 * handed to it into one static list, and a base test that wires both up around the recording
 * render device from the render tests. SetUp registers the receiver type and two pooled textures
 * on its first run in the process, then installs the host and empties the message queue and the
 * received list. TearDown unsets the host and drops the GUI layers and texts, so each test starts
 * without widgets. Posted drains the queue, so a second call sees only what was posted after the
 * first.
 */
#pragma once

#include "Movie/MovieHost.h"
#include "Movie/VideoPlayer.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "platform/video/VideoFixtures.h"
#include "render/RectangleTexture.h"
#include "render/ResourceFixtures.h"
#include "render/ResourceManagerImpl.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sstream>
#include <string>
#include <vector>

namespace movietest {

// Every call of the widget and its players into the rest of the game, as text.
class RecordingMovieHost : public MovieHost {
public:
    void PlaySample(const std::string& id) override { calls.push_back("sample " + id); }
    void FadeInTrack(const std::string& id, float seconds, bool loop) override
    {
        // Formatted so tests can compare whole lists: FadeInTrack("Menu", 1, true) is recorded as
        // "in Menu 1 loop".
        calls.push_back("in " + id + " " + Seconds(seconds) + (loop ? " loop" : " once"));
    }
    void FadeOutAllTracks(float seconds) override { calls.push_back("out all " + Seconds(seconds)); }
    bool IsActivePlayerNewcomer() override { return newcomer; }
    void UpdateMusicFader(float) override { ++faderUpdates; }
    void SetSideArtAlpha(float alpha) override { sideArtAlpha = alpha; }
    void HideLoadingSplash() override { ++splashHidden; }

    // Default stream formatting drops trailing zeros, so 2.5f prints "2.5" and 1.0f prints "1";
    // the expected strings in the tests are written that way.
    static std::string Seconds(float s)
    {
        std::ostringstream out;
        out << s;
        return out.str();
    }

    std::vector<std::string> calls;
    bool newcomer = false;
    int faderUpdates = 0;
    // Stays -1 until the first SetSideArtAlpha call.
    float sideArtAlpha = -1.0f;
    int splashHidden = 0;
};

// Records the messages handed to it, as "widget:message=integer".
class ReceiverWidget : public Widget {
public:
    ReceiverWidget(const std::string& name, const TiXmlElement&) : Widget(name) {}
    void AcceptMessage(const Message& message) override
    {
        Received().push_back(_name + ":" + message.getPublisher() + "=" + std::to_string(message.getIntegerParam()));
    }
    static std::vector<std::string>& Received()
    {
        // A function-local static, so the list outlives every receiver; all receivers share it,
        // which is why SetUp clears it before each test.
        static std::vector<std::string> received;
        return received;
    }
};

// A fresh working folder with "log.htm" and the recording device (from the render tests), the recording
// host, and the shared textures the widget asks for.
class MovieTestBase : public RecordedResourceTest {
protected:
    void SetUp() override
    {
        // Widget types and pooled textures live for the whole process and TearDown does not remove
        // them, so they are added only on the first SetUp.
        static bool registered = false;
        if (!registered) {
            RegisterWidgetType("Receiver", &CreateWidget<ReceiverWidget>);
            // Once this has run, SubtitlesShadowTest finds "ShadowSubtitles" pooled and skips
            // itself.
            g_ResourceManager._textures.Add("videoButton_released", new RectangleTexture(40, 30, 255), "", "Common");
            g_ResourceManager._textures.Add("ShadowSubtitles", new RectangleTexture(64, 32, 255), "", "Common");
            registered = true;
        }
        RecordedResourceTest::SetUp();
        SetMovieHost(&_host);
        g_MessageQueue.Clear();
        ReceiverWidget::Received().clear();
    }
    void TearDown() override
    {
        // Unset before the layers go: _host is a fixture member and must not be reached after this
        // test.
        SetMovieHost(nullptr);
        g_MessageQueue.Clear();
        g_GUIManager.DeleteLayers();
        g_GUIManager.ClearTextResources();
        RecordedResourceTest::TearDown();
    }

    void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        _folder.Write(path, std::string(bytes.begin(), bytes.end()));
    }
    // The layers the widget talks to: "Map" with "Map", "zlastMultScene" with "Movie".
    void LoadReceivers()
    {
        // The result of Write is handed straight to LoadLayers, so the file exists before it is
        // read.
        g_GUIManager.LoadLayers(_folder.Write("receivers.xml", R"(<GUI>
            <Layer name="Map"><Controls><Receiver name="Map"/></Controls></Layer>
            <Layer name="zlastMultScene"><Controls><Receiver name="Movie"/></Controls></Layer>
          </GUI>)"));
    }
    void LoadTexts(const std::string& xml) { g_GUIManager.LoadText(_folder.Write("texts.xml", xml)); }

    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        Message message;
        // Each message becomes its publisher, plus "/data" when it carries data, e.g. "skip/Video"
        // or plain "Exit"; the queue is empty afterwards.
        while (g_MessageQueue.PopFront(message))
            posted.push_back(message.getPublisher() + (message.getData().empty() ? "" : "/" + message.getData()));
        return posted;
    }

    RecordingMovieHost _host;
};

} // namespace movietest
