#pragma once

#include "db/MyStoredProc.h"

namespace quorvix {

// The wrapper on SQL Server. Values are converted to the types the procedure declares;
// a failure to describe the procedure is raised by the constructor.
class TMySqlStoredProc final : public TMyStoredProc {
public:
  // With a tracer, the tracer sees every run's parameters as sent.
  TMySqlStoredProc(const std::string& procName, std::shared_ptr<TDBConnection> connection,
                   std::shared_ptr<TStatementTracer> tracer = nullptr);

  void retrieveParams() override;
  TDataSet& Clone(TDataSet& dataSet) override;
  TDataSet& LoadWithOutPrepare(const std::string& procName, std::shared_ptr<TDBConnection> connection) override;

private:
  void PrepareComponent() override;
  void CopyValue(const TParam& entry, TParam& inner) override;
};

}  // namespace quorvix
