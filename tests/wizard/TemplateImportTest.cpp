// The blank template's example row, made the active sheet as a user would by filling it,
// imports into the sandbox; so does every name the connected template's lists offer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "WizardHarness.h"
#include "import/TemplateValues.h"
#include "workbook/ImportLayout.h"
#include "workbook/RejectedRowsWriter.h"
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

// A row per name each list of the connected template offers (every such column of
// "Dispositivos"): the import finds every one, with no "no existe" line and nothing added.
// CC-900 is in COST_CENTER without its code in the cost centres' catalogue, and a status
// of another status category is linked to the category: the run would not find either.
TEST(TemplateImport, EveryNameTheTemplateOffersIsOneTheImportFinds) {
  WizardHarness h;
  h.Db().Execute("INSERT INTO ci_status_by_category (fl_int_status_id, fl_int_category_id) VALUES (5, 12)");
  h.Connect("SQL");
  h.Choose(1, 12);
  const TTemplateValues values = ReadTemplateValues(1, 12);
  EXPECT_EQ(values.at(22), (std::vector<std::string>{"CC-100", "CC-200"}));
  EXPECT_EQ(values.at(4), (std::vector<std::string>{"Activo"}));

  SheetCells cells;
  for (const TLayoutColumn& column : ImportLayout()) {
    cells.AddText(1, static_cast<std::uint32_t>(column.position), column.header);
    cells.AddText(2, static_cast<std::uint32_t>(column.position), "-");
  }
  std::vector<TRejectedRow> rows;
  for (const auto& [position, names] : values) {
    for (const std::string& name : names) {
      const auto row = static_cast<std::uint32_t>(rows.size() + 3);
      cells.AddText(row, 3, "VALOR-" + std::to_string(row));
      cells.AddText(row, static_cast<std::uint32_t>(position), name);
      rows.push_back({static_cast<int>(row), "-"});
    }
  }
  const int offered = static_cast<int>(rows.size());
  ASSERT_GT(offered, 30);
  const fs::path folder = fs::temp_directory_path() / ("quorvix_values_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  WriteRejectedRows(folder / "valores.xlsx", Worksheet("Dispositivos", std::move(cells)), rows);
  h.View().Type(Control::btEditFileName, (folder / "valores.xlsx").string());

  const std::string added =
      "SELECT (SELECT count(*) FROM krx_catalog_code) || '/' || (SELECT count(*) FROM krx_status) || '/' || "
      "(SELECT count(*) FROM ci_status_by_category)";
  const std::string before = h.Db().Scalar(added);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.Wizard().Summary().stored, offered);
  EXPECT_EQ(h.Wizard().Summary().missingProviders + h.Wizard().Summary().missingUsers +
                h.Wizard().Summary().missingCostCenters,
            0);
  EXPECT_TRUE(h.Wizard().Summary().added.empty());
  EXPECT_EQ(h.Db().Scalar(added), before);
  for (const std::string& line : h.CloseAndReadLog()) EXPECT_EQ(line.find("no existe"), std::string::npos) << line;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quorvix::test
