// The blank template read back by the program's own reader: the two header rows of the
// fixed columns on the active sheet, the example row on the second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "support/ExpectThrow.h"
#include "workbook/TemplateWriter.h"
#include "workbook/Workbook.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

TEST(TemplateWriter, TheTemplateReadsBackAsTheLayout) {
  const fs::path file = fs::temp_directory_path() / ("quorvix_template_" + std::to_string(::getpid()) + ".xlsx");
  std::ofstream(file) << "an older file in the way";
  WriteTemplate(file);

  Workbook book = Workbook::Open(file, test::SpanishForms());
  const Worksheet& sheet = book.ActiveSheet();
  EXPECT_EQ(sheet.Name(), "Dispositivos");
  const Region region = sheet.CurrentRegion();
  EXPECT_EQ(region.rows, 2);
  EXPECT_EQ(region.columns, 38);
  EXPECT_EQ(sheet.Text(1, 3), "Nombre");
  EXPECT_EQ(sheet.Text(2, 3), "Requerido: texto");
  EXPECT_EQ(sheet.Text(1, 16), "Fecha de responsabilidad");
  EXPECT_EQ(sheet.Text(2, 16), "Fecha");
  EXPECT_EQ(sheet.Text(1, 38), "Vida útil (reemplaza la anterior)");
  for (int column = 1; column <= 38; ++column) {
    EXPECT_FALSE(sheet.Text(1, column).empty()) << column;
    EXPECT_FALSE(sheet.Text(2, column).empty()) << column;
  }

  const Worksheet example = book.ReadSheet("Ejemplo");
  EXPECT_EQ(example.CurrentRegion().rows, 3);
  EXPECT_EQ(example.CurrentRegion().columns, 38);
  EXPECT_EQ(example.Text(3, 3), "PORTATIL-EJEMPLO");
  EXPECT_EQ(example.Value(3, 9), CellValue::FromNumber(2500.5));
  EXPECT_EQ(example.Text(3, 16), "15/01/2026");
  fs::remove(file);
}

TEST(TemplateWriter, AFolderThatCannotBeWrittenIsSaid) {
  EXPECT_THROW_WITH_MESSAGE(WriteTemplate("/nonexistent-folder/plantilla.xlsx"), std::runtime_error,
                            std::string("No se puede escribir la plantilla \"/nonexistent-folder/plantilla.xlsx\": ") +
                                std::strerror(ENOENT));
}

}  // namespace
}  // namespace quorvix
