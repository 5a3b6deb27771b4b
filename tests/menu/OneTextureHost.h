#pragma once

#include "gui/GuiHost.h"
#include "render/RectangleTexture.h"

#include <memory>
#include <string>

namespace menutest {

// Serves one uploaded texture under one id, as the resource manager would, while it is installed.
class OneTextureHost : public Core::GuiHost {
public:
    explicit OneTextureHost(std::string id)
        : texture(std::make_unique<RectangleTexture>(16, 16, 0xFF)), _id(std::move(id))
    {
        texture->Upload(true);
        Core::SetGuiHost(this);
    }
    ~OneTextureHost() override { Core::SetGuiHost(nullptr); }
    RectangleTexture* GetTexture(const std::string& name) override { return name == _id ? texture.get() : nullptr; }

    std::unique_ptr<RectangleTexture> texture;

private:
    std::string _id;
};

} // namespace menutest
