// A whole workbook imported into the sandbox through the wizard, and read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WizardHarness.h"
#include "support/FullWorkbookLog.h"
#include "support/ScopedLocale.h"
#include "workbook/Workbook.h"

namespace quorvix::test {
namespace {

using ::testing::EndsWith;

using Rows = std::vector<std::vector<std::string>>;

class ImportRun : public ::testing::TestWithParam<const char*> {};

// The users' own locale writes decimals with a comma; what is stored is the same.
TEST(ImportRunLocale, ACommaLocaleStoresTheSameNumbers) {
  const ScopedLocale locale("es_CO.UTF-8");
  WizardHarness h;
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.Wizard().Summary().stored, 3);
  EXPECT_EQ(h.Db().Query("SELECT fl_dbl_price, fl_dbl_residualvalue FROM ci_configuration_item "
                         "WHERE fl_str_name = 'PORTATIL-100'"),
            (Rows{{"2500.5", "100.25"}}));
}

TEST_P(ImportRun, EveryColumnLandsWhereItBelongs) {
  WizardHarness h;
  h.Connect(GetParam(), "full.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  auto& view = h.View();
  ASSERT_TRUE(view.errors.empty()) << view.errors.front();
  EXPECT_EQ(h.Wizard().PageIndex(), 3);
  EXPECT_EQ(view.GetText(Control::lblStepCount), "Paso 3  de 3");
  EXPECT_EQ(view.questions, (std::vector<std::string>{"Proceso finalizado. Desea cargar otro archivo?"}));
  EXPECT_EQ(view.progressMax, 4);
  EXPECT_EQ(view.progressPositions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(view.Visible(Control::pnlExecute));
  EXPECT_FALSE(h.Wizard().IsImporting());
  // The outcome, shown before the closing question, and the final page's sentence.
  ASSERT_EQ(view.outcomes.size(), 1u);
  const TImportSummary& outcome = view.outcomes.front();
  EXPECT_EQ(std::vector<int>({outcome.rowsRead, outcome.stored, outcome.namesTaken, outcome.refused,
                              outcome.missingProviders, outcome.missingUsers, outcome.missingCostCenters}),
            std::vector<int>({4, 3, 1, 0, 2, 1, 2}));
  EXPECT_EQ(view.outcomeLog, (h.LogFolder() / "Quorvix.log").string());
  EXPECT_EQ(view.GetText(Control::Label9),
            "La importación terminó con observaciones: 3 de 4 guardados. Revise el registro.");
  EXPECT_EQ(view.focused, Control::BtFinalize);
  // What the run added, each with the record that first needed it.
  EXPECT_EQ(outcome.added, (std::vector<TAddition>{{"Campos adicionales", "Color", 0},
                                                   {"Campos adicionales", "Garantia extendida", 0},
                                                   {"Estados asociados a la categoría", "En reparación", 1},
                                                   {"Estados", "En préstamo", 3},
                                                   {"Marcas", "Acme", 3},
                                                   {"Ciudades", "Barranquilla", 3},
                                                   {"Opciones de \"Sistema operativo\"", "Linux Mint", 3},
                                                   {"Empresas", "O'Neil & Cía", 4}}));
  // The whole log is on disk while the window still shows the outcome.
  const auto onDisk = h.ReadLog();
  ASSERT_FALSE(onDisk.empty());
  EXPECT_EQ(onDisk.back(), "Proceso finalizado");

  const auto log = h.CloseAndReadLog();
  const std::vector<std::string>& expected = test::FullWorkbookRunLog;

  EXPECT_EQ(log, expected);

  auto& db = h.Db();
  // The fully described item, its references as code values and ids.
  const Rows item = db.Query(
      "SELECT fl_str_barcode, fl_str_rf_id, s1.stat_name, s2.stat_name, fl_str_model, fl_str_serial, "
      "fl_str_assettag, fl_dbl_price, fl_int_impact, fl_txt_description, fl_int_category_id, "
      "fl_int_manufacturer_id, fl_int_retailer_id, fl_int_measureunit, fl_str_measuresize, "
      "fl_int_incharge_id, fl_dt_reponsability::text, fl_dt_checkin::text, fl_dt_accepted::text, "
      "fl_str_licensenumber, fl_int_useful, fl_str_brand_id, fl_str_costcenter_id, fl_int_grouping_id, "
      "fl_int_methoddepreciation, fl_dbl_residualvalue, fl_int_user_id_creation, fl_int_project_id "
      "FROM ci_configuration_item i LEFT JOIN krx_status s1 ON s1.stat_id = i.fl_int_actual_status "
      "LEFT JOIN krx_status s2 ON s2.stat_id = i.fl_int_programmed_status WHERE fl_str_name = 'PORTATIL-100'");
  const Rows expectedItem = {{"BC-0001",
                              "RF-0001",
                              "Activo",
                              "En reparación",
                              "1",
                              "SN-100",
                              "AT-100",
                              "2500.5",
                              "1",
                              "Portátil de gerencia",
                              "12",
                              "1",
                              "2",
                              "2",
                              "512",
                              "2",
                              "2024-03-15 00:00:00",
                              "2024-03-01 09:30:00",
                              "2024-03-20 00:00:00",
                              "LIC-100",
                              "5",
                              "1",
                              "CC-100",
                              "7",
                              "6",
                              "100.25",
                              "1",
                              "1"}};
  EXPECT_EQ(item, expectedItem);

  EXPECT_EQ(db.Query("SELECT fl_str_department_id, fl_str_numberdep_id, fl_str_country_id, fl_str_city_id, "
                     "fl_str_site_id, fl_str_building_id, fl_str_floor_id, fl_str_company_id, fl_txt_address "
                     "FROM ci_profile_item p JOIN ci_configuration_item i USING (fl_int_ci_id) "
                     "WHERE i.fl_str_name = 'PORTATIL-100'"),
            (Rows{{"1", "1", "1", "1", "1", "1", "2", "1", "Calle 100 # 10-20"}}));
  EXPECT_EQ(db.Query("SELECT s.fl_int_countablesupport_id, s.fl_int_supportdoc_id FROM ci_countable_support s "
                     "JOIN ci_configuration_item i USING (fl_int_ci_id) WHERE i.fl_str_name = 'PORTATIL-100' "
                     "ORDER BY 1"),
            (Rows{{"1", "1"}, {"3", "2"}}));
  EXPECT_EQ(db.Query("SELECT g.fl_str_profile_id FROM ci_group_profile_item g JOIN ci_configuration_item i "
                     "USING (fl_int_ci_id) WHERE i.fl_str_name = 'PORTATIL-100'"),
            (Rows{{"2"}}));

  // New names became codes once, in their own kind only; the missing cost centre did not.
  EXPECT_EQ(db.Query("SELECT k.cata_description, count(*) FROM krx_catalog_code c JOIN krx_catalog k "
                     "ON c.code_cata_id = k.cata_id WHERE c.code_additional IN ('Acme', 'Barranquilla', "
                     "'O''Neil & Cía', 'CC-900', 'CC-404') GROUP BY 1 ORDER BY 1"),
            (Rows{{"BRAND", "1"}, {"CITY", "1"}, {"COMPANY", "1"}}));
  EXPECT_EQ(db.Scalar("SELECT fl_str_brand_id = (SELECT code_value FROM krx_catalog_code WHERE "
                      "code_additional = 'Acme') FROM ci_configuration_item WHERE fl_str_name = 'Equipo O''Neil'"),
            "t");
  // A depreciation code outside 1 to 7 leaves the item's initial method (code 1).
  EXPECT_EQ(db.Query("SELECT fl_int_grouping_id, fl_int_methoddepreciation, fl_str_costcenter_id IS NULL, "
                     "fl_int_manufacturer_id FROM ci_configuration_item WHERE fl_str_name IN "
                     "('PORTATIL-101', 'Equipo O''Neil') ORDER BY fl_str_name"),
            (Rows{{"-1", "1", "t", "6"}, {"0", "1", "t", ""}}));

  // The new status exists once, in category 5, linked to the chosen category; the
  // existing one got the link it lacked.
  EXPECT_EQ(db.Query("SELECT s.stat_app_category, s.stat_description, s.stat_foreground_color_rgb, "
                     "s.stat_background_color_rgb FROM krx_status s WHERE stat_name = 'En préstamo'"),
            (Rows{{"5", "En préstamo", "0.0.0", "255.255.255"}}));
  EXPECT_EQ(db.Query("SELECT s.stat_name FROM ci_status_by_category l JOIN krx_status s ON s.stat_id = "
                     "l.fl_int_status_id WHERE l.fl_int_category_id = 12 ORDER BY 1"),
            (Rows{{"Activo"}, {"En préstamo"}, {"En reparación"}}));

  // Additional fields: existing definitions matched by name, new ones numbered on, the
  // same header twice defined once, the second value saved over the first.
  EXPECT_EQ(db.Query("SELECT fl_str_name, fl_int_type, fl_int_order, fl_int_visible FROM krx_additional_field "
                     "WHERE fl_int_project_id = 1 AND fl_int_cmdb_category = 12 ORDER BY fl_int_order, fl_str_name"),
            (Rows{{"Sistema operativo", "3", "1", "1"},
                  {"Memoria RAM", "6", "2", "1"},
                  {"Color", "1", "3", "1"},
                  {"Garantia extendida", "0", "4", "1"}}));
  EXPECT_EQ(db.Query("SELECT f.fl_str_name, v.fl_str_value FROM krx_additional_field_value v "
                     "JOIN krx_additional_field f ON f.fl_int_id = v.fl_int_field_id "
                     "JOIN ci_configuration_item i ON i.fl_int_ci_id = v.fl_int_item_id "
                     "WHERE i.fl_str_name = 'PORTATIL-100' ORDER BY 1"),
            (Rows{{"Color", "Plata"},
                  {"Garantia extendida", "SI"},
                  {"Memoria RAM", "16"},
                  {"Sistema operativo", "Windows 11"}}));
  EXPECT_EQ(db.Query("SELECT o.fl_str_value FROM krx_additional_field_option o JOIN krx_additional_field f "
                     "ON f.fl_int_id = o.fl_int_field_id WHERE f.fl_str_name = 'Sistema operativo' ORDER BY 1"),
            (Rows{{"Linux Mint"}, {"Ubuntu 22.04"}, {"Windows 11"}}));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ImportRun, ::testing::Values("SQL", "ORACLE"));

// Columns found by their headers: two pairs swapped in the sheet, headers with them, land
// each in its own field. A sheet with a column deleted is refused on page two; one whose
// file took a column deleted after page two is refused by the run, which reads the file
// as it is when it begins, and stores nothing.
TEST_P(ImportRun, ColumnsAreFoundByTheirHeaders) {
  WizardHarness moved;
  moved.Connect(GetParam(), "moved_columns.xlsx");
  moved.Choose(1, 12);
  moved.RunImport(false);
  ASSERT_TRUE(moved.View().errors.empty()) << moved.View().errors.front();
  EXPECT_EQ(moved.Db().Query("SELECT i.fl_str_serial, i.fl_str_assettag, b.code_additional, c.code_additional, "
                             "v.fl_str_value FROM ci_configuration_item i "
                             "JOIN ci_profile_item p ON p.fl_int_ci_id = i.fl_int_ci_id "
                             "JOIN krx_catalog_code b ON b.code_value = i.fl_str_brand_id AND b.code_cata_id = "
                             "(SELECT cata_id FROM krx_catalog WHERE cata_description = 'BRAND') "
                             "JOIN krx_catalog_code c ON c.code_value = p.fl_str_city_id AND c.code_cata_id = "
                             "(SELECT cata_id FROM krx_catalog WHERE cata_description = 'CITY') "
                             "LEFT JOIN krx_additional_field_value v ON v.fl_int_item_id = i.fl_int_ci_id "
                             "WHERE i.fl_str_name LIKE 'PORTATIL-90%' ORDER BY i.fl_str_name"),
            (std::vector<std::vector<std::string>>{{"SN-900", "AT-900", "Dell", "Bogotá", "Gris"},
                                                   {"SN-901", "AT-901", "Lenovo", "Medellín", ""}}));

  WizardHarness deleted;
  const auto file = deleted.LogFolder().parent_path() / "equipos.xlsx";
  std::filesystem::copy_file(WizardHarness::WorkbookPath("moved_columns.xlsx"), file);
  deleted.Connect(GetParam(), file.string());
  deleted.Choose(1, 12);
  std::filesystem::copy_file(WizardHarness::WorkbookPath("deleted_column.xlsx"), file,
                             std::filesystem::copy_options::overwrite_existing);
  deleted.RunImport(false);
  ASSERT_EQ(deleted.View().errors.size(), 1u);
  EXPECT_NE(deleted.View().errors[0].find("falta la columna Modelo"), std::string::npos) << deleted.View().errors[0];
  EXPECT_EQ(deleted.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name LIKE 'PORTATIL-90%'"),
            "0");
}

// The rows not stored for a reason the user can fix go to a workbook of their own: the
// sheet's two header rows, each row's cells and its reason; imported again, the reason is
// no field.
TEST_P(ImportRun, RowsSetAsideAreWrittenToCorrect) {
  WizardHarness h;
  const auto rejected = h.LogFolder().parent_path() / "por_corregir.xlsx";
  h.Wizard().SetSkipBadRows(true);
  h.Wizard().SetRejectedRowsFile(rejected);
  h.Connect(GetParam(), "conversion_error.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.Wizard().Summary().stored, 2);

  const Workbook book = Workbook::Open(rejected, TextForms());
  const Worksheet& sheet = book.ActiveSheet();
  const int reason = sheet.CurrentRegion().columns;
  EXPECT_EQ(sheet.CurrentRegion().rows, 3);
  EXPECT_EQ(sheet.Text(1, 3), "Nombre");
  EXPECT_EQ(sheet.Text(1, reason), ReasonHeader);
  EXPECT_EQ(sheet.Text(3, 3), "PORTATIL-201");
  EXPECT_EQ(sheet.Text(3, 9), "mil pesos");
  // The row it was on in the sheet it came from, named as such: here it is row 3.
  EXPECT_EQ(sheet.Text(3, reason), "Fila 4 de la hoja original, columna I: el valor \"mil pesos\" no es un número");

  // Imported as it is, the bad cell ends the run there, and no field is made of the reason.
  WizardHarness again;
  again.Connect(GetParam(), rejected.string());
  again.Choose(1, 12);
  again.RunImport(false);
  ASSERT_EQ(again.View().errors.size(), 1u);
  EXPECT_NE(again.View().errors[0].find("mil pesos"), std::string::npos) << again.View().errors[0];
  EXPECT_EQ(again.Db().Scalar("SELECT count(*) FROM krx_additional_field WHERE fl_str_name LIKE 'Motivo%'"), "0");
}

// "Guardar filas por corregir…": the row the database refused, kept after the run with the
// header rows, saved where the user says; nothing without rows to correct or when the
// dialog is cancelled. Neither it nor "Guardar informe…" writes over the workbook imported,
// by whatever name the user picks it.
TEST_P(ImportRun, TheRowsToCorrectAreSavedFromTheWindow) {
  WizardHarness h;
  const auto imported = h.LogFolder().parent_path() / "equipos.xlsx";
  std::filesystem::copy_file(WizardHarness::WorkbookPath("refused.xlsx"), imported);
  h.Connect(GetParam(), imported.string());
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  ASSERT_TRUE(h.Wizard().HasRejectedRows());
  const auto saved = h.LogFolder().parent_path() / "por_corregir.xlsx";
  h.Wizard().HandleEvent([&] { h.Wizard().BtSaveRejectedClick(); });
  EXPECT_FALSE(std::filesystem::exists(saved));
  const auto before = std::filesystem::file_size(imported);
  const auto written = std::filesystem::last_write_time(imported);
  for (const auto& name : {imported, imported.parent_path() / "." / "equipos.xlsx"}) {
    h.View().saveDialogAnswer = name.string();
    h.Wizard().HandleEvent([&] { h.Wizard().BtSaveRejectedClick(); });
    h.Wizard().HandleEvent([&] { h.Wizard().BtSaveReportClick(); });
  }
  ASSERT_EQ(h.View().errors.size(), 4u);
  EXPECT_EQ(h.View().errors[0], imported.string() +
                                    " es el libro de Excel que se importa, y no se escribe encima de él. Elija otro "
                                    "nombre de archivo para las filas por corregir.");
  EXPECT_THAT(h.View().errors[3], EndsWith("Elija otro nombre de archivo para el informe."));
  EXPECT_EQ(std::filesystem::file_size(imported), before);
  EXPECT_EQ(std::filesystem::last_write_time(imported), written);
  h.View().errors.clear();
  h.View().saveDialogAnswer = saved.string();
  h.Wizard().HandleEvent([&] { h.Wizard().BtSaveRejectedClick(); });
  ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
  EXPECT_EQ(h.View().fileDialogFilters.back(), "Libro de Excel|*.xlsx");

  const Workbook book = Workbook::Open(saved, TextForms());
  const Worksheet& sheet = book.ActiveSheet();
  ASSERT_EQ(sheet.CurrentRegion().rows, 3);
  const int reason = sheet.CurrentRegion().columns;
  EXPECT_EQ(sheet.Text(1, 3), "Nombre");
  EXPECT_EQ(sheet.Text(3, 1), "BC-SIN-NOMBRE");
  EXPECT_EQ(sheet.Text(3, 4), "Activo");
  EXPECT_NE(sheet.Text(3, reason).find("la BD no lo guardó"), std::string::npos) << sheet.Text(3, reason);

  WizardHarness clean;
  clean.Connect(GetParam(), "repeats.xlsx");
  clean.Choose(1, 12);
  clean.RunImport(false);
  EXPECT_FALSE(clean.Wizard().HasRejectedRows());
}

}  // namespace
}  // namespace quorvix::test
