// The blank template's example row, made the active sheet as a user would by filling it,
// imports into the sandbox.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "WizardHarness.h"
#include "workbook/TemplateWriter.h"

namespace quorvix::test {
namespace {

namespace fs = std::filesystem;

TEST(TemplateImport, TheExampleRowIsStored) {
  const fs::path folder = fs::temp_directory_path() / ("quorvix_template_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  WriteTemplate(folder / "plantilla.xlsx");
  const std::string activate = "/usr/bin/python3 -c \"import openpyxl; b = openpyxl.load_workbook('" +
                               (folder / "plantilla.xlsx").string() + "'); b.active = b['Ejemplo']; b.save('" +
                               (folder / "ejemplo.xlsx").string() + "')\"";
  ASSERT_EQ(std::system(activate.c_str()), 0);

  WizardHarness h;
  h.Connect("SQL", (folder / "ejemplo.xlsx").string());
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.Wizard().Summary().stored, 1);
  EXPECT_EQ(h.Db().Query("SELECT fl_str_serial, fl_dbl_price FROM ci_configuration_item "
                         "WHERE fl_str_name = 'PORTATIL-EJEMPLO'"),
            (std::vector<std::vector<std::string>>{{"SN-0001", "2500.5"}}));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quorvix::test
