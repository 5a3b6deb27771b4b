#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MessageFunc;
class RectangleTexture;
class TiXmlElement;
class Widget;

// A named set of widgets with an optional background picture and one message handler: a screen or an
// overlay pushed over one. It owns its widgets and builds their tree after loading.
class Layer {
public:
    // Reads a "Layer" element of a GUI file.
    explicit Layer(const TiXmlElement* element);
    // An empty layer made at run time.
    explicit Layer(const std::string& name);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    virtual void Draw();

    // Any widget of the layer by name, children included; null when absent.
    Widget* getWidget(const std::string& name) const;
    // Takes the widget when its name is free (true); otherwise the caller keeps it (false).
    bool AddWidget(Widget* widget);
    // As AddWidget, and the widget becomes the last child of parent (a widget of this layer), drawn after it.
    // Its position stays the screen position it has.
    bool AddChildWidget(Widget* parent, Widget* widget);
    // Deletes the widget and its direct children.
    void RemoveWidget(const std::string& name);
    void Update(float seconds);
    // The background or a visible top-level widget paints the whole game area opaquely as things are now.
    bool CoversScreen() const;
    void ClearHover();
    void RegisterInput();
    void DispatchMessages();

    const std::string& GetName() const { return _name; }
    MessageFunc* GetHandler() const { return _handler.get(); }
    void SetHandler(std::unique_ptr<MessageFunc> handler);
    RectangleTexture* GetBackground() const { return _background; }
    const std::map<std::string, Widget*>& GetWidgets() const { return _widgets; }

private:
    void Load(const TiXmlElement& element);
    void LoadControls(const TiXmlElement& controls, const std::string& parentName);
    void LinkWidgets();
    // The top-level widgets as they are now; callers re-check each before use.
    std::vector<std::pair<std::string, Widget*>> TopLevelSnapshot() const;
    bool StillHolds(const std::string& name, const Widget* widget) const;

    RectangleTexture* _background = nullptr;
    // The background when the host made it for this layer (a picture named by path).
    std::unique_ptr<RectangleTexture> _ownedBackground;
    std::map<std::string, Widget*> _widgets;
    std::unique_ptr<MessageFunc> _handler;
    std::string _name;
};
