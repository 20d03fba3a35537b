/*
 * Holds a fixed list of the stored procedures and tables the program uses and finds entries in it
 * by name. In, Out and InOut build the parameter entries, WithResult appends the result pair, and
 * Procedures and Tables put the lists together. NeededProcedures and NeededTables build their list
 * on the first call and hand out references to it from then on. The two Find functions return
 * pointers into existing entries, not copies. A parameter's direction is not stored: Use derives
 * it from the two lists of kinds.
 */
#include "import/ProgramNeeds.h"

#include <algorithm>

#include "db/Params.h"

namespace quorvix {
namespace {

using K = TValueKind;

// The braces fill name, sentAs and readAs in that order. The empty readAs is what tells Use and
// JudgeParam that the value is not read back: i_price becomes {Float} sent and nothing read, so
// only its way in is judged.
TNeededParam In(std::string name, TValueKind kind) { return {std::move(name), {kind}, {}}; }
// The mirror of In: with sentAs empty, JudgeParam asks only that the described parameter gives
// output and that its type reads as this kind.
TNeededParam Out(std::string name, TValueKind kind) { return {std::move(name), {}, {kind}}; }
// sentAs is a list because a parameter may be set as more than one kind, and JudgeParam wants the
// database type to take them all. i_code_value is sent as Text and Integer and read as Text:
// ftString passes all three tests, while ftInteger fails on the Text.
TNeededParam InOut(std::string name, std::vector<TValueKind> sentAs, TValueKind readAs) {
  return {std::move(name), std::move(sentAs), {readAs}};
}

// The result code and message nearly every procedure hands back.
std::vector<TNeededParam> WithResult(std::vector<TNeededParam> params) {
  // A procedure listed without this wrapper, such as PRC_USERS, has no entry for the pair, so
  // FindNeededParam gives null for O_ERR_COD there. The pair goes at the end, but searches are by
  // name and do not depend on the position.
  params.push_back(Out("O_ERR_COD", K::Integer));
  params.push_back(Out("O_ERR_MSG", K::Text));
  return params;
}

// This list is kept by hand and must follow the calls: a parameter added to a call, or an old one
// sent as a new kind, needs its change here too, since JudgeParam checks only the kinds an entry
// names.
std::vector<TNeededProcedure> Procedures() {
  // The kind chosen for an entry sets how strict the check is. An Integer sent fits number and
  // text types, a Float sent refuses ftInteger and ftLargeint, and a Text sent refuses numbers and
  // dates. So i_impact, an Integer, fits ftInteger, while i_price, a Float, does not.
  return {
      // The project chooser and the vendors of a project (app/UCatalogueProjects.cpp).
      {"PRC_ZENT_PROJECT", {In("i_operation", K::Text), In("i_option", K::Text), In("i_language", K::Integer)}},
      {"PRC_KRX_VENDOR",
       {In("i_operation", K::Text), In("i_option", K::Text), In("i_vendor_type", K::Integer),
        In("i_project_id", K::Integer), In("i_language", K::Integer)}},
      // The category tree and one category (app/UCatalogueCategoryItem.cpp).
      {"PRC_CATEGORY_ITEM",
       {In("I_LANGUAGE", K::Integer), In("I_OPERATION", K::Text), In("i_option", K::Text),
        In("i_projectid", K::Integer), In("i_category_id", K::Integer)}},
      // The item and its location profile (domain/UCatalogueConfigurationItem.cpp).
      {"PRC_CONFIGURATION_ITEM", WithResult({In("I_LANGUAGE", K::Integer),
                                             In("I_OPERATION", K::Text),
                                             In("I_OPTION", K::Text),
                                             InOut("i_ci_id", {K::Integer}, K::Integer),
                                             In("i_barcode", K::Text),
                                             In("i_rf_id", K::Text),
                                             In("i_name", K::Text),
                                             In("i_actual_status", K::Integer),
                                             In("i_programmed_status", K::Integer),
                                             In("i_model", K::Text),
                                             In("i_serial", K::Text),
                                             In("i_assettag", K::Text),
                                             In("i_price", K::Float),
                                             In("i_impact", K::Integer),
                                             In("i_description", K::Text),
                                             In("i_category_id", K::Integer),
                                             In("i_brand_id", K::Text),
                                             In("i_manufacturer_id", K::Integer),
                                             In("i_retailer_id", K::Integer),
                                             In("i_measureunit", K::Integer),
                                             In("i_measuresize", K::Text),
                                             In("i_grouping_id", K::Integer),
                                             In("i_incharge_id", K::Integer),
                                             In("i_reponsability", K::DateTime),
                                             In("i_checkin", K::DateTime),
                                             In("i_accepted", K::DateTime),
                                             In("i_licensenumber", K::Text),
                                             In("i_useful", K::Integer),
                                             In("i_methoddepreciation", K::Integer),
                                             In("i_residualvalue", K::Float),
                                             In("i_checkout", K::DateTime),
                                             In("i_image", K::Text),
                                             In("i_costcenter_id", K::Text),
                                             In("i_dateprogrammed", K::DateTime),
                                             In("i_user_id_creation", K::Integer),
                                             In("i_user_id_modifier", K::Integer),
                                             In("i_projectid", K::Integer),
                                             In("i_pc_id", K::Integer),
                                             InOut("i_profile_id", {K::Integer}, K::Integer),
                                             In("i_department_id", K::Text),
                                             In("i_numberdep_id", K::Text),
                                             In("i_country_id", K::Text),
                                             In("i_city_id", K::Text),
                                             In("i_site_id", K::Text),
                                             In("i_building_id", K::Text),
                                             In("i_floor_id", K::Text),
                                             In("i_company_id", K::Text),
                                             In("i_urlmap", K::Text),
                                             In("i_address", K::Text),
                                             In("i_language", K::Integer)})},
      // Codes: read by name or number, added (domain/UCatalogueReference.cpp,
      // domain/UCatalogueMeasureUnit.cpp).
      {"PRC_KRX_CATALOG",
       WithResult({In("I_LANGUAGE", K::Integer), In("I_OPERATION", K::Text), In("I_OPTION", K::Text),
                   In("i_cata_description", K::Text), InOut("i_code_value", {K::Text, K::Integer}, K::Text),
                   In("i_cata_datatype", K::Text), In("i_code_id", K::Integer), In("i_code_additional", K::Text),
                   In("i_code_status", K::Text), In("i_code_description", K::Text)})},
      // Statuses and their categories (domain/UCatalogueStatusApp.cpp).
      {"PRC_KRX_STATUS", WithResult({In("I_OPERATION", K::Text),
                                     In("I_OPTION", K::Text),
                                     InOut("io_stat_id", {K::Integer}, K::Integer),
                                     In("i_stat_app_cat", K::Integer),
                                     In("i_stat_name", K::Text),
                                     In("i_stat_description", K::Text),
                                     In("i_stat_back_color", K::Integer),
                                     In("i_stat_fore_color", K::Integer),
                                     In("i_stat_back_color_rgb", K::Text),
                                     In("i_stat_fore_color_rgb", K::Text),
                                     In("i_beh_time_cal", K::Integer),
                                     In("i_beh_route", K::Integer),
                                     In("i_beh_solved", K::Integer),
                                     In("i_stat_project", K::Integer),
                                     In("i_beh_ecab", K::Integer),
                                     In("i_known_error", K::Integer),
                                     In("i_beh_lock", K::Integer),
                                     In("i_beh_provider", K::Integer),
                                     In("i_allocate", K::Integer),
                                     In("i_beh_stage", K::Integer),
                                     In("i_beh_canceled", K::Integer)})},
      {"PRC_CI_STATUSBYCATEGORY",
       WithResult({In("I_LANGUAGE", K::Integer), In("I_OPERATION", K::Text), In("I_OPTION", K::Text),
                   In("i_status_id", K::Integer), In("i_category_id", K::Integer), In("i_project", K::Integer)})},
      // The person in charge and the vendors (domain/UCatalogueUsers.cpp,
      // domain/UCatalogueProvider.cpp).
      {"PRC_USERS",
       {In("i_operation", K::Text), In("i_option", K::Text), In("i_codusuario", K::Integer),
        In("i_language", K::Integer)}},
      {"PRC_KRX_PROVIDER",
       {In("I_LANGUAGE", K::Integer), In("I_OPERATION", K::Text), In("I_OPTION", K::Text),
        In("i_provider_id", K::Integer)}},
      // Additional fields: definitions, options and values (domain/UCatalagueTypeCase.cpp,
      // domain/UCatalogueInterfaceTypeCase.cpp).
      {"PRC_KRX_ADDITIONAL_FIELDS",
       WithResult({In("i_operation", K::Text), In("i_option", K::Text), In("i_project_id", K::Integer),
                   In("i_table", K::Text), In("i_cmdb_category", K::Integer), In("i_field_id", K::Integer),
                   In("i_value", K::Text), In("i_item_id", K::Integer), In("i_name", K::Text), In("i_caption", K::Text),
                   In("i_type", K::Integer), In("i_mandatory", K::Integer), In("i_visible", K::Integer),
                   In("i_reg_history", K::Integer), In("i_order", K::Integer), In("i_mask", K::Text)})},
      // Support documents of an item (domain/UCatalogueCountableSupport.cpp).
      {"PRC_COUNTABLE_SUPPORT",
       WithResult({In("i_operation", K::Text), In("i_ci_id", K::Integer), In("i_countablesupport_id", K::Integer),
                   In("i_supportdoc_id", K::Integer), In("i_language", K::Integer), In("i_option", K::Text)})},
      // Keys of the CI-profile links (domain/USequence.cpp).
      {"ASC_SEQUENCE_ADM", {In("i_table", K::Text), Out("o_nextvalue", K::Integer)}},
  };
}

// The columns must cover those in the SQL, including the ones used just to join, filter or sort.
// CodeLookup, for example, selects code_value, joins on code_cata_id, filters on code_additional
// and sorts by code_id, and all four are listed under krx_catalog_code.
std::vector<TNeededTable> Tables() {
  // The plain statements of import/ReferenceLookups.cpp; the last one is written.
  return {
      {"krx_catalog_code", {"code_value", "code_cata_id", "code_additional", "code_id"}},
      {"krx_catalog", {"cata_id", "cata_description"}},
      {"COST_CENTER", {"cost_center_id"}},
      {"KRX_STATUS", {"stat_id", "stat_app_category", "stat_name"}},
      {"USUARIOS", {"CODUSUARIO", "UNAME"}},
      {"CI_GROUP_PROFILE_ITEM", {"FL_INT_ITEM_ID", "FL_STR_PROFILE_ID", "FL_INT_CI_ID"}},
  };
}

}  // namespace

const std::vector<TNeededProcedure>& NeededProcedures() {
  // A static local is built on the first call, and the language makes that happen once even with
  // several threads. The vector is const afterwards, so references to it and pointers to its
  // entries stay good until the program's statics are destroyed.
  static const std::vector<TNeededProcedure> procedures = Procedures();
  return procedures;
}

const std::vector<TNeededTable>& NeededTables() {
  // Built once in the same way as the procedures; callers share this one list and must not expect
  // a copy of their own.
  static const std::vector<TNeededTable> tables = Tables();
  return tables;
}

// JudgeParam takes this only for the wording of a mismatch; its verdict comes from the two lists
// themselves.
TParamUse TNeededParam::Use() const {
  // Tested first, so an entry with both lists empty also counts as In.
  if (readAs.empty()) return TParamUse::In;
  // readAs holds something by now, so sentAs alone decides: O_ERR_COD is sent as nothing and is
  // Out, while i_ci_id is sent and read as Integer and is InOut.
  return sentAs.empty() ? TParamUse::Out : TParamUse::InOut;
}

// The pointer leads into the static list, so the caller neither frees it nor has to copy the entry
// to keep it.
const TNeededProcedure* FindNeededProcedure(std::string_view name) {
  const auto& all = NeededProcedures();
  const auto found = std::find_if(all.begin(), all.end(), [&](const auto& p) { return SameName(p.name, name); });
  // The end test has to come before the dereference, because end() points at no entry.
  return found == all.end() ? nullptr : &*found;
}

// The pointer leads into the params of the procedure passed in and is good only as long as that
// object lives and its list is unchanged, so do not pass a temporary and keep the result. A null
// from FindNeededProcedure must be dealt with before calling, as this takes a reference.
const TNeededParam* FindNeededParam(const TNeededProcedure& procedure, std::string_view name) {
  const auto& all = procedure.params;
  // The search stops at the first match, so of two entries whose names differ only in case the one
  // listed earlier is returned.
  const auto found = std::find_if(all.begin(), all.end(), [&](const auto& p) { return SameName(p.name, name); });
  return found == all.end() ? nullptr : &*found;
}

}  // namespace quorvix
