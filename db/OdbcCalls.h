#pragma once

// The ODBC functions whose failures the layer reports but no driver produces on demand,
// called through a table so that a test can put failing ones in their place. The program
// only ever uses the real functions.

#include <sql.h>
#include <sqlext.h>

namespace quorvix::odbc {

struct CallTable {
  decltype(&::SQLAllocHandle) allocHandle;
  decltype(&::SQLSetEnvAttr) setEnvAttr;
  decltype(&::SQLGetDiagRecW) getDiagRec;
  decltype(&::SQLPrepareW) prepare;
  decltype(&::SQLBindParameter) bindParameter;
  decltype(&::SQLNumResultCols) numResultCols;
  decltype(&::SQLDescribeColW) describeCol;
  decltype(&::SQLFetch) fetch;
  decltype(&::SQLGetData) getData;
  decltype(&::SQLMoreResults) moreResults;
};

// The driver manager's own functions.
const CallTable& RealCalls();
// The table in use.
const CallTable& Calls();

// Puts a copy of the table in use for the object's lifetime, then the one before.
class ScopedCallTable {
public:
  explicit ScopedCallTable(const CallTable& calls);
  ~ScopedCallTable();
  ScopedCallTable(const ScopedCallTable&) = delete;
  ScopedCallTable& operator=(const ScopedCallTable&) = delete;

private:
  CallTable calls_;
  const CallTable* previous_;
};

}  // namespace quorvix::odbc
