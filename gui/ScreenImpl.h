#pragma once

#include <memory>
#include <string>
#include <vector>

class EffectList;
class Layer;

namespace Core {

// The stack of layers on the screen. Every layer is updated and drawn, bottom first; only the top one
// gets input and messages. It refers to layers and never deletes one.
class ScreenImpl {
public:
    ScreenImpl();
    ScreenImpl(const ScreenImpl&) = delete;
    ScreenImpl& operator=(const ScreenImpl&) = delete;

    void pushLayer(Layer* layer);
    void popLayer();
    // Refills the input map from the top layer, sends a mouse move at the current point and drops
    // the queued messages of the old screen.
    void OnLayerChanged();
    void Clear();
    void DispatchMessages();
    void Update(float seconds);
    void Draw();
    void DrawDebugOverlay();
    void ShowDebug() { _debug = !_debug; }
    bool IsDebugShown() const { return _debug; }
    std::string GetTopLayerName() const;
    void ReleaseLayerGroups();
    void UpdateMenuWidget(const std::string& widgetName, float seconds);
    void DrawMenuWidget(const std::string& widgetName);

    Layer* GetCurrent() const { return _current; }
    // Sets the top layer without a push; the caller follows with OnLayerChanged where input must follow.
    void SetCurrent(Layer* layer) { _current = layer; }
    const std::vector<Layer*>& GetBelow() const { return _below; }
    const std::shared_ptr<EffectList>& GetEffects() const { return _effects; }

    // A layer being destroyed leaves the stack at once.
    void ForgetLayer(const Layer* layer);

    // The highest layer that covers the whole game area (the one drawing starts from); null when none does.
    const Layer* LowestVisibleLayer() const;

private:
    bool IsOnStack(const Layer* layer) const;

    Layer* _current = nullptr;
    std::vector<Layer*> _below;
    bool _debug = false;
    bool _bannerInitialised = false;
    std::shared_ptr<EffectList> _effects;
};

} // namespace Core

extern Core::ScreenImpl g_Screen;
