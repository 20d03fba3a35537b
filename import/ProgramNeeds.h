#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// What the program needs of a CMDB, in one place: every stored procedure it calls with
// every parameter it sets or reads, and every table and column its plain statements use.
// The diagnosis checks a database against it, and a test of the import run checks that
// every call the run sends is in it.

// How the program uses a parameter: sets it, reads it after the call, or both.
enum class TParamUse { In, Out, InOut };

// The kind of value that goes in or comes out.
enum class TValueKind { Text, Integer, Float, DateTime };

struct TNeededParam {
  std::string name;                // letter case as the code writes it; names compare without it
  std::vector<TValueKind> sentAs;  // every kind the program sets it as; none for an output
  std::vector<TValueKind> readAs;  // every kind the program reads it as; none for an input

  TParamUse Use() const;
};

struct TNeededProcedure {
  std::string name;
  std::vector<TNeededParam> params;
};

struct TNeededTable {
  std::string name;
  std::vector<std::string> columns;
};

const std::vector<TNeededProcedure>& NeededProcedures();
const std::vector<TNeededTable>& NeededTables();

// The entries of that name, compared without regard to letter case; null when none.
const TNeededProcedure* FindNeededProcedure(std::string_view name);
const TNeededParam* FindNeededParam(const TNeededProcedure& procedure, std::string_view name);

}  // namespace quorvix
