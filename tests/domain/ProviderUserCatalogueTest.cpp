// The provider, user and measure-unit catalogues against the sandbox CMDB.
#include <gtest/gtest.h>

#include <string>

#include "CmdbFixture.h"
#include "Tools/Errors.h"
#include "db/DateTime.h"
#include "domain/UCatalogueMeasureUnit.h"
#include "domain/UCatalogueProvider.h"
#include "domain/UCatalogueUsers.h"

using namespace quorvix;
using quorvix::test::CmdbTest;

namespace {

using ProviderCatalogueTest = CmdbTest;
using UsersCatalogueTest = CmdbTest;
using MeasureUnitCatalogueTest = CmdbTest;

// Days from 1899-12-30 of a calendar date.
double Days(int year, int month, int day) { return EncodeDateTime(CivilDateTime{year, month, day}); }

// Each case reads one provider and then the call that fetched it. City and country are separate
// records inside the provider, and either the visible name or the absence of the record is
// checked.
TEST_P(ProviderCatalogueTest, ReadsAProviderWithItsCityAndCountry) {
  struct Case {
    int vendorId;
    const char* company;
    const char* description;
    const char* city;  // visible name, or nullptr for none
    const char* country;
  };
  const Case cases[] = {
      {1, "Dell Colombia", "Fabricante de equipos", "Bogotá", "Colombia"},
      {3, "Cisco Systems", "Equipos de red", "Medellín", "Colombia"},
      // CITYID 999 names no city code: City stays empty, the rest is filled.
      {6, "O'Neil Suministros", "", nullptr, "México"},
  };
  for (const Case& c : cases) {
    // Adds the vendor id to a failure message, since the cases share the same assertions.
    SCOPED_TRACE(c.vendorId);
    auto provider = TProviderCatalogue::Instance().GetProviderById(c.vendorId);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->VendorId(), c.vendorId);
    EXPECT_EQ(provider->Company(), c.company);
    EXPECT_EQ(provider->Description(), c.description);
    EXPECT_EQ(provider->VendorStatus(), 1);
    // A city code that cannot be found leaves a null pointer, not an empty record, so callers must
    // test City() before using it.
    if (c.city == nullptr) {
      EXPECT_EQ(provider->City(), nullptr);
    } else {
      ASSERT_NE(provider->City(), nullptr);
      EXPECT_EQ(provider->City()->CodeAdditional(), c.city);
    }
    ASSERT_NE(provider->Country(), nullptr);
    EXPECT_EQ(provider->Country()->CodeAdditional(), c.country);

    // The recorder keeps the calls in order, so back() is the one made by the GetProviderById of
    // this turn.
    auto call = Recorder().Calls("PRC_KRX_PROVIDER").back();
    EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_language", "i_operation", "i_option", "i_provider_id"}));
    EXPECT_EQ(Sent(call, "I_LANGUAGE").AsInteger(), 1);
    EXPECT_EQ(Sent(call, "I_OPTION").AsString(), "B");
    EXPECT_EQ(Sent(call, "i_provider_id").AsInteger(), c.vendorId);
  }
  // The plain text fields are checked on one provider only, outside the table, to keep the cases
  // short.
  auto dell = TProviderCatalogue::Instance().GetProviderById(1);
  EXPECT_EQ(dell->Contact(), "Laura Ríos");
  EXPECT_EQ(dell->Phone1(), "6015550101");
  EXPECT_EQ(dell->Email(), "ventas@dell.example");
  EXPECT_EQ(dell->Website(), "https://dell.example");
  EXPECT_EQ(dell->Nit(), "800111222-1");
  EXPECT_EQ(dell->Address2(), "");

  // An unknown id gives a null pointer and no exception.
  EXPECT_EQ(TProviderCatalogue::Instance().GetProviderById(99), nullptr);
}

