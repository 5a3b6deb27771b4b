#pragma once

#include <string>
#include <tinyxml.h>

// Whole-document loads and saves for files whose paths may hold any Unicode characters (UTF-8 here).

// Clears the document and parses the file; false when it cannot be opened (TinyXML's open error is set),
// is empty, or does not parse.
bool LoadXmlDocument(TiXmlDocument& document, const std::string& path,
                     TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// Prints the document with CR LF line ends into a temporary file beside the target and renames it over
// the target, so an interrupted save never leaves a cut file. False on any failure, with errno telling why.
bool SaveXmlDocument(const TiXmlDocument& document, const std::string& path);
// The same through the caller's printer (one that writes some elements its own way).
bool SaveXmlDocument(const TiXmlDocument& document, const std::string& path, TiXmlPrinter& printer);
