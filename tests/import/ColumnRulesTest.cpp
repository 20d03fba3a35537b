// The column rules on a row, answered by a recording double in place of the run: what
// each filled column asks, in which order, what lands in the item and its profile, and
// what a missing name counts and logs. No database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "import/ColumnRules.h"
#include "import/RunLogTexts.h"

namespace quorvix {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Gives the enum's integer value as text. The double and the expected lists both build their
// strings with it, so no test has to spell out a kind's number.
std::string KindName(TCatalogueKind kind) { return std::to_string(static_cast<int>(kind)); }

// Answers from what it was told, and records every question in order.
class RecordingLookups : public TRowLookups {
public:
  // Entries keep the order of the calls, and tests compare the whole sequence, so an extra,
  // missing or swapped question fails them. CategoryId() and SaveError() add nothing here.
  std::vector<std::string> asked;
  std::vector<std::string> log;
  std::map<std::string, int> statuses;  // name -> id; others are new
  std::map<std::string, int> vendors;   // the project's vendors
  std::map<std::string, int> users;
  // Holds resolved values with the "C-" prefix, not the names typed in the cells: for the cell
  // "CC9" the entry is "C-CC9".
  std::vector<std::string> codesWithoutRecord;  // code values the catalogue has no record for
  int categoryId = 12;

  // The prefix makes the answer differ from the question, so a field holding "C-T14" proves that
  // the resolved code was stored and not the cell's text "T14".
  std::string ResolveCode(const std::string& name, TCatalogueKind kind) override {
    asked.push_back("code " + KindName(kind) + " " + name);
    return "C-" + name;
  }
  // Gives null for a value in codesWithoutRecord, otherwise a fresh record owned by the caller.
  // The find operation is neither named nor recorded, so these tests do not pin it down.
  std::unique_ptr<TReferenceLookup> CodeRecord(TCatalogueKind kind, const std::string& codeValue,
                                               FindOperation) override {
    asked.push_back("record " + KindName(kind) + " " + codeValue);
    for (const auto& none : codesWithoutRecord) {
      if (none == codeValue) return nullptr;
    }
    auto record = std::make_unique<TReferenceLookup>();
    // A measure unit is fetched by an integer code, so its record has to carry a number.
    // "C-Unidad" answers "4", which leads to the question "unit 4"; other records echo the value
    // asked for.
    record->SetCodeValue(codeValue == "C-Unidad" ? "4" : codeValue);
    return record;
  }
  // An unknown name gives -1, which is what sends the rules on to CreateStatus.
  int FindStatusId(const std::string& name) override {
    asked.push_back("status " + name);
    const auto found = statuses.find(name);
    return found == statuses.end() ? -1 : found->second;
  }
  void CreateStatus(const std::string& name, TStatusApp& status, int category) override {
    asked.push_back("new status " + name + " in " + std::to_string(category));
    // A fixed id that differs from those the tests put in statuses, so finding 900 in a field
    // shows that the status was created and not looked up.
    status.SetStatusId(900);
    status.SetName(name);
  }
  std::unique_ptr<TStatusApp> StatusById(int statusId) override {
    asked.push_back("status record " + std::to_string(statusId));
    auto status = std::make_unique<TStatusApp>();
    status->SetStatusId(statusId);
    return status;
  }
  // A missing vendor is an empty optional here, unlike the -1 of FindStatusId.
  std::optional<int> FindVendorId(const std::string& company) override {
    asked.push_back("vendor " + company);
    const auto found = vendors.find(company);
    return found == vendors.end() ? std::nullopt : std::optional<int>(found->second);
  }
  std::unique_ptr<TProvider> ProviderById(int vendorId) override {
    asked.push_back("vendor record " + std::to_string(vendorId));
    auto provider = std::make_unique<TProvider>();
    provider->SetVendorId(vendorId);
    return provider;
  }
  // On a miss, userId is left untouched, so the caller must go by the returned bool.
  bool FindUserId(const std::string& name, int& userId) override {
    asked.push_back("user " + name);
    const auto found = users.find(name);
    if (found == users.end()) return false;
    userId = found->second;
    return true;
  }
  std::unique_ptr<TUser> UserById(int userId) override {
    asked.push_back("user record " + std::to_string(userId));
    auto user = std::make_unique<TUser>();
    user->SetUserId(userId);
    return user;
  }
  std::unique_ptr<TMeasureUnit> MeasureUnitByCode(int unitCode) override {
    asked.push_back("unit " + std::to_string(unitCode));
    auto unit = std::make_unique<TMeasureUnit>();
    unit->SetId(unitCode);
    return unit;
  }
  // Not recorded in asked: the "category 12" entry that tests expect comes from CategoryById,
  // called with this id.
  int CategoryId() const override { return categoryId; }
  std::unique_ptr<TCategoryItem> CategoryById(int id) override {
    asked.push_back("category " + std::to_string(id));
    auto category = std::make_unique<TCategoryItem>();
    category->SetCategoryId(id);
    return category;
  }
  void SaveError(const std::string& line) override { log.push_back(line); }
};

// One data row (row 3) under two empty header rows, read by position.
class ColumnRulesTest : public testing::Test {
protected:
  // Only collects the cell. The sheet is built in Apply, so a Put made after Apply has no effect
  // on the row.
  void Put(LayoutColumn column, CellValue value) { cells_.emplace_back(column, std::move(value)); }
  void Put(LayoutColumn column, const char* text) { Put(column, CellValue::FromText(text)); }

