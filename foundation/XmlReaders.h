#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// Loads an XML file from disk with the game's file-name rules ("\" as "/", case-insensitive match);
// false when it cannot be opened or parsed (the document then tells why). The packs play no part.
bool LoadXmlFile(TiXmlDocument& document, const std::string& name);
// The same for the game's whole-file reads: the language folder's copy first, never the packs; false when
// the file is missing, empty or does not parse.
bool LoadXmlWholeFile(TiXmlDocument& document, const std::string& name);

// Attribute readers: the caller sets its default first; the target changes only when the attribute exists.
// An attribute whose text holds no number leaves a numeric target unchanged but still counts as present.
// A missing element (null) has no attributes.
bool ReadXmlInt(const TiXmlElement* element, const char* name, std::int32_t* value);
bool ReadXmlBool(const TiXmlElement* element, const char* name, bool* value);
bool ReadXmlString(const TiXmlElement* element, const char* name, std::string* value);
bool ReadAttributeFloat(const TiXmlElement* element, const char* name, float* value);

// Number conversions follow the "%d" and "%f" rules in the "C" locale whatever the environment:
// leading blanks, an optional sign, then as many characters as form a number (decimal digits only: no
// hexadecimal, infinity or NaN). Values out of range saturate.
// Returns false (and leaves value alone) when the text starts with no number at all.
bool TryParseInt(std::string_view text, std::int32_t& value);
bool TryParseFloat(std::string_view text, float& value);

// Zero when the text holds no number.
std::int32_t ParseInt(std::string_view text);
float ParseFloat(std::string_view text);
// True exactly for "true" and "1".
bool ParseBool(std::string_view text);

std::string IntToString(std::int32_t value);
// Shortest text that reads back to the same float, "C" locale.
std::string FloatToString(float value);

// Keeps empty pieces between delimiters and before a leading one; a trailing delimiter adds nothing.
std::vector<std::string> SplitString(const std::string& text, char delimiter, bool trim);
// Appends the pieces between runs of separators; a single trailing separator yields one empty piece.
void SplitStringAnyOf(const std::string& text, std::vector<std::string>& pieces, const std::string& separators);
// Removes every leading and trailing occurrence of the character.
std::string TrimChar(const std::string& text, char c);