// Follows one user through all the nested records: profile, boss and ten reference codes. Users 4
// and 1 then show what those records look like when the row has little to put in them.
TEST_P(UsersCatalogueTest, ReadsAUserWithProfileBossAndTenCodes) {
  auto user = TUsersCatalogue::Instance().GetUserById(3);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->UserId(), 3);
  EXPECT_EQ(user->Name(), "Carlos Gómez");
  EXPECT_EQ(user->UserName(), "cgomez");
  ASSERT_NE(user->Profile(), nullptr);
  EXPECT_EQ(user->Profile()->Id(), 3);
  EXPECT_EQ(user->Profile()->Description(), "Técnico");
  // Dates are stored as a count of days, so the expected calendar date is converted by Days before
  // the comparison.
  EXPECT_EQ(user->ExpirationDate(), Days(2028, 6, 30));
  EXPECT_EQ(user->BirthDate(), Days(1990, 9, 1));
  EXPECT_EQ(user->Mobil(), "3109876543");
  EXPECT_EQ(user->Email(), "cgomez@korvane.example");
  ASSERT_NE(user->ImmediateBoss(), nullptr);
  EXPECT_EQ(user->ImmediateBoss()->UserId(), 2);
  EXPECT_EQ(user->ImmediateBoss()->Name(), "Ana Pérez");
  // The boss is filled one level deep, with id and name but no profile of its own. Code that walks
  // up from a boss must expect null here.
  EXPECT_EQ(user->ImmediateBoss()->Profile(), nullptr);
  EXPECT_EQ(user->Comments(), "Soporte en sitio");
  EXPECT_EQ(user->Level(), 3);
  EXPECT_EQ(user->Active(), 1);
  EXPECT_EQ(user->Language(), "Esp");
  EXPECT_EQ(user->ProfileId(), 3);
  EXPECT_EQ(user->IdentityType(), "CE");
  EXPECT_EQ(user->Rol1(), 3);
  EXPECT_EQ(user->Rol2(), 1);

  // The pointers are borrowed from the user, who owns the records and must outlive this table.
  struct Code {
    TReferenceLookup* code;
    const char* value;
    const char* name;
  };
  // Several kinds share the value 1, so the value alone would not reveal two codes swapped between
  // fields. The name does: value 1 is Sistemas for the department but Torre A for the building.
  const Code codes[] = {
      {user->Department(), "1", "Sistemas"},
      {user->NumberDep(), "1", "Oficina 101"},
      {user->Country(), "1", "Colombia"},
      {user->City(), "2", "Medellín"},
      {user->Site(), "2", "Bodega"},
      {user->Building(), "1", "Torre A"},
      {user->Floor(), "1", "Piso 1"},
      {user->Company(), "2", "Filial Andina"},
      {user->Charge(), "3", "Técnico de soporte"},
      {user->UserStatus(), "1", "Activo"},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.name);
    // Stops before the pointer is used, as a missing code would otherwise crash the run.
    ASSERT_NE(c.code, nullptr);
    EXPECT_EQ(c.code->CodeValue(), c.value);
    EXPECT_EQ(c.code->CodeAdditional(), c.name);
  }

  auto call = Recorder().Calls("PRC_USERS").back();
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_operation", "i_option", "i_codusuario", "i_language"}));
  EXPECT_EQ(Sent(call, "i_option").AsString(), "C");
  EXPECT_EQ(Sent(call, "i_codusuario").AsInteger(), 3);

  // No boss, no birth date, codes without a value: still a boss record and ten codes.
  auto retired = TUsersCatalogue::Instance().GetUserById(4);
  ASSERT_NE(retired, nullptr);
  ASSERT_NE(retired->ImmediateBoss(), nullptr);
  EXPECT_EQ(retired->ImmediateBoss()->UserId(), 2);
  ASSERT_NE(retired->Site(), nullptr);
  // An unset code is an existing record with empty texts, unlike the provider's city, which is
  // null when its code is not found.
  EXPECT_EQ(retired->Site()->CodeValue(), "");
  EXPECT_EQ(retired->Site()->CodeAdditional(), "");
  EXPECT_EQ(retired->UserStatus()->CodeAdditional(), "Inactivo");
  auto first = TUsersCatalogue::Instance().GetUserById(1);
  ASSERT_NE(first->ImmediateBoss(), nullptr);
  // User 1 has no boss, yet the boss record exists with id 0 and an empty name. A test for null
  // would therefore not tell that there is no boss; the id does.
  EXPECT_EQ(first->ImmediateBoss()->UserId(), 0);
  EXPECT_EQ(first->ImmediateBoss()->Name(), "");

  EXPECT_EQ(TUsersCatalogue::Instance().GetUserById(99), nullptr);
}

// The unit belongs to the caller and is filled in place, with no return value used to tell whether
// the id was found.
TEST_P(MeasureUnitCatalogueTest, FillsTheCallersUnit) {
  TMeasureUnitCatalogue& catalogue = TMeasureUnitCatalogue::Instance();
  TMeasureUnit unit;
  catalogue.FillMeasureUnitById(2, unit);
  EXPECT_EQ(unit.Id(), 2);
  EXPECT_EQ(unit.Name(), "Gigabyte");
  auto call = LastCall("PRC_KRX_CATALOG");
  EXPECT_EQ(SentNames(call), (std::set<std::string>{"i_operation", "i_option", "i_code_value", "i_cata_description"}));
  EXPECT_EQ(Sent(call, "i_code_value").AsInteger(), 2);
  // The units live in the general catalogue procedure, and this text selects their kind.
  EXPECT_EQ(Sent(call, "i_cata_description").AsString(), "MEASURE_UNIT");

  // An unknown id leaves the unit as it was, so it still holds 2 and Gigabyte from the call
  // before. A caller that reuses one unit cannot tell this from a successful read.
  catalogue.FillMeasureUnitById(42, unit);
  EXPECT_EQ(unit.Id(), 2);
  EXPECT_EQ(unit.Name(), "Gigabyte");

  // With a new unit the same miss leaves the initial values, 0 and empty text, which makes it
  // visible.
  TMeasureUnit empty;
  catalogue.FillMeasureUnitById(42, empty);
  EXPECT_EQ(empty.Id(), 0);
  EXPECT_EQ(empty.Name(), "");
}

// Each suite name needs its own line here: the three names are aliases of one fixture, but
// GoogleTest registers parameters by the name used in TEST_P.
INSTANTIATE_TEST_SUITE_P(Engines, ProviderCatalogueTest, ::testing::Values("SQL", "ORACLE"));
INSTANTIATE_TEST_SUITE_P(Engines, UsersCatalogueTest, ::testing::Values("SQL", "ORACLE"));
INSTANTIATE_TEST_SUITE_P(Engines, MeasureUnitCatalogueTest, ::testing::Values("SQL", "ORACLE"));

}  // namespace
