/*
 * Feeds a zip entry to expat chunk by chunk and passes the elements and text it finds to an
 * XmlHandler. ParseXml registers the callbacks and a Context on its own stack, which expat hands
 * back to them as user data. The first exception is parked in that Context and rethrown by
 * ParseXml once expat has returned.
 */
#include "workbook/XmlReader.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <utility>

#include "workbook/ZipArchive.h"

namespace quorvix {
namespace {

constexpr int kChunk = 1 << 18;

// Owns one expat parser.
class XmlParser {
public:
  XmlParser() : parser_(XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) throw std::bad_alloc();
  }
  ~XmlParser() { XML_ParserFree(parser_); }
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;
  XML_Parser Get() const noexcept { return parser_; }

private:
  XML_Parser parser_;
};

struct Context {
  XML_Parser parser;
  XmlHandler* handler;
  std::exception_ptr error;
};

// Runs a handler call; an exception cannot travel through expat's C frames, so it is
// kept and the parse stopped.
template <typename Call>
void GuardedHandlerCall(void* data, Call call) {
  auto* context = static_cast<Context*>(data);
  // Expat may still deliver callbacks after a stop, such as the end of an empty element whose
  // start handler threw. They must neither reach the handler nor replace the first error.
  if (context->error) return;
  try {
    call(*context->handler);
  } catch (...) {
    context->error = std::current_exception();
    XML_StopParser(context->parser, XML_FALSE);
  }
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  GuardedHandlerCall(data, [&](XmlHandler& h) { h.StartElement(LocalName(name), attributes); });
}

void OnEnd(void* data, const XML_Char* name) {
  GuardedHandlerCall(data, [&](XmlHandler& h) { h.EndElement(LocalName(name)); });
}

void OnCharacters(void* data, const XML_Char* text, int length) {
  GuardedHandlerCall(data,
                     [&](XmlHandler& h) { h.Characters(std::string_view(text, static_cast<std::size_t>(length))); });
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto* context = static_cast<Context*>(data);
  if (!context->error)
    context->error =
        std::make_exception_ptr(XmlFailure("declara un tipo de documento (DTD), que un libro no puede tener"));
  XML_StopParser(context->parser, XML_FALSE);
}

}  // namespace

std::string_view LocalName(std::string_view name) {
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view LocalName(const char* name) {
  // One pass for the length and the prefix: this runs for every element of a sheet.
  const char* local = name;
  // For "x:row", local moves past the colon and the result is "row"; without a colon it stays at
  // the start.
  const char* end = name;
  for (; *end != '\0'; ++end)
    if (*end == ':') local = end + 1;
  return std::string_view(local, static_cast<std::size_t>(end - local));
}

const char* Attribute(const char** attributes, std::string_view localName) {
  // Prefixes are ignored, so "r:id" and "id" both match "id" and the first in the list wins.
  for (; attributes[0] != nullptr; attributes += 2)
    if (LocalName(static_cast<const char*>(attributes[0])) == localName) return attributes[1];
  return nullptr;
}

void ParseXml(ZipEntry& entry, XmlHandler& handler) {
  XmlParser owner;
  XML_Parser parser = owner.Get();
  Context context{parser, &handler, nullptr};
  XML_SetUserData(parser, &context);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnCharacters);
  XML_SetStartDoctypeDeclHandler(parser, OnDoctype);

  for (;;) {
    // Expat's own buffer saves a copy; each round asks for it again, since XML_ParseBuffer
    // consumes it.
    void* buffer = XML_GetBuffer(parser, kChunk);
    if (buffer == nullptr) throw std::bad_alloc();
    std::size_t n = entry.Read(buffer, kChunk);
    // The empty last chunk tells expat the document is over, so an element left unclosed is
    // reported then.
    bool last = n == 0;
    XML_Status status = XML_ParseBuffer(parser, static_cast<int>(n), last);
    // Comes before the status check: a stopped parse also returns an error status, and expat's
    // generic "aborted" would hide the real exception.
    if (context.error) std::rethrow_exception(context.error);
    if (status != XML_STATUS_OK) {
      throw XmlFailure(std::string(XML_ErrorString(XML_GetErrorCode(parser))) + ", línea " +
                       std::to_string(XML_GetCurrentLineNumber(parser)));
    }
    if (last) return;
  }
}

}  // namespace quorvix
