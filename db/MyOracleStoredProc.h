#pragma once

#include <vector>

#include "db/MyStoredProc.h"

namespace quorvix {

// The wrapper on Oracle. Values are sent with the type the caller set (text set as text
// stays text) except into character large objects; a failure to describe the procedure
// leaves the list empty.
class TMyOracleStoredProc final : public TMyStoredProc {
public:
  // With a tracer, the tracer sees every run's parameters as sent.
  TMyOracleStoredProc(const std::string& procName, std::shared_ptr<TDBConnection> connection,
                      std::shared_ptr<TStatementTracer> tracer = nullptr);

  void retrieveParams() override;
  // The data set itself when it allows modification, otherwise a copy of its fields and
  // rows that the wrapper keeps until its end.
  TDataSet& Clone(TDataSet& dataSet) override;
  // Makes a new component for the procedure the current one; the parameter list is not
  // touched.
  TDataSet& LoadWithOutPrepare(const std::string& procName, std::shared_ptr<TDBConnection> connection) override;
  void Close() override;

private:
  void PrepareComponent() override;
  void CopyValue(const TParam& entry, TParam& inner) override;

  std::vector<std::unique_ptr<TStoredProcComponent>> replaced_;
  std::vector<std::unique_ptr<TDataSet>> copies_;
};

}  // namespace quorvix