  // The rules run over the row; the item and profile are in row().
  void Apply() {
    SheetCells cells;
    cells.Add(3, 1, CellValue::FromText(""));
    // The enum's value is used directly as the sheet's column number.
    for (const auto& [column, value] : cells_) cells.Add(3, static_cast<std::uint32_t>(column), value);
    // Each object is built from the ones before it, so this order is fixed. The members are
    // declared in the same order, which means they are destroyed in reverse, row_ first and sheet_
    // last.
    sheet_.emplace("Dispositivos", std::move(cells));
    columns_.emplace(TColumnMap::Of(*sheet_, "equipos.xlsx"));
    reader_.emplace(*sheet_, *columns_, 3);
    row_.emplace(run, summary, *reader_, 1);
    // May throw ConversionError. What was recorded in run up to that point stays readable by the
    // test.
    ApplyColumnRules(*row_);
  }
  // Dereferences an optional that is empty until Apply has run, so call Apply first.
  TItemRow& row() { return *row_; }

  RecordingLookups run;
  TImportSummary summary;

private:
  std::vector<std::pair<LayoutColumn, CellValue>> cells_;
  std::optional<Worksheet> sheet_;
  std::optional<TColumnMap> columns_;
  std::optional<CellReader> reader_;
  std::optional<TItemRow> row_;
};

TEST_F(ColumnRulesTest, AnEmptyRowAsksOnlyForTheCategoryAndIsUngrouped) {
  Put(ColName, "PC-1");
  Apply();
  EXPECT_THAT(run.asked, ElementsAre("category 12"));
  EXPECT_THAT(run.log, IsEmpty());
  EXPECT_EQ(row().item.Name(), "PC-1");
  EXPECT_EQ(row().item.GroupingId(), -1);
  EXPECT_EQ(row().item.Impact(), TImpact::Impact1);
  ASSERT_NE(row().item.Category(), nullptr);
  EXPECT_EQ(row().item.Category()->CategoryId(), 12);
  EXPECT_EQ(row().item.ActualStatus(), nullptr);
}

// Every column with a name to look up, each asked in the layout's order, each answer in
// its own field.
TEST_F(ColumnRulesTest, EachNameIsLookedUpInTheLayoutsOrderAndLandsInItsField) {
  // "Nuevo" is left out on purpose: "En uso" takes the path of an existing status (id 7, then its
  // record), "Nuevo" that of a new one, created in category 12.
  run.statuses = {{"En uso", 7}};
  run.vendors = {{"Acme SA", 3}, {"Tienda", 4}};
  run.users = {{"Ana", 5}};
  Put(ColName, "PC-1");
  Put(ColActualStatus, "En uso");
  Put(ColProgrammedStatus, "Nuevo");
  Put(ColModel, "T14");
  Put(ColPrice, CellValue::FromNumber(1250.5));
  Put(ColManufacturer, "Acme SA");
  Put(ColRetailer, "Tienda");
  Put(ColMeasureUnit, "Unidad");
  Put(ColInCharge, "Ana");
  Put(ColBrand, "Lenovo");
  Put(ColCostCenter, "CC1");
  Put(ColGroupingId, CellValue::FromNumber(8));
  Put(ColCity, "Bogotá");
  Put(ColDepreciation, CellValue::FromNumber(2));
  Apply();
  const std::string brand = KindName(TCatalogueKind::Brand);
  const std::string city = KindName(TCatalogueKind::City);
  const std::string unit = KindName(TCatalogueKind::MeasureUnit);
  const std::string costs = KindName(TCatalogueKind::CostCenter);
  // The model asks for its code alone and keeps it as text, while brand, cost center and city go
  // on from code to record, and the unit takes a third step by number. Price, grouping and
  // depreciation ask nothing. The category has no cell in the row, yet it is asked right after the
  // model.
  EXPECT_THAT(run.asked,
              ElementsAre("status En uso", "status record 7", "status Nuevo", "new status Nuevo in 12",
                          "code " + KindName(TCatalogueKind::Model) + " T14", "category 12", "vendor Acme SA",
                          "vendor record 3", "vendor Tienda", "vendor record 4", "code " + unit + " Unidad",
                          "record " + unit + " C-Unidad", "unit 4", "user Ana", "user record 5",
                          "code " + brand + " Lenovo", "record " + brand + " C-Lenovo", "code " + costs + " CC1",
                          "record " + costs + " C-CC1", "code " + city + " Bogotá", "record " + city + " C-Bogotá"));
  EXPECT_THAT(run.log, IsEmpty());
  const TItemCI& item = row().item;
  EXPECT_EQ(item.ActualStatus()->StatusId(), 7);
  EXPECT_EQ(item.ProgrammedStatus()->StatusId(), 900);
  EXPECT_EQ(item.Model(), "C-T14");
  EXPECT_DOUBLE_EQ(item.Price(), 1250.5);
  EXPECT_EQ(item.Manufacturer()->VendorId(), 3);
  EXPECT_EQ(item.Retailer()->VendorId(), 4);
  EXPECT_EQ(item.MeasureUnit()->Id(), 4);
  EXPECT_EQ(item.InCharge()->UserId(), 5);
  EXPECT_EQ(item.Brand()->CodeValue(), "C-Lenovo");
  EXPECT_EQ(item.CostCenter()->CodeValue(), "C-CC1");
  EXPECT_EQ(item.GroupingId(), 8);
  EXPECT_EQ(row().profile.City()->CodeValue(), "C-Bogotá");
  EXPECT_EQ(item.DepreciationMethod(), *DepreciationFromCode(2));
}

// A name the CMDB lacks where the import adds none: counted, logged with the item's name,
// the field left empty, and the row goes on.
TEST_F(ColumnRulesTest, NamesTheCmdbLacksAreCountedAndLogged) {
  // Both names still resolve to a code; it is the record behind the code that is absent.
  run.codesWithoutRecord = {"C-CC9", "C-Docena"};
  Put(ColName, "PC-2");
  Put(ColManufacturer, "Nadie");
  Put(ColRetailer, "Otro");
  Put(ColMeasureUnit, "Docena");
  Put(ColInCharge, "Luis");
  Put(ColCostCenter, "CC9");
  Put(ColDepreciation, CellValue::FromNumber(9));
  Put(ColAddress, "Calle 1");
  Apply();
  // Manufacturer and retailer share one counter, hence 2.
  EXPECT_EQ(summary.missingProviders, 2);
  EXPECT_EQ(summary.missingUsers, 1);
  EXPECT_EQ(summary.missingCostCenters, 1);
  // Five lines for six unusable cells: the unit "Docena" leaves its field empty without a line in
  // the log. The closing 1 of the depreciation line equals the last argument Apply gives the row.
  EXPECT_THAT(run.log, ElementsAre(runlog::Format(runlog::ManufacturerMissing, "Nadie", "PC-2"),
                                   runlog::Format(runlog::RetailerMissing, "Otro", "PC-2"),
                                   runlog::Format(runlog::UserMissing, "Luis", "PC-2"),
                                   runlog::Format(runlog::CostCenterMissing, "CC9", "PC-2"),
                                   runlog::Format(runlog::DepreciationInvalid, "9", "PC-2", 1)));
  const TItemCI& item = row().item;
  EXPECT_EQ(item.Manufacturer(), nullptr);
  EXPECT_EQ(item.Retailer(), nullptr);
  EXPECT_EQ(item.MeasureUnit(), nullptr);
  EXPECT_EQ(item.InCharge(), nullptr);
  EXPECT_EQ(item.CostCenter(), nullptr);
  EXPECT_EQ(row().profile.Address(), "Calle 1");
}

// A cell that does not convert ends the rules at its column, naming the cell; what the
// columns before it asked was asked.
TEST_F(ColumnRulesTest, ACellThatDoesNotConvertStopsTheRowThere) {
  run.statuses = {{"En uso", 7}};
  Put(ColName, "PC-3");
  Put(ColActualStatus, "En uso");
  // Text in a column that is read as a number.
  Put(ColPrice, "mil pesos");
  Put(ColBrand, "Lenovo");
  try {
    Apply();
    // Reached if nothing was thrown; without it the test could pass with the price accepted.
    FAIL() << "the price converted";
  } catch (const ConversionError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("\"mil pesos\" no es un número")) << error.what();
  }
  // The status comes before the price and was asked. Neither "category 12" nor the brand appears,
  // because both come after the price in the order of the rules.
  EXPECT_THAT(run.asked, ElementsAre("status En uso", "status record 7"));
}

}  // namespace
}  // namespace quorvix
