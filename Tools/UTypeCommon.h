#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// Reference-catalogue kinds; the ordinals are stable and the names identify the
// catalogues in the database (CatalogueKindName).
enum class TCatalogueKind : int {
  NumberDep,           // 0 "NUMBERDEP"
  Department,          // 1 "DEPARTMENT"
  Floor,               // 2 "FLOOR"
  Country,             // 3 "COUNTRY"
  City,                // 4 "CITY"
  Site,                // 5 "SITE"
  Building,            // 6 "BUILDING"
  Company,             // 7 "COMPANY"
  Brand,               // 8 "BRAND"
  CommentType,         // 9 "COMMENTTYPE"
  IdentificationType,  // 10 "IDENTIFICATIONTYPE"
  ContractType,        // 11 "CONTRACTTYPE"
  LevelPermits,        // 12 "LEVEL_PERMITS"
  Charges,             // 13 "CHARGES"
  RegistryType,        // 14 "REGISTRY_TYPE"
  MaintenanceStatus,   // 15 "MAINTENANCE_STATUS"
  MeasureUnit,         // 16 "MEASURE_UNIT"
  CostCenter,          // 17 "COST_CENTER"
  SoftwareUpdates,     // 18 "SOFTWARE_UPDATES"
  KrvsList,            // 19 "KRVs_LIST"
  CiProfile,           // 20 "CI_PROFILE"
  IdentityType,        // 21 "IDENTITY_TYPE"
  RelationType,        // 22 "RELATION_TYPE"
  ContractStatus,      // 23 "CONTRACTSTATUS"
  Model,               // 24 "MODEL"
  DetailsStatus,       // 25 "DETAILSSTATUS"
};

// The operations of the procedures' I_OPERATION parameter.
enum class TOperation : int { Select, Insert, Update, Delete };

// Impact of a configuration item; code = ordinal + 1.
enum class TImpact : int { Impact1, Impact2, Impact3, Impact4 };

// Depreciation method of a configuration item: seven members, named by position. The
// codes follow the positions except that the fifth and sixth are crossed.
enum class TDepreciationMethod : int { Method1, Method2, Method3, Method4, Method5, Method6, Method7 };

// Vendor type: member 0 has code 2, member 1 code 1.
enum class TVendorType : int { Type0, Type1 };

// The kind's name; "" for an ordinal outside 0 to 25.
std::string CatalogueKindName(TCatalogueKind kind);
// The same into name; for an ordinal outside 0 to 25 name is left as it was.
void CatalogueKindName(TCatalogueKind kind, std::string& name);

// "S", "I", "U" or "D".
std::string OperationCode(TOperation operation);

// 1 for "Esp", 2 for "Ing", 3 for "Por", compared exactly; 0 for any other text.
int LanguageNumber(std::string_view language);

int ImpactCode(TImpact impact);

// The code of a method; 0 for a value outside the seven members.
int DepreciationCode(TDepreciationMethod method);
// The method whose code this is; none for a number outside 1 to 7.
std::optional<TDepreciationMethod> DepreciationFromCode(int code);

int VendorTypeCode(TVendorType type);

// Clears the list and fills it with the pieces of the text between "." characters, read
// as comma text: outside double quotes a blank also ends a piece and blanks around
// pieces are dropped; a piece in double quotes keeps commas and blanks. A null list is a
// programming error (ProgrammingError naming UTypeCommon).
void SplitDottedText(std::string_view text, std::vector<std::string>* list);

}  // namespace quorvix
