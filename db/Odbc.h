#pragma once

// The ODBC layer's own plumbing: handle owners, the one checked call path, and text
// conversion between UTF-8 (memory) and UTF-16 (SQLWCHAR, what the driver gets).

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tools/Errors.h"
#include "Tools/TextCodec.h"

namespace quorvix::odbc {

// A malformed UTF-8 sequence goes to the driver as one U+FFFD.
inline std::u16string ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8, MalformedUtf8::ReplaceSequence); }
inline std::string ToUtf8(const SQLWCHAR* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}
inline SQLWCHAR* WideArg(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// Owner of one ODBC handle; frees it on destruction. Move-only.
class Handle {
public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE parent);  // allocates; raises DatabaseError
  ~Handle() { Free(); }
  Handle(Handle&& other) noexcept : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  SQLSMALLINT Type() const { return type_; }
  SQLHANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
  void Free() noexcept;

private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// A new ODBC 3 environment, the drivers' own logs kept off first (db/DriverLogs.h).
Handle NewEnvironment();

// Every diagnostic record the driver holds for the handle.
std::vector<DiagnosticRecord> Diagnostics(SQLSMALLINT type, SQLHANDLE handle);

// The one checked call path: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NO_DATA pass;
// anything else raises DatabaseError with the handle's diagnostics. Texts listed in
// secrets are blanked out of the message, should a driver ever echo them.
SQLRETURN Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, std::string_view what,
                const std::vector<std::string>& secrets = {});
inline SQLRETURN Check(SQLRETURN rc, const Handle& h, std::string_view what) {
  return Check(rc, h.Type(), h.Get(), what);
}

// Removes every occurrence of the secrets from a text.
std::string Scrubbed(std::string text, const std::vector<std::string>& secrets);

}  // namespace quorvix::odbc
