#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvix {

class ZipEntry;

// What an XML part says, element by element. Names come without their namespace prefix
// ("x:row" arrives as "row"): the parts this system reads never mix two vocabularies that
// share a local name.
class XmlHandler {
public:
  virtual ~XmlHandler() = default;
  // attributes: name, value, name, value, ..., null; see Attribute().
  virtual void StartElement(std::string_view name, const char** attributes) = 0;
  virtual void EndElement(std::string_view name) = 0;
  virtual void Characters(std::string_view text) = 0;
};

// XML that is not well formed, or declares a document type (no package part may).
class XmlFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The value of the attribute with that local name, or null.
const char* Attribute(const char** attributes, std::string_view localName);
std::string_view LocalName(std::string_view name);
std::string_view LocalName(const char* name);

// Streams the entry through expat into the handler. An exception thrown by the handler
// stops the parse and comes out of this call unchanged; damaged zip data throws
// ZipFailure, malformed XML XmlFailure naming the line.
void ParseXml(ZipEntry& entry, XmlHandler& handler);

}  // namespace quorvix
