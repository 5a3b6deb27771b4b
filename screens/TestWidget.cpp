/*
 * Loads the first "MediaText" child of mediaText.xml's root into _media. On any failure it logs
 * and leaves _media null, and every method then does nothing. TestController alone drives Advance
 * each frame.
 */
#include "screens/TestWidget.h"

#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "screens/MediaText.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

namespace {

const char* const kMediaFile = "mediaText.xml";

} // namespace

TestWidget::TestWidget(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    // The controller is added before loading, so it exists even when loading fails.
    AddController(new TestController(this));
    TiXmlDocument document;
    if (!LoadXmlFile(document, kMediaFile)) {
        LogError(std::string("Text test page: cannot read \"") + kMediaFile + "\"");
        return;
    }
    const TiXmlElement* media = document.RootElement() ? document.RootElement()->FirstChildElement("MediaText") : nullptr;
    if (!media) {
        LogError(std::string("Text test page: no \"MediaText\" in \"") + kMediaFile + "\"");
        return;
    }
    _media = std::make_unique<MediaText>(*media);
}

TestWidget::~TestWidget() = default;

void TestWidget::Draw()
{
    if (_media)
        _media->Draw();
}

void TestWidget::AcceptMessage(const Message& message)
{
    // Restarts the animation at progress 0.
    if (message.is("Reset") && _media)
        _media->SetProgress(0.0f);
}

void TestWidget::Advance(float seconds)
{
    if (_media)
        _media->Advance(seconds);
}

TestController::TestController(TestWidget* widget) : _widget(widget)
{
    Watch(widget);
}

void TestController::Update(float seconds)
{
    if (IsOrphaned())
        return;
    _widget->Advance(seconds);
    _progress += seconds;
}
