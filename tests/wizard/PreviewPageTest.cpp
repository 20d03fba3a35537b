// The window's preview and report: "Solo revisar" runs every row without a write and
// keeps page three for the run itself; every run leaves its report beside its run log,
// which "Guardar informe…" copies where the user says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "WizardHarness.h"

namespace fs = std::filesystem;

namespace quorvix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(PreviewPage, APreviewKeepsThePageAndThenTheRunStores) {
  WizardHarness h;
  h.Connect("SQL", "full.xlsx");
  h.Choose(1, 12);
  const std::string items = "SELECT count(*) FROM ci_configuration_item";
  const std::string before = h.Db().Scalar(items);

  h.Wizard().SetPreview(true);
  h.ClickNext();
  ASSERT_THAT(h.View().errors, IsEmpty());
  // No closing question; page three stays with everything free to change.
  EXPECT_THAT(h.View().questions, IsEmpty());
  EXPECT_EQ(h.Wizard().PageIndex(), 2);
  for (const Control control : {Control::cxelCBProject, Control::dbltvCategory, Control::cbPreview,
                                Control::cbSkipBadRows, Control::BtBack, Control::BtNext}) {
    EXPECT_TRUE(h.View().Enabled(control)) << static_cast<int>(control);
  }
  // The keyboard on Next, for the run itself.
  EXPECT_EQ(h.View().focused, Control::BtNext);
  // The running panel said that nothing was stored.
  EXPECT_EQ(h.View().GetText(Control::Label11), "Revisión en curso: no se guarda nada");
  EXPECT_EQ(h.Db().Scalar(items), before);
  ASSERT_EQ(h.View().outcomes.size(), 1u);
  const TImportSummary preview = h.View().outcomes.back();
  EXPECT_TRUE(preview.preview);
  EXPECT_EQ(preview.stored, 3);
  EXPECT_EQ(preview.namesTaken, 1);
  const fs::path report = h.LogFolder() / "Quorvix.csv";
  EXPECT_EQ(h.Wizard().ReportPath(), report);
  EXPECT_THAT(WizardHarness::ReadFile(report), StartsWith("\xEF\xBB\xBF"
                                                          "Fila,Registro,Nombre,Resultado,Id,Mensajes\r\n"));
  EXPECT_THAT(WizardHarness::ReadFile(report), HasSubstr("\r\n3,1,PORTATIL-100,se guardaría,,"));

  h.Wizard().SetPreview(false);
  h.RunImport(false);
  ASSERT_THAT(h.View().errors, IsEmpty());
  EXPECT_EQ(h.Wizard().PageIndex(), 3);
  EXPECT_EQ(std::stoi(h.Db().Scalar(items)), std::stoi(before) + preview.stored);
  EXPECT_FALSE(h.View().outcomes.back().preview);
  EXPECT_EQ(h.View().GetText(Control::Label11), "Proceso en ejecución");
  const std::string id =
      h.Db().Scalar("SELECT fl_int_ci_id FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-100'");
  EXPECT_THAT(WizardHarness::ReadFile(report), HasSubstr("\r\n3,1,PORTATIL-100,guardado," + id + ","));

  // Guardar informe… copies the report; a cancelled dialog copies nothing.
  const fs::path copy = h.LogFolder() / "copia.csv";
  h.Wizard().HandleEvent([&] { h.Wizard().BtSaveReportClick(); });
  EXPECT_FALSE(fs::exists(copy));
  h.View().saveDialogAnswer = copy.string();
  h.Wizard().HandleEvent([&] { h.Wizard().BtSaveReportClick(); });
  ASSERT_THAT(h.View().errors, IsEmpty());
  EXPECT_EQ(WizardHarness::ReadFile(copy), WizardHarness::ReadFile(report));
  EXPECT_EQ(h.View().fileDialogFilters.back(), "CSV|*.csv");
  // The dialog suggests a name beside the workbook.
  EXPECT_EQ(h.View().saveDialogSuggestions.back(),
            (fs::absolute(WizardHarness::WorkbookPath("full.xlsx")).parent_path() / "full-informe.csv").string());

  h.View().saveDialogAnswer = (h.LogFolder() / "no-such-folder" / "x.csv").string();
  h.Wizard().HandleEvent([&] { h.Wizard().BtSaveReportClick(); });
  ASSERT_EQ(h.View().errors.size(), 1u);
  EXPECT_THAT(h.View().errors.back(), HasSubstr("No se pudo guardar el informe en " + *h.View().saveDialogAnswer));
}

}  // namespace
}  // namespace quorvix::test
