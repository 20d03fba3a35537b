#include "Tools/CNumberForms.h"

namespace quorvix {

// The thread's other categories (messages, character classes) stay as they were.
CNumberForms::CNumberForms() : before_(uselocale(locale_t{})), forms_(duplocale(before_)) {
  if (forms_ == locale_t{}) return;
  if (locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", forms_); numbers != locale_t{}) {
    forms_ = numbers;
    uselocale(forms_);
  } else {
    freelocale(forms_);
    forms_ = locale_t{};
  }
}

CNumberForms::~CNumberForms() {
  if (forms_ == locale_t{}) return;
  uselocale(before_);
  freelocale(forms_);
}

}  // namespace quorvix
