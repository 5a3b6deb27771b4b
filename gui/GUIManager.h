#pragma once

#include "gui/TextBlock.h"

#include <map>
#include <memory>
#include <string>

class Layer;

namespace Core {

// Keeps every loaded layer by name for the rest of the run, and the text resources.
class GUIManager {
public:
    GUIManager() = default;
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;
    // Layers are left alone at exit: their widgets may refer to globals already gone.
    ~GUIManager() = default;

    void LoadLayers(const std::string& file);
    // Null when no loaded file defined the layer; nothing is stored then.
    Layer* getLayer(const std::string& name) const;
    void LoadText(const std::string& file);

    std::string GetTextResource(const std::string& id) const;
    TextBlock* FindTextResource(const std::string& id) const;
    void SetTextVariable(const std::string& name, int value);
    void UpdateTextVariables();

    const std::map<std::string, Layer*>& GetLayers() const { return _layers; }
    // Deletes every layer, and forgets every text resource (tests and orderly shutdown).
    void DeleteLayers();
    void ClearTextResources();

private:
    std::map<std::string, Layer*> _layers;
    std::map<std::string, std::string> _strings;
    std::map<std::string, std::unique_ptr<TextBlock>> _texts;
};

} // namespace Core

extern Core::GUIManager g_GUIManager;

std::string GetTextResource(const std::string& id);
TextBlock* FindTextResource(const std::string& id);
void UpdateTextVariables();
