#pragma once

#include <memory>

#include "Tools/Errors.h"
#include "db/DataSet.h"
#include "db/MyStoredProc.h"

namespace quorvix {

// An open result set handed to its caller together with the stored-procedure wrapper that
// owns its rows. The rows stay valid as long as the holder keeps this object; letting it
// go (or replacing it with a newer result) releases the wrapper and the rows with it.
struct TOpenResultSet {
  std::unique_ptr<TMyStoredProc> storedProc;
  TDataSet* rows = nullptr;

  // Raises ProgrammingError while nothing is loaded.
  TDataSet& Rows() const {
    if (rows == nullptr) throw ProgrammingError("La lista pedida no está cargada");
    return *rows;
  }
};

// Opens the wrapper's result set and hands both over.
inline TOpenResultSet OpenResultSet(std::unique_ptr<TMyStoredProc> storedProc) {
  TDataSet& rows = storedProc->OpenProc();
  return TOpenResultSet{std::move(storedProc), &rows};
}

}  // namespace quorvix
