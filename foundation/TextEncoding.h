#pragma once

#include <cstdint>
#include <string>

// Text inside the game is UTF-8 in narrow strings. The stepping functions are lenient: every byte
// sequence is some number of characters, and nothing is read past the end of the text.

// Decodes the character at position and moves position past it (always by at least one byte).
// A stray continuation byte or a lead byte of 0xF8..0xFF gives 0; a sequence cut short by the end
// of the text gives U+FFFD. Continuation bytes are not checked.
std::uint32_t Utf8NextChar(const std::string& text, std::size_t& position);
// The same over a byte range, for text layout that walks raw buffers.
std::uint32_t Utf8NextChar(const char*& cursor, const char* end);

int Utf8Length(const std::string& text);
// Bytes of the character a lead byte starts (1 to 4); 0 for a continuation byte or an invalid lead.
std::size_t Utf8SequenceLength(unsigned char lead);
// count characters from character index start; a start past the end gives the whole text.
std::string Utf8Substr(const std::string& text, int start, int count);
// Up to six bytes for values beyond the Unicode range.
std::string CodePointToUtf8(std::uint32_t codePoint);

// Strict conversion: throws utf8::exception on invalid or truncated UTF-8.
std::u16string Utf8ToWide(const std::string& text);
// Windows code page number (1251, 1252, 65001, ...) through iconv; characters the code page cannot
// show become '?'. An unknown code page gives the empty string.
std::string WideToCodePage(const std::u16string& text, int codePage);
// Invalid UTF-8 is replaced by U+FFFD first, so a bad title never ends the program.
std::string Utf8ToCodePage(const std::string& text, int codePage);

// Case mapping over the game's own fixed table (Latin, Latin-1, Latin Extended-A and Cyrillic capitals);
// every other byte is copied unchanged. Used for resource-pack names and case-insensitive file lookups.
std::string Utf8ToLower(const std::string& text);
std::string Utf8ToUpper(const std::string& text);
