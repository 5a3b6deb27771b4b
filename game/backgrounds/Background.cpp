/*
 * Builds a background scene from an XML element, then draws and updates it. The scene has a name,
 * a horizontal shift dx, and one sprite object for each Sprite child, chosen by its type
 * attribute. Sprites are kept in file order and each is drawn with its particles. Smoke strips are
 * kept apart and drawn after all sprites. The whole scene is shifted by dx, and CoversScreen asks
 * the sprites whether any of them fills the screen at that shift.
 */
#include "game/backgrounds/Background.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/IndianEyes.h"
#include "game/backgrounds/SE_Bird.h"
#include "game/backgrounds/SE_Clouds.h"
#include "game/backgrounds/SE_CloudsStrip.h"
#include "game/backgrounds/SE_FireGlare.h"
#include "game/backgrounds/SE_FlagWave.h"
#include "game/backgrounds/SE_Lovushka.h"
#include "game/backgrounds/SE_Petal.h"
#include "game/backgrounds/SE_Rain.h"
#include "game/backgrounds/SE_Ray.h"
#include "game/backgrounds/SE_Spear.h"
#include "game/backgrounds/SE_Swing.h"
#include "game/backgrounds/SE_Wind.h"
#include "game/backgrounds/SmokeStrip.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

Background::Background(const TiXmlElement& element)
{
    ReadXmlString(&element, "name", &_name);
    std::string dx;
    // Without a dx attribute the default shift is kept.
    if (ReadXmlString(&element, "dx", &dx))
        _dx = ParseInt(dx);
    for (const TiXmlElement* child = element.FirstChildElement("Sprite"); child;
         child = child->NextSiblingElement("Sprite"))
        AddSprite(*child);
}

Background::~Background() = default;

void Background::AddSprite(const TiXmlElement& element)
{
    std::string type;
    ReadXmlString(&element, "type", &type);
    // A missing type gives a plain Sprite. "Smoke" goes to the separate smoke list, and an unknown
    // type is logged and skipped.
    if (type.empty())
        _sprites.push_back(std::make_unique<Sprite>(element));
    else if (type == "FireGlare")
        _sprites.push_back(std::make_unique<SE_FireGlare>(element));
    else if (type == "FlagWave")
        _sprites.push_back(std::make_unique<SE_FlagWave>(element));
    else if (type == "Clouds")
        _sprites.push_back(std::make_unique<SE_Clouds>(element));
    else if (type == "CloudsStrip")
        _sprites.push_back(std::make_unique<SE_CloudsStrip>(element));
    else if (type == "Swing")
        _sprites.push_back(std::make_unique<SE_Swing>(element));
    else if (type == "Petal")
        _sprites.push_back(std::make_unique<SE_Petal>(element));
    else if (type == "Wind") {
        // The wind gets only the sprites listed before it, so sprites later in the file are not in
        // its list. The pointers stay valid because the vector moves only the owning pointers.
        std::vector<Sprite*> earlier;
        for (const auto& sprite : _sprites)
            earlier.push_back(sprite.get());
        _sprites.push_back(std::make_unique<SE_Wind>(element, earlier));
    } else if (type == "Ray")
        _sprites.push_back(std::make_unique<SE_Ray>(element));
    else if (type == "Spear") {
        // One Spear element makes two sprites from the same attributes.
        _sprites.push_back(std::make_unique<SE_Spear>(element));
        _sprites.push_back(std::make_unique<SE_Spear>(element));
    } else if (type == "Rain")
        _sprites.push_back(std::make_unique<SE_Rain>(element));
    else if (type == "Bird")
        _sprites.push_back(std::make_unique<SE_Bird>(element));
    else if (type == "Smoke")
        _smoke.push_back(std::make_unique<SmokeStrip>(element));
    else if (type == "lovushka")
        _sprites.push_back(std::make_unique<SE_Lovushka>(element));
    else if (type == "IndianEyes")
        _sprites.push_back(std::make_unique<IndianEyes>(element));
    else
        LogError("Backgrounds: \"" + _name + "\" has a sprite of unknown type \"" + type + "\"");
}

void Background::Draw()
{
    // The scope undoes the dx shift when Draw returns.
    MatrixScope scope;
    TranslateBy(float(_dx), 0.0f);
    for (const auto& sprite : _sprites) {
        sprite->Draw();
        // Particles are drawn right after their own sprite, so later sprites cover them.
        sprite->DrawParticles();
    }
    for (const auto& smoke : _smoke)
        smoke->Draw();
}

bool Background::CoversScreen() const
{
    // The answer is true at the first sprite that covers the screen; with no sprites it is false.
    for (const auto& sprite : _sprites)
        if (sprite->CoversScreen(_dx))
            return true;
    return false;
}

void Background::Update(float dt)
{
    // Updates run in the same order as drawing, with the smoke strips last.
    for (const auto& sprite : _sprites)
        sprite->Update(dt);
    for (const auto& smoke : _smoke)
        smoke->Update(dt);
}
