#include <gtest/gtest.h>

#include "workbook/NumberFormats.h"

namespace quorvix {
namespace {

TEST(NumberFormats, TellsDateFormatCodes) {
  struct Case {
    const char* code;
    bool date;
  } cases[] = {
      {"General", false},
      {"0.00", false},
      {"#,##0.00 \"USD\"", false},
      {"0 \"días\"", false},       // quoted text is shown as it is
      {"0.0\\d", false},           // an escaped character too
      {"[Red]0;[Blue]-0", false},  // colours are no date parts
      {"[$€-2] #,##0.00", false},
      {"0.00E+00", false},
      {"@", false},
      {"_(* #,##0_);_(* (#,##0)", false},
      {"0;dd/mm/yyyy", false},  // only the first section counts
      {"dd/mm/yyyy", true},
      {"yyyy-mm-dd hh:mm", true},
      {"d/m/yy h:mm", true},
      {"hh:mm:ss", true},
      {"[h]:mm", true},  // elapsed time
      {"[mm]:ss", true},
      {"[$-409]mmmm d, yyyy", true},
      {"[Red]dd/mm/yyyy", true},
      {"h:mm AM/PM", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDateFormatCode(c.code), c.date) << c.code;
}

TEST(NumberFormats, KnowsTheBuiltInDateFormats) {
  for (int id : {14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 36, 45, 46, 47, 50, 58})
    EXPECT_TRUE(IsBuiltInDateFormat(id)) << id;
  for (int id : {0, 1, 2, 9, 10, 13, 23, 37, 44, 48, 49, 59, 164}) EXPECT_FALSE(IsBuiltInDateFormat(id)) << id;
}

}  // namespace
}  // namespace quorvix
