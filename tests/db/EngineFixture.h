#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/DBManagerClass.h"
#include "db/MyStoredProc.h"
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

// prc_layer_echo sends back each input in an output of its type: a text beyond the
// basic plane, a long memo, a time with milliseconds, a float and the largest int.
inline void SetEchoInputs(TMyStoredProc& proc, const std::string& text, double when) {
  auto& params = proc.GetParams();
  params.ParamByName("i_operation").SetAsString("S");
  params.ParamByName("i_text").SetAsString(text);
  params.ParamByName("i_memo").SetAsString(std::string(70000, 'm'));
  params.ParamByName("i_when").SetAsDateTime(when);
  params.ParamByName("i_float").SetAsFloat(2.75);
  params.ParamByName("i_int").SetAsInteger(2147483647);
}

inline void ExpectEchoOutputs(TMyStoredProc& proc, const std::string& text, double when) {
  const auto& out = proc.GetParams();
  EXPECT_EQ(out.ParamByName("o_null_inputs").AsInteger(), 0);
  EXPECT_EQ(out.ParamByName("o_text").AsString(), text);
  EXPECT_EQ(out.ParamByName("o_memo").AsString(), std::string(70000, 'm'));
  EXPECT_EQ(out.ParamByName("o_when").AsDateTime(), when);
  EXPECT_EQ(out.ParamByName("o_float").AsFloat(), 2.75);
  EXPECT_EQ(out.ParamByName("o_int").AsInteger(), 2147483647);
}

inline std::string EngineName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define QUORVIX_BOTH_ENGINES(Suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("SQL", "ORACLE"), ::quorvix::test::EngineName)

}  // namespace quorvix::test
