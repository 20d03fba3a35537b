#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace quorvix::test {

// The process's locale set to a named one for a test's length, as the window's toolkit
// sets it from the user's environment; the one before comes back at the end.
class ScopedLocale {
public:
  explicit ScopedLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, name) == nullptr)
      ADD_FAILURE() << "the locale " << name << " is not installed (scripts/setup)";
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
  std::string before_;
};

}  // namespace quorvix::test
