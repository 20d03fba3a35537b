#pragma once

#include <locale.h>

namespace quorvix {

// Numbers written in the C library's forms (a point before the decimals, no grouping) by
// this thread for the object's life, whatever the process's locale says: the window's
// toolkit sets it from the user's, and a library that writes numbers with the C library
// (libxlsxwriter) would then write "0,7" into a file. The thread's locale before comes
// back at the end.
class CNumberForms {
public:
  CNumberForms();
  ~CNumberForms();
  CNumberForms(const CNumberForms&) = delete;
  CNumberForms& operator=(const CNumberForms&) = delete;

private:
  locale_t before_;
  locale_t forms_;
};

}  // namespace quorvix
