/*
 * Builds cell values through one factory per kind and prints them for test output. A factory
 * starts from an empty value, then sets the kind and the one field that kind uses, so the unused
 * field keeps its default and equality compares like with like.
 */
#include "workbook/CellValue.h"

#include <iomanip>
#include <ostream>

namespace quorvix {

CellValue CellValue::FromText(std::string text) {
  CellValue value;
  if (!text.empty()) {
    value.kind_ = CellKind::Text;
    value.text_ = std::move(text);
  }
  return value;
}

CellValue CellValue::FromNumber(double number) {
  CellValue value;
  value.kind_ = CellKind::Number;
  value.number_ = number;
  return value;
}

CellValue CellValue::FromDate(double dateTime) {
  CellValue value;
  value.kind_ = CellKind::Date;
  value.number_ = dateTime;
  return value;
}

CellValue CellValue::FromBoolean(bool flag) {
  CellValue value;
  value.kind_ = CellKind::Boolean;
  // Shares the field of numbers and dates; only the kind keeps a true cell from equalling the
  // number 1.
  value.number_ = flag ? 1 : 0;
  return value;
}

CellValue CellValue::FromError(std::string code) {
  CellValue value;
  value.kind_ = CellKind::Error;
  value.text_ = std::move(code);
  return value;
}

const char* KindName(CellKind kind) {
  switch (kind) {
    case CellKind::Empty:
      return "empty";
    case CellKind::Text:
      return "text";
    case CellKind::Number:
      return "number";
    case CellKind::Date:
      return "date";
    case CellKind::Boolean:
      return "boolean";
    case CellKind::Error:
      return "error";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const CellValue& value) {
  out << KindName(value.Kind());
  switch (value.Kind()) {
    case CellKind::Empty:
      break;
    case CellKind::Text:
    case CellKind::Error:
      out << " \"" << value.Text() << '"';
      break;
    case CellKind::Number:
    case CellKind::Date:
      // Seventeen significant digits tell different finite doubles apart: 0.1 prints as
      // 0.10000000000000001.
      out << ' ' << std::setprecision(17) << value.Number();
      break;
    case CellKind::Boolean:
      out << ' ' << (value.Boolean() ? "true" : "false");
      break;
  }
  return out;
}

}  // namespace quorvix
