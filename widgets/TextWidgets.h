#pragma once

// Registers the text widgets' GUI-file tags: "ListBox", "Text" and "VariableText".
void RegisterTextWidgetTypes();
