#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <memory>
#include <string>

class EffectList;
class RectangleTexture;
class TiXmlElement;

namespace Map {

// The badge on the map that shows how many achievements are new; the map tells it what to show.
class NewAchBtn : public Widget {
public:
    NewAchBtn(const std::string& name, const TiXmlElement& element);
    ~NewAchBtn() override;

    void Draw() override;
    void AcceptMessage(const Message& message) override;

    int GetCount() const { return _count; }
    int GetTextAlpha() const { return _textAlpha; }
    int GetPictureAlpha() const { return _pictureAlpha; }
    const GamePoint& GetCorner() const { return _corner; }
    const std::shared_ptr<EffectList>& Bursts() const { return _bursts; }

private:
    GamePoint _corner{92, 42};
    GUI::WidgetTexture _texture;
    int _textAlpha = 0;
    int _pictureAlpha = 0;
    int _count = 0;
    std::shared_ptr<EffectList> _bursts;
};

} // namespace Map
