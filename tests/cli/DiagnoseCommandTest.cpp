// quorvix-import --diagnose against sandbox copies: an intact CMDB, one that lacks a
// procedure and a parameter, a login without the right to run a procedure, and no server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "CliSupport.h"
#include "support/Sandbox.h"

namespace quorvix::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Output with no lines gives an empty string, so a run that printed nothing fails its comparison
// instead of calling back() on an empty vector.
std::string LastLine(const std::string& out) {
  const auto lines = Lines(out);
  return lines.empty() ? "" : lines.back();
}

// Googletest builds the fixture anew for each test and engine, so a procedure dropped in one
// test's database is not missing from the next.
class DiagnoseCommand : public ::testing::TestWithParam<const char*> {
protected:
  // An empty user or password stands for the sandbox's own. Another user replaces the first
  // argument equal to the configured one, so ConnectionArguments must pass that name as an element
  // by itself.
  ProcessResult Diagnose(const std::string& user = {}, const std::string& password = {}) {
    auto arguments = ConnectionArguments(folder_, db_, GetParam());
    if (!user.empty()) *std::find(arguments.begin(), arguments.end(), db_.Settings().user) = user;
    arguments.push_back("--diagnose");
    return RunImportTool(arguments, WithPassword(password.empty() ? db_.Settings().password : password));
  }

  // Every row of every table and every routine's text, as one digest.
  std::string Fingerprint() const {
    // query_to_xml runs one formatted query per table and xpath takes the digest out of its
    // result. Sorting the rows keeps their physical order from mattering. Without the coalesce an
    // empty table would yield null, which string_agg skips. The prokind filter matters because
    // pg_get_functiondef raises an error on aggregates.
    return db_.Scalar(
        "SELECT md5(string_agg(d, '|' ORDER BY d)) FROM ("
        "  SELECT table_name || ':' || (xpath('/row/c/text()', query_to_xml(format("
        "    'SELECT md5(coalesce(string_agg(t::text, '','' ORDER BY t::text), '''')) AS c FROM %I.%I t',"
        "    table_schema, table_name), false, true, '')))[1]::text AS d"
        "  FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"
        "  UNION ALL SELECT pg_get_functiondef(p.oid) FROM pg_proc p"
        "  WHERE p.pronamespace = 'public'::regnamespace AND p.prokind IN ('f', 'p')) all_of_it");
  }

  FreshDatabase db_;
  ToolFolder folder_;
};

// Both values reach ConnectionArguments as the engine, yet either way the tests expect PostgreSQL
// and its ODBC driver to answer.
INSTANTIATE_TEST_SUITE_P(Engines, DiagnoseCommand, ::testing::Values("SQL", "ORACLE"));

TEST_P(DiagnoseCommand, AnIntactCmdbHasEverythingAndStaysAsItWas) {
  const std::string before = Fingerprint();
  const auto run = Diagnose();
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  // Here ^ matches only the start of the output, so the engine must come first; the later patterns
  // begin with \n to hold their labels to the start of a line.
  EXPECT_THAT(run.out, ContainsRegex("^Motor +PostgreSQL [0-9]"));
  EXPECT_THAT(run.out, ContainsRegex("\nControlador ODBC +PostgreSQL Unicode \\(psqlodbcw?\\.so [0-9]"));
  EXPECT_THAT(run.out, ContainsRegex("\nIdioma +Esp \\(1\\)\n"));
  EXPECT_THAT(run.out, ContainsRegex("\nProcedimiento PRC_KRX_CATALOG +encontrado\n"));
  EXPECT_THAT(run.out, ContainsRegex("\n  parámetro i_code_value +entrada y salida, varchar\n"));
  EXPECT_THAT(run.out, ContainsRegex("\n  permiso de ejecución +sí\n"));
  EXPECT_THAT(run.out, ContainsRegex("\n  columna stat_name +legible\n"));
  EXPECT_EQ(LastLine(run.out), "La CMDB tiene todo lo que el programa necesita.");
  EXPECT_THAT(run.Both(), Not(HasSubstr(db_.Settings().password)));
  EXPECT_EQ(Fingerprint(), before);
}

