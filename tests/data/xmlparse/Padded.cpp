// Reads the check must let pass: the padded readers and a LoadFile of another class.
#include "foundation/XmlParse.h"
#include "foundation/XmlReaders.h"
#include "render/XmlNodes.h"

struct Effects {
    bool LoadFile(const char*) { return true; }
};

void Padded(const char* text, char* buffer)
{
    TiXmlDocument settings;
    ParseXmlText(settings, text);
    LoadXmlFile(settings, "GUI_Settings.xml");
    LoadXmlWholeFile(settings, "challengeOpening_settings.xml");
    Effects effects;
    effects.LoadFile("TextWithEffects.xml");
    Xml::Document document;
    std::string error;
    Xml::Parse(document, buffer, error);
    // settings.Parse(text) in a comment is no call
}
