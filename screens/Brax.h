#pragma once

#include "gui/Widget.h"
#include "widgets/GameButton.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

// A game icon of the more-games screen: zooms a little under the pointer, shows a framed tooltip and
// opens the game's web page when clicked.
class BraxButton : public GUI::GameButton {
public:
    BraxButton(const std::string& name, const std::string& normalId, const std::string& activeId,
               const std::string& pressedId, int x, int y, const std::string& link, const std::string& iconId,
               FormattedText* text);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& /*message*/) override {}
    virtual void DrawButtonFace(float scale, float alpha);

    bool IconHit(const GamePoint& point) const;
    float GetZoom() const { return _zoom; }
    RectangleTexture* GetIcon() const { return _icon.get(); }
    FormattedText* GetText() const { return _textBlock; }
    const std::string& GetLink() const { return _link; }

private:
    float _zoom = 1.0f;
    GUI::WidgetTexture _icon;
    FormattedText* _textBlock = nullptr;  // the Brax widget's
    std::string _link;
};

// The more-games screen: pages of game icons from the cross-promotion files that slide sideways on
// "NextPage" and "PrevPage", page dots that jump to a page, two frames and a substrate.
class Brax : public Widget {
public:
    static constexpr int kMaxButtons = 6;

    Brax(const std::string& name, const TiXmlElement& element);
    ~Brax() override;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int GetCurrentPage() const { return _currentPage; }
    int GetPageCount() const { return int(_pages.size()); }
    bool IsSliding() const { return _sliding; }
    std::vector<BraxButton>& Page(int index) { return _pages[std::size_t(index)]; }
    RectangleTexture* Dot(int index) const { return _dots[std::size_t(index)].get(); }
    const std::string& MoreGamesLink() const { return _moreGamesLink; }

private:
    void UpdateArrows();
    void StartSlide(int direction);
    // A dot of width w is drawn, and its zone hit, this far left of its place in the row.
    int DotShift(int w) const;
    // The dot of another page whose zone holds the point, or -1.
    int HitDot(const GamePoint& point) const;

    std::vector<std::vector<BraxButton>> _pages;
    std::vector<GUI::WidgetTexture> _dots;
    GUI::WidgetTexture _rightFrame;
    GUI::WidgetTexture _leftFrame;
    GUI::WidgetTexture _substrate;
    int _currentPage = 0;
    int _slideDirection = 0;
    bool _slideFinished = false;
    float _pageScale = 1.0f;
    float _pageAlpha = 255.0f;
    bool _sliding = false;
    std::string _moreStyle;
    std::string _moreGamesLink;
    float _slideOffset = 0.0f;
    bool _slideStarting = true;
    std::array<bool, kMaxButtons> _hover{};
    // The tooltip texts; they outlive every button that points at them.
    std::vector<std::unique_ptr<FormattedText>> _texts;
};

// The cross-promotion files, relative to the working folder.
extern const char* const kBraxLinksFile;
extern const char* const kBraxResourcesFile;
