-- Runs once the splash pictures are shown: loads what every screen needs and opens the first screen.

-- The sheets first: the descriptions that follow name frames of their atlases.
LoadResource("res/uiSheets.xml")
LoadResource("res/common.xml")
LoadResource("res/field.xml")
LoadResource("res/backgrounds.xml")
LoadResource("res/logo.xml")
LoadEffects("fx/demo.xml")
LoadEffects("fx/field.xml")

LoadResource("res/textwidgets.xml")
GUI:LoadText("texts/demoTexts.xml")
GUI:LoadText("texts/fieldTexts.xml")
GUI:LoadText("texts/credits.xml")

UploadResourceGroup("Menu")
GUI:LoadLayers("gui/field.xml")
GUI:LoadLayers("gui/buttons.xml")
GUI:LoadLayers("gui/menu.xml")
GUI:LoadLayers("gui/credits.xml")
Screen:pushLayer(GUI:getLayer("Menu"))
Sound:FadeInTrack("menu", 2, true)
ResetSplash()
