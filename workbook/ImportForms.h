#pragma once

#include <filesystem>
#include <optional>

#include "workbook/DateOrder.h"
#include "workbook/TextForms.h"

namespace quorvix {

// Where the date order of a run comes from, the first that says: the command line, the
// settings file ([Importacion] OrdenFecha), the user's locale, else day/month/year.
inline constexpr const char* DateOrderSection = "Importacion";
inline constexpr const char* DateOrderKey = "OrdenFecha";
inline constexpr DateOrder DefaultDateOrder = DateOrder::DayMonthYear;

struct ImportForms {
  TextForms forms;
  DateOrder order;
};

// The forms a run reads its workbook with: the environment locale's, with the date order
// chosen (the option, else the setting); when nothing was chosen and the environment
// names no installed locale but C or POSIX (a scheduled job's bare environment), the
// default order. A setting that names no order raises SettingsError.
ImportForms FormsForImport(const std::filesystem::path& settingsFolder, std::optional<DateOrder> option);

}  // namespace quorvix