TEST_P(DiagnoseCommand, ADroppedProcedureAndARenamedParameterAreTheTwoProblems) {
  db_.Execute("DROP PROCEDURE prc_krx_provider");
  // A parameter keeps its name through CREATE OR REPLACE: the procedure is made again.
  std::string definition = db_.Scalar("SELECT pg_get_functiondef('prc_countable_support'::regproc)");
  // 15 is the length of "i_supportdoc_id". The search resumes where the replacement begins, which
  // ends because the new name does not contain the old one. Signature and body change together.
  for (auto at = definition.find("i_supportdoc_id"); at != std::string::npos;
       at = definition.find("i_supportdoc_id", at)) {
    definition.replace(at, 15, "i_supportdoc_kind");
  }
  db_.Execute("DROP PROCEDURE prc_countable_support; " + definition);

  const auto run = Diagnose();
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  // The next procedure must follow at once: a missing procedure lists no parameters, and so counts
  // as one problem.
  EXPECT_THAT(run.out, ContainsRegex("\nProcedimiento PRC_KRX_PROVIDER +no encontrado\nProcedimiento "));
  EXPECT_THAT(run.out, ContainsRegex("\n  parámetro i_supportdoc_id +falta\n"));
  EXPECT_THAT(run.out, ContainsRegex("\n  parámetro i_ci_id +entrada, int4\n"));
  // One dropped procedure and one missing parameter make 2; the unexpected i_supportdoc_kind adds
  // no third.
  EXPECT_EQ(LastLine(run.out), "A la CMDB le falta algo que el programa necesita: 2 problemas.") << run.out;
}

TEST_P(DiagnoseCommand, ALoginWithoutTheRightToRunAProcedure) {
  // Roles belong to the whole server, not to one database, so the process id and the engine's
  // letter keep parallel runs apart, as in diagnose_4321_s. GetParam() is compared as a
  // std::string because two char pointers would compare addresses.
  const std::string role =
      "diagnose_" + std::to_string(getpid()) + "_" + (GetParam() == std::string("SQL") ? "s" : "o");
  // The REVOKE on usuarios has to follow the grant on all tables. EXECUTE is taken from PUBLIC
  // because procedures grant it there by default; revoking it from the role alone would change
  // nothing.
  db_.Execute("CREATE ROLE " + role +
              " LOGIN PASSWORD 'clave-de-prueba'; "
              "GRANT CONNECT ON DATABASE \"" +
              db_.Name() + "\" TO " + role +
              "; "
              "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " +
              role +
              "; "
              "REVOKE SELECT ON usuarios FROM " +
              role +
              "; "
              "REVOKE EXECUTE ON PROCEDURE prc_krx_status FROM PUBLIC");
  const auto run = Diagnose(role, "clave-de-prueba");
  // PostgreSQL refuses to drop a role that still holds privileges, so they are revoked first.
  db_.Execute("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role + "; REVOKE ALL ON DATABASE \"" + db_.Name() +
              "\" FROM " + role + "; DROP ROLE " + role);

  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_THAT(run.out, ContainsRegex("\nProcedimiento PRC_KRX_STATUS +encontrado\n  permiso de ejecución +no\n"
                                     "Procedimiento "));
  EXPECT_THAT(run.out, ContainsRegex("\nTabla USUARIOS +no se puede leer\nTabla "));
  EXPECT_EQ(LastLine(run.out), "A la CMDB le falta algo que el programa necesita: 2 problemas.") << run.out;
}

TEST_P(DiagnoseCommand, NoServerIsStatusThree) {
  auto arguments = ConnectionArguments(folder_, db_, GetParam());
  // The address may be written host,port or host:port, so both are tried. Only the prefix changes:
  // host:5432/rest becomes host:1/rest.
  for (auto& argument : arguments) {
    for (const char* separator : {",", ":"}) {
      const std::string open = db_.Settings().host + separator + db_.Settings().port;
      if (argument.rfind(open, 0) == 0) argument.replace(0, open.size(), db_.Settings().host + separator + "1");
    }
  }
  arguments.insert(arguments.end(), {"--diagnose", "--timeout", "5"});
  const auto run = RunImportTool(arguments, WithPassword(db_.Settings().password));
  // Status 3 sets a failed connection apart from status 1, a CMDB that was examined and found
  // lacking.
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_THAT(run.out, IsEmpty());
  EXPECT_THAT(run.err, HasSubstr("Connection refused"));
  EXPECT_THAT(run.err, Not(HasSubstr(db_.Settings().password)));
}

}  // namespace
}  // namespace quorvix::test
