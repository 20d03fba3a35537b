/*
 * Checks how a cell's value becomes text, UTF-16 text, an integer, a real or a date, and the exact
 * message when it cannot. The fixture lays all its sample values out in one row, and its enum
 * names their columns, so the tests pick a value by name. Every conversion uses the Spanish forms,
 * hence the decimal comma and day-first dates. The last test converts a value directly, without a
 * sheet, to look at the error's own fields.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "TestSupport.h"
#include "support/ExpectThrow.h"
#include "workbook/CellConversions.h"
#include "workbook/DateSerial.h"
#include "workbook/WorkbookErrors.h"

namespace quorvix {
namespace {

using test::MessageOf;

// The result of FromCivil is dereferenced unchecked, so only dates that exist may be passed; the
// time defaults to midnight.
double Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *FromCivil({y, m, d, h, mi, s}); }

// The row guard of the import catches the error type lists raise; a failed conversion
// must not be one of them, so that it ends the run.
static_assert(std::is_base_of_v<std::runtime_error, ConversionError>);
static_assert(!std::is_base_of_v<std::logic_error, ConversionError>);

// Row 7 of a sheet holding one value per column, each in the column the test reads.
class CellConversions : public ::testing::Test {
protected:
  // The expected messages spell this number out as \"Fila 7\", so the two change together.
  static constexpr int kRow = 7;

  void SetUp() override {
    SheetCells cells;
    // Columns count from 1, which matches kEmpty = 1; the first value lands in column A.
    std::uint32_t column = 1;
    for (const CellValue& value : values_) cells.Add(kRow, column++, value);
    sheet_ = std::make_unique<Worksheet>("Datos", std::move(cells), test::SpanishForms());
  }

  // The column of a value in values_.
  enum Column {
    // The names follow the order of values_ one for one. Adding a value in the middle shifts the
    // column letters in the expected messages: kDate is the 15th and so column O, kNul the 27th
    // and so AA.
    kEmpty = 1,
    kWords,
    kWholeText,
    kSpacedText,
    kCommaText,
    kPointText,
    kInteger,
    kHalf,
    kOddHalf,
    kNegativeHalf,
    kHighest,
    // One above the highest 32-bit integer, as kTooLow is one below the lowest; their neighbours
    // kHighest and kLowest must still convert.
    kTooHigh,
    kLowest,
    kTooLow,
    kDate,
    kDateTime,
    kDayZero,
    kBoolean,
    kError,
    kDateText,
    kDateTimeText,
    kBadDateText,
    kReal,
    kAccents,
    kEmoji,
    kSpaces,
    // Its text is built with an explicit length of 15, seven characters on each side of the nul,
    // because a plain C string would end at the nul.
    kNul,
  };

  std::vector<CellValue> values_ = {
      CellValue(),
      CellValue::FromText("abc"),
      CellValue::FromText("12"),
      CellValue::FromText(" 7 "),
      CellValue::FromText("1,5"),
      CellValue::FromText("1.5"),
      CellValue::FromNumber(42),
      CellValue::FromNumber(2.5),
      CellValue::FromNumber(3.5),
      CellValue::FromNumber(-2.5),
      CellValue::FromNumber(2147483647),
      CellValue::FromNumber(2147483648.0),
      CellValue::FromNumber(-2147483648.0),
      CellValue::FromNumber(-2147483649.0),
      CellValue::FromDate(Date(2024, 3, 1)),
      CellValue::FromDate(Date(2024, 3, 1, 10, 30)),
      CellValue::FromDate(0),
      CellValue::FromBoolean(true),
      CellValue::FromError("#N/A"),
      CellValue::FromText("25/12/2020"),
      CellValue::FromText("25/12/2020 08:15:00"),
      CellValue::FromText("31/02/2020"),
      CellValue::FromNumber(1234.5),
      CellValue::FromText("Señal ñandú €"),
      CellValue::FromText("a😀b"),
      CellValue::FromText("   "),
      CellValue::FromText(std::string("INJ-nul\0-before", 15)),
  };
  std::unique_ptr<Worksheet> sheet_;
};

TEST_F(CellConversions, TextIsTheTextForm) {
  EXPECT_EQ(ToText(*sheet_, kRow, kWords), "abc");
  // The number is written with a decimal comma and without a separator for thousands.
  EXPECT_EQ(ToText(*sheet_, kRow, kReal), "1234,5");
  // The time appears because it is not midnight; kDate, which has none, shows as 01/03/2024 in the
  // messages further down.
  EXPECT_EQ(ToText(*sheet_, kRow, kDateTime), "01/03/2024 10:30:00");
  EXPECT_EQ(ToText(*sheet_, kRow, kBoolean), "True");
  EXPECT_EQ(ToText(*sheet_, kRow, kSpaces), "   ");
  EXPECT_EQ(ToText(*sheet_, kRow, kEmpty), "");
}

TEST_F(CellConversions, ATextWithANulCharacterIsNoTextToStore) {
  // The message writes the nul as a visible backslash and zero, so the text after it is not lost.
  EXPECT_EQ(MessageOf<ConversionError>([&] { ToText(*sheet_, kRow, kNul); }),
            "Fila 7, columna AA: el valor \"INJ-nul\\0-before\" no es un texto: tiene un carácter nulo");
  EXPECT_THROW_WITH_MESSAGE(ToWideText(*sheet_, kRow, kNul), ConversionError,
                            "Fila 7, columna AA: el valor \"INJ-nul\\0-before\" no es un texto: "
                            "tiene un carácter nulo");
}

TEST_F(CellConversions, WideTextIsTheTextFormInUtf16) {
  EXPECT_EQ(ToWideText(*sheet_, kRow, kAccents), u"Señal ñandú €");
  // This character lies outside the 16-bit range and takes a surrogate pair, so the expected text
  // has four code units, not three.
  EXPECT_EQ(ToWideText(*sheet_, kRow, kEmoji), u"a\U0001F600b");
  EXPECT_EQ(ToWideText(*sheet_, kRow, kReal), u"1234,5");
}

TEST_F(CellConversions, IntegersRoundHalvesToEvenWithinThirtyTwoBits) {
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and the text 1,5
  // gives 2. The lowest value is written as a subtraction because 2147483648 does not fit an int
  // before the minus is applied.
  struct Case {
    int column;
    std::int32_t expected;
  } cases[] = {
      {kInteger, 42},   {kHalf, 2},      {kOddHalf, 4},          {kNegativeHalf, -2},        {kWholeText, 12},
      {kSpacedText, 7}, {kCommaText, 2}, {kHighest, 2147483647}, {kLowest, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInteger(*sheet_, kRow, c.column), c.expected) << c.column;
}

TEST_F(CellConversions, AnythingButANumberFailsTheIntegerConversion) {
  // A text with a decimal point is refused under the Spanish forms, though 1,5 is accepted.
  // Numbers out of range get a longer message that names the limits.
  struct Case {
    int column;
    const char* message;
  } cases[] = {
      {kWords, "Fila 7, columna B: el valor \"abc\" no es un número entero"},
      {kEmpty, "Fila 7, columna A: el valor \"\" no es un número entero"},
      {kPointText, "Fila 7, columna F: el valor \"1.5\" no es un número entero"},
      {kDate, "Fila 7, columna O: el valor \"01/03/2024\" no es un número entero"},
      {kBoolean, "Fila 7, columna R: el valor \"True\" no es un número entero"},
      {kError, "Fila 7, columna S: el valor \"#N/A\" no es un número entero"},
      {kTooHigh, "Fila 7, columna L: el valor \"2147483648\" no es un número entero entre -2147483648 y 2147483647"},
      {kTooLow, "Fila 7, columna N: el valor \"-2147483649\" no es un número entero entre -2147483648 y 2147483647"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf<ConversionError>([&] { ToInteger(*sheet_, kRow, c.column); }), c.message);
}

TEST_F(CellConversions, RealsTakeNumbersAndNumericTexts) {
  EXPECT_DOUBLE_EQ(ToReal(*sheet_, kRow, kReal), 1234.5);
  EXPECT_DOUBLE_EQ(ToReal(*sheet_, kRow, kCommaText), 1.5);
  EXPECT_DOUBLE_EQ(ToReal(*sheet_, kRow, kNegativeHalf), -2.5);
  EXPECT_EQ(MessageOf<ConversionError>([&] { ToReal(*sheet_, kRow, kWords); }),
            "Fila 7, columna B: el valor \"abc\" no es un número");
  // A date is refused even though it is kept as a serial number; the same goes for a boolean,
  // which is not read as 1.
  EXPECT_EQ(MessageOf<ConversionError>([&] { ToReal(*sheet_, kRow, kDate); }),
            "Fila 7, columna O: el valor \"01/03/2024\" no es un número");
  EXPECT_EQ(MessageOf<ConversionError>([&] { ToReal(*sheet_, kRow, kBoolean); }),
            "Fila 7, columna R: el valor \"True\" no es un número");
}

TEST_F(CellConversions, DatesAreTheTextFormReadAsADate) {
  EXPECT_DOUBLE_EQ(ToDate(*sheet_, kRow, kDate), Date(2024, 3, 1));
  EXPECT_DOUBLE_EQ(ToDate(*sheet_, kRow, kDateTime), Date(2024, 3, 1, 10, 30));
  EXPECT_DOUBLE_EQ(ToDate(*sheet_, kRow, kDateText), Date(2020, 12, 25));
  EXPECT_DOUBLE_EQ(ToDate(*sheet_, kRow, kDateTimeText), Date(2020, 12, 25, 8, 15));
  EXPECT_EQ(ToDate(*sheet_, kRow, kDayZero), 0.0);  // left for the record's setter to ignore

  // A day that does not exist is refused, not carried over into March, and a plain number is not
  // taken for a date serial.
  struct Case {
    int column;
    const char* message;
  } cases[] = {
      {kBadDateText, "Fila 7, columna V: el valor \"31/02/2020\" no es una fecha con el formato dd/mm/aaaa"},
      {kWords, "Fila 7, columna B: el valor \"abc\" no es una fecha con el formato dd/mm/aaaa"},
      {kReal, "Fila 7, columna W: el valor \"1234,5\" no es una fecha con el formato dd/mm/aaaa"},
      {kEmpty, "Fila 7, columna A: el valor \"\" no es una fecha con el formato dd/mm/aaaa"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf<ConversionError>([&] { ToDate(*sheet_, kRow, c.column); }), c.message);
}

TEST(ConversionError, CarriesWhereAndWhat) {
  try {
    // Column 38 is AL: 26 single letters, then the twelfth of those starting with A. The error is
    // caught by hand here because its fields are checked as well as its text.
    ToInteger(CellValue::FromText("x"), test::SpanishForms(), 12, 38);
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.Row(), 12);
    EXPECT_EQ(error.Column(), 38);
    EXPECT_EQ(error.Value(), "x");
    EXPECT_EQ(error.Expected(), "un número entero");
    EXPECT_STREQ(error.what(), "Fila 12, columna AL: el valor \"x\" no es un número entero");
  }
}

}  // namespace
}  // namespace quorvix
