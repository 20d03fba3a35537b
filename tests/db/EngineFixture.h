#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/DBManagerClass.h"
#include "support/DbSandbox.h"

namespace quorvix::test {

// A fresh sandbox database and the manager connected to it, once per engine name.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override { manager_ = &ConnectSandbox(db_, Engine()); }
  void TearDown() override { TDBManager::Release(); }

  const std::string& Engine() const { return GetParam(); }
  TDBManager& Manager() { return *manager_; }
  int Count(const std::string& sql) const { return std::stoi(db_.Scalar(sql)); }

  FreshDatabase db_;
  TDBManager* manager_ = nullptr;
};

// Writes a note into the sandbox's layer_log through the manager.
inline void Log(TDBManager& manager, const std::string& note) {
  auto query = manager.CreateQuery();
  manager.SetQuerySQL(*query, "INSERT INTO layer_log (note) VALUES (:note)");
  query->ParamByName("note").SetAsString(note);
  manager.ExecuteQuery(*query);
}

inline std::string EngineName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define QUORVIX_BOTH_ENGINES(Suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("SQL", "ORACLE"), ::quorvix::test::EngineName)

}  // namespace quorvix::test
