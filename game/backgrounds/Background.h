#pragma once

#include <memory>
#include <string>
#include <vector>

class Sprite;
class SmokeStrip;
class TiXmlElement;

// One stage picture of "BackgroundsSettings.xml": its sprites in file order and its smoke strips,
// drawn shifted by "dx".
class Background {
public:
    explicit Background(const TiXmlElement& element);
    virtual ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    virtual void Draw();
    virtual void Update(float dt);
    // One of its plain pictures paints the whole game area opaquely.
    bool CoversScreen() const;

    const std::string& GetName() const { return _name; }
    int GetDx() const { return _dx; }
    const std::vector<std::unique_ptr<Sprite>>& GetSprites() const { return _sprites; }
    const std::vector<std::unique_ptr<SmokeStrip>>& GetSmokeStrips() const { return _smoke; }

private:
    void AddSprite(const TiXmlElement& element);

    std::string _name;
    std::vector<std::unique_ptr<Sprite>> _sprites;
    std::vector<std::unique_ptr<SmokeStrip>> _smoke;
    int _dx = 0;
};
