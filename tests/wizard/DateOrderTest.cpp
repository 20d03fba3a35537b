// A date typed as text is read in one order, whoever runs the import and from where: the
// settings' order, else the user's locale's, else day/month/year; the log says which.
#include <gtest/gtest.h>

#include <fstream>

#include "WizardHarness.h"
#include "support/ScopedEnvironment.h"

namespace quorvix::test {
namespace {

TEST(DateOrder, ATextDateIsStoredAsTheOrderOfTheRunSays) {
  const struct {
    const char* locale;   // LANG, as cron (none, C) or a desktop session gives it
    const char* setting;  // [Importacion] OrdenFecha
    const char* stored;
    const char* order;
  } cases[] = {
      {"C", "", "2026-03-05 00:00:00", "día/mes/año (DMA)"},
      {"", "", "2026-03-05 00:00:00", "día/mes/año (DMA)"},
      {"es_CO.UTF-8", "", "2026-03-05 00:00:00", "día/mes/año (DMA)"},
      {"C", "MDA", "2026-05-03 00:00:00", "mes/día/año (MDA)"},
      {"es_CO.UTF-8", "mda", "2026-05-03 00:00:00", "mes/día/año (MDA)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.setting);
    const std::optional<std::string> lang = *c.locale ? std::optional<std::string>(c.locale) : std::nullopt;
    const ScopedEnvironment environment(
        {{"LC_ALL", std::nullopt}, {"LC_TIME", std::nullopt}, {"LC_NUMERIC", std::nullopt}, {"LANG", lang}});
    WizardHarness h;
    if (*c.setting) {
      std::ofstream(h.SettingsFolder() / "vskSettings.ini", std::ios::app)
          << "[Importacion]\nOrdenFecha=" << c.setting << "\n";
    }
    h.Connect("SQL", "text_dates.xlsx");
    h.Choose(1, 12);
    h.RunImport(false);
    ASSERT_TRUE(h.View().errors.empty()) << h.View().errors.front();
    EXPECT_EQ(h.Db().Scalar("SELECT fl_dt_reponsability::text FROM ci_configuration_item "
                            "WHERE fl_str_name = 'PORTATIL-600'"),
              c.stored);
    EXPECT_EQ(h.Wizard().Summary().dateOrder, c.order);
    const auto log = h.CloseAndReadLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], std::string("Fechas escritas como texto leídas en el orden ") + c.order);
  }
}

// A setting that names no order stops the run before any row, saying what it may be.
TEST(DateOrder, ASettingThatNamesNoOrderEndsTheRunBeforeTheRows) {
  WizardHarness h;
  std::ofstream(h.SettingsFolder() / "vskSettings.ini", std::ios::app) << "[Importacion]\nOrdenFecha=DD/MM\n";
  h.Connect("SQL", "text_dates.xlsx");
  h.Choose(1, 12);
  h.RunImport(false);
  ASSERT_EQ(h.View().errors.size(), 1u);
  EXPECT_EQ(h.View().errors[0], "El ajuste OrdenFecha de [Importacion] en " +
                                    (h.SettingsFolder() / "vskSettings.ini").string() +
                                    " dice \"DD/MM\"; el orden de las fechas es DMA, MDA o AMD.");
  EXPECT_EQ(h.Db().Scalar("SELECT count(*) FROM ci_configuration_item WHERE fl_str_name = 'PORTATIL-600'"), "0");
}

}  // namespace
}  // namespace quorvix::test
