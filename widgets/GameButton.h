#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <string>

class RectangleTexture;
class FormattedText;
class TiXmlElement;

namespace GUI {

// The push button: up to four state pictures and a caption; it tells the scripts "down", "press" and
// "UnderMouse" in messages named after itself. Base of the blinking and map buttons, so its members and
// virtual functions are an interface.
class GameButton : public Widget {
public:
    GameButton(const std::string& name, const TiXmlElement& element);
    // A button built by code from shared texture ids; the position is used as given (y up).
    GameButton(const std::string& name, const std::string& normalId, const std::string& activeId,
               const std::string& pressedId, int x, int y);
    ~GameButton() override = default;
    // Buttons kept by value (the more-games pages) move; the pictures made for one go with it.
    GameButton(GameButton&&) = default;
    GameButton& operator=(GameButton&&) = default;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    virtual void SetEnabled(const bool& enabled);
    // Draws as Draw does, without the tooltip, with the alpha as the widget colour's alpha.
    virtual void DrawButton(std::uint8_t alpha);
    // Opens the link when the release completes a click on the button; then the usual release.
    virtual void OpenLinkOnPress(const GamePoint& point, const std::string& link);
    virtual bool IsToolTipShown() { return _toolTipShown; }

    // The caption; a leading "#" names a plain text resource.
    void SetCaption(const std::string& text) { _text = ResolveCaptionText(text); }

    RectangleTexture* GetNormalTexture() const { return _textureNormal; }
    int GetOrientation() const { return _orient; }
    const GamePoint& GetTextPosition() const { return _textPosition; }

protected:
    static std::string ResolveCaptionText(const std::string& text);
    // The point lies on a transparent pixel of the normal picture (outside it counts as transparent).
    bool IsOnTransparentPixel(const GamePoint& point) const;
    void DrawPictureAndCaption();

    std::string _fontNormal = "ButtonNormal";
    std::string _fontPressed = "ButtonPress";
    std::string _fontActive = "ButtonActive";
    std::string _fontDeactive = "ButtonNormalBW";
    float _textScaleActive = 1.0f;
    float _textScalePressed = 1.0f;
    bool _toolTipShown = false;
    FormattedText* _toolTip = nullptr;  // a text resource; not owned
    float _textScale = 1.0f;
    GamePoint _textPosition{0, 0};
    int _orient = 0;
    GUI::WidgetTexture _textureNormal;  // shared, or made for the widget
    GUI::WidgetTexture _texturePressed;
    GUI::WidgetTexture _textureActive;
    GUI::WidgetTexture _textureDeactive;
    bool _hasDeactive = false;
    float _alphaDeactive = 0.0f;

private:
    void ReadElement(const TiXmlElement& element);
    void LoadStateTextures(const TiXmlElement& state);
};

} // namespace GUI
