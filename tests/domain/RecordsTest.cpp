// Initial values, setters and ownership of the records. The ownership cases leave nothing
// behind and free nothing twice; the sanitizer build checks both.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Tools/Errors.h"
#include "domain/UClassCICategoryItem.h"
#include "domain/UClassConfigurationItem.h"
#include "domain/UClassProfileItem.h"
#include "domain/UClassProvider.h"
#include "domain/UClassStatusApp.h"
#include "domain/UClassUser.h"
#include "domain/UOpenResultSet.h"
#include "support/ExpectThrow.h"

using namespace quorvix;

namespace {

// Works on the record classes alone, with no database: what a new record holds, how setters treat
// special values, and who owns the nested records. Setters take a unique_ptr and getters return a
// raw pointer, so a record owns its parts and a pointer from a getter is only borrowed. Colours
// are kept twice, as text and as a packed number, and the tests check that the two stay in step.
// CopyOf is tested for giving a record whose parts are separate from those of the source.
TEST(Records, StartWithTheirInitialValues) {
  TItemCI item;
  EXPECT_EQ(item.CIId(), 0);
  // Starts at -1, unlike the item id above, which starts at 0.
  EXPECT_EQ(item.GroupingId(), -1);
  EXPECT_EQ(static_cast<int>(item.Impact()), 1);
  EXPECT_EQ(static_cast<int>(item.DepreciationMethod()), 0);
  EXPECT_EQ(item.Price(), 0.0);
  EXPECT_EQ(item.ResidualValue(), 0.0);
  // All five dates start at the same marker, so none of them can be mistaken for day 0.
  for (TDateTime date : {item.ResponsibilityDate(), item.CheckInDate(), item.AcceptedDate(), item.CheckOutDate(),
                         item.DateProgrammed()}) {
    EXPECT_EQ(date, NoDate);
  }
  // Pins the marker's number as well as its name, so a change to the constant shows up here.
  EXPECT_EQ(NoDate, -700000.0);
  EXPECT_EQ(item.ActualStatus(), nullptr);
  EXPECT_EQ(item.InCharge(), nullptr);
  EXPECT_TRUE(item.Name().empty());

  TProfileItem profile;
  EXPECT_EQ(profile.ProfileId(), 0);
  EXPECT_EQ(profile.Company(), nullptr);

  TStatusApp status;
  // Starts at -1, which differs from both 0 and 1, so an unset flag can be told apart from a
  // stored one.
  EXPECT_EQ(status.Canceled(), -1);
  EXPECT_EQ(status.ForeColorRgb(), "0.0.0");
  EXPECT_EQ(status.BackColorRgb(), "0.0.0");
  EXPECT_EQ(status.ForeColor(), 0);
  EXPECT_EQ(status.BackColor(), 0);
  EXPECT_EQ(status.Stage(), 0);

  EXPECT_EQ(TProvider().VendorStatus(), 1);
  EXPECT_EQ(TCategoryItem().ImageId(), -1);
  EXPECT_EQ(TCategoryItem().CategoryId(), 0);
  EXPECT_EQ(TUser().ExpirationDate(), NoDate);
  EXPECT_EQ(TUser().BirthDate(), NoDate);
}

// Zero passed to these three setters means no change: it neither sets the date nor clears it. The
// cases run through member pointers so that each setter gets the same sequence.
TEST(Records, ThreeItemDatesIgnoreExactlyZero) {
  using Setter = void (TItemCI::*)(TDateTime);
  using Getter = TDateTime (TItemCI::*)() const;
  struct Field {
    Setter set;
    Getter get;
  };
  const Field fields[] = {{&TItemCI::SetResponsibilityDate, &TItemCI::ResponsibilityDate},
                          {&TItemCI::SetCheckInDate, &TItemCI::CheckInDate},
                          {&TItemCI::SetAcceptedDate, &TItemCI::AcceptedDate}};
  for (const Field& field : fields) {
    // A new item per field, so the first zero meets a date that was never set.
    TItemCI item;
    (item.*field.set)(0.0);
    EXPECT_EQ((item.*field.get)(), NoDate);
    (item.*field.set)(-3.5);
    // Negative values are accepted; the rule is about exactly zero and not about zero or less.
    EXPECT_EQ((item.*field.get)(), -3.5);
    (item.*field.set)(0.0);
    // Zero after a real date keeps that date and does not go back to NoDate.
    EXPECT_EQ((item.*field.get)(), -3.5);
    (item.*field.set)(45000.25);
    EXPECT_EQ((item.*field.get)(), 45000.25);
  }
  TItemCI item;
  item.SetPrice(0.0);
  // Amounts have no such filter against negative values: -1.5 is stored as given.
  item.SetResidualValue(-1.5);
  EXPECT_EQ(item.ResidualValue(), -1.5);
}

// Red sits in the lowest byte, green in the next and blue in the third, so the number is red +
// green * 256 + blue * 65536.
TEST(Records, ColourTextsPackRedGreenBlue) {
  struct Case {
    const char* text;
    int packed;
  };
  // Each part keeps its low eight bits: 300 - 256 gives 44, and -1 gives 255. For 1.2.3 the sum is
  // 1 + 512 + 196608 = 197121, and a fourth part is ignored. A leading plus sign is accepted.
  const Case cases[] = {
      {"255.255.255", 16777215},
      {"0.0.0", 0},
      {"1.2.3", 1 + 2 * 256 + 3 * 65536},
      {"300.0.0", 44},
      {"1.2.3.4", 1 + 2 * 256 + 3 * 65536},
      {"-1.0.0", 255},
      {"+7.0.1", 7 + 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TStatusApp status;
    status.SetForeColorRgb(c.text);
    status.SetBackColorRgb(c.text);
    EXPECT_EQ(status.ForeColor(), c.packed);
    EXPECT_EQ(status.BackColor(), c.packed);
    // The text is kept exactly as given, so 300.0.0 stays in the text although its packed red is
    // 44.
    EXPECT_EQ(status.ForeColorRgb(), c.text);
    EXPECT_EQ(status.BackColorRgb(), c.text);
  }
}

TEST(Records, BadColourTextsFailAndChangeNothing) {
  // Missing parts are a list error, which the import reports for the row and goes on;
  // a part that is not a number is a conversion error.
  struct Case {
    const char* text;
    bool missingParts;
    const char* message;
  };
  // Splitting comes before conversion. 10.20 has two parts and fails the count, while 1..3 has
  // three with an empty middle one and fails as a number. Hexadecimal is refused, and 99999999999
  // does not fit a 32-bit integer.
  const Case cases[] = {
      {"10.20", true, "El color '10.20' no tiene las partes rojo, verde y azul"},
      {"", true, "El color '' no tiene las partes rojo, verde y azul"},
      {"1.x.3", false, "'x' no es un número entero válido en el color '1.x.3'"},
      {"1..3", false, "'' no es un número entero válido en el color '1..3'"},
      {"0x1.2.3", false, "'0x1' no es un número entero válido en el color '0x1.2.3'"},
      {"1.2.99999999999", false, "'99999999999' no es un número entero válido en el color '1.2.99999999999'"}};
  for (const auto& [text, missingParts, message] : cases) {
    SCOPED_TRACE(text);
    TStatusApp status;
    // Different starting colours for the two fields, so a failed setter that touched the wrong one
    // would show.
    status.SetForeColorRgb("1.2.3");
    status.SetBackColorRgb("4.5.6");
    if (missingParts) {
      EXPECT_THROW_WITH_MESSAGE(status.SetForeColorRgb(text), ListError, message);
      EXPECT_THROW_WITH_MESSAGE(status.SetBackColorRgb(text), ListError, message);
    } else {
      EXPECT_THROW_WITH_MESSAGE(status.SetForeColorRgb(text), ValueConversionError, message);
      EXPECT_THROW_WITH_MESSAGE(status.SetBackColorRgb(text), ValueConversionError, message);
    }
    // Text and number are both unchanged, so a setter must parse the whole text before it stores
    // anything.
    EXPECT_EQ(status.ForeColorRgb(), "1.2.3");
    EXPECT_EQ(status.ForeColor(), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(status.BackColorRgb(), "4.5.6");
    EXPECT_EQ(status.BackColor(), 4 + 5 * 256 + 6 * 65536);
  }
}

// Replaces parts at several depths and lets everything go out of scope at the end. Many lines have
// no expectation of their own; they give the memory checks something to observe.
TEST(Records, SettersReplaceAndDestroyTheOldRecord) {
  TItemCI item;
  item.SetActualStatus(std::make_unique<TStatusApp>());
  auto second = std::make_unique<TStatusApp>();
  second->SetStatusId(2);
  // Kept to compare addresses later, as ownership moves into the item on the next line.
  TStatusApp* held = second.get();
  item.SetActualStatus(std::move(second));
  EXPECT_EQ(item.ActualStatus(), held);
  EXPECT_EQ(item.ActualStatus()->StatusId(), 2);

  // The very record the field holds: kept, nothing destroyed.
  item.SetActualStatus(std::unique_ptr<TStatusApp>(item.ActualStatus()));
  EXPECT_EQ(item.ActualStatus(), held);

  // A null pointer clears the field and destroys the record it held.
  item.SetActualStatus(nullptr);
  EXPECT_EQ(item.ActualStatus(), nullptr);

  auto provider = std::make_unique<TProvider>();
  // The city is set twice on purpose: the second call has to free the first record.
  provider->SetCity(std::make_unique<TReferenceLookup>());
  provider->SetCity(std::make_unique<TReferenceLookup>());
  provider->SetCountry(std::make_unique<TReferenceLookup>());
  item.SetManufacturer(std::move(provider));
  item.SetRetailer(std::make_unique<TProvider>());
  item.SetRetailer(std::make_unique<TProvider>());
  item.SetCategory(std::make_unique<TCategoryItem>());
  item.SetBrand(std::make_unique<TReferenceLookup>());
  item.SetMeasureUnit(std::make_unique<TMeasureUnit>());
  item.SetCostCenter(std::make_unique<TReferenceLookup>());
  item.SetProgrammedStatus(std::make_unique<TStatusApp>());

  // The user takes a profile, a boss and a charge before moving into the item, so destroying the
  // item has to free the whole chain.
  auto user = std::make_unique<TUser>();
  user->SetProfile(std::make_unique<TProfile>());
  user->SetImmediateBoss(std::make_unique<TUser>());
  user->SetCharge(std::make_unique<TReferenceLookup>());
  user->SetCharge(std::make_unique<TReferenceLookup>());
  item.SetInCharge(std::move(user));

  TProfileItem profile;
  using Setter = void (TProfileItem::*)(std::unique_ptr<TReferenceLookup>);
  for (Setter set :
       {&TProfileItem::SetDepartment, &TProfileItem::SetNumberDep, &TProfileItem::SetCountry, &TProfileItem::SetCity,
        &TProfileItem::SetSite, &TProfileItem::SetBuilding, &TProfileItem::SetFloor, &TProfileItem::SetCompany}) {
    (profile.*set)(std::make_unique<TReferenceLookup>());
    (profile.*set)(std::make_unique<TReferenceLookup>());
  }
  // Hands the profile the pointer it already owns. The setter has to notice this and keep the
  // record, or two owners would free it.
  profile.SetCity(std::unique_ptr<TReferenceLookup>(profile.City()));
  EXPECT_NE(profile.City(), nullptr);
}

// A run hands every row its own copy of a record it read once.
TEST(Records, ACopyOwnsCopiesOfEveryPart) {
  TUser user;
  user.SetUserId(7);
  user.SetProfile(std::make_unique<TProfile>());
  user.Profile()->SetDescription("Soporte");
  auto boss = std::make_unique<TUser>();
  boss->SetName("Jefa");
  user.SetImmediateBoss(std::move(boss));
  auto city = std::make_unique<TReferenceLookup>();
  city->SetCodeAdditional("Bogotá");
  user.SetCity(std::move(city));

  // CopyOf takes a plain pointer and leaves the source with its owner.
  const auto copy = CopyOf(&user);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->UserId(), 7);
  // Different addresses prove that the part was copied; the text below proves that its content
  // came along.
  ASSERT_NE(copy->Profile(), user.Profile());
  EXPECT_EQ(copy->Profile()->Description(), "Soporte");
  ASSERT_NE(copy->ImmediateBoss(), user.ImmediateBoss());
  EXPECT_EQ(copy->ImmediateBoss()->Name(), "Jefa");
  ASSERT_NE(copy->City(), user.City());
  // Changing the copy's city must leave the source at Bogotá, which would fail if the two shared
  // the record.
  copy->City()->SetCodeAdditional("Cali");
  EXPECT_EQ(user.City()->CodeAdditional(), "Bogotá");
  // A part the source does not have stays null in the copy, with no empty record in its place.
  EXPECT_EQ(copy->Department(), nullptr);

  TProvider provider;
  provider.SetCountry(std::make_unique<TReferenceLookup>());
  const auto providerCopy = CopyOf(&provider);
  EXPECT_NE(providerCopy->Country(), provider.Country());
  EXPECT_EQ(providerCopy->City(), nullptr);
  // Null gives null. The type is written out because it cannot be deduced from nullptr.
  EXPECT_EQ(CopyOf<TProvider>(nullptr), nullptr);
}

// A default result set has no rows to refer to, so Rows() throws instead of returning an empty
// list.
TEST(Records, AResultSetNotLoadedSaysSo) {
  const TOpenResultSet none;
  EXPECT_THROW_WITH_MESSAGE(none.Rows(), ProgrammingError, "La lista pedida no está cargada");
}

}  // namespace
