#pragma once

// The program's exception types, for every layer: what failed and a message a person
// can act on.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvix {

// One diagnostic record of an ODBC call, as the driver reported it.
struct DiagnosticRecord {
  std::string sqlState;
  int nativeError = 0;
  std::string message;
};

// A failure of the database layer or of the database itself. The text is the driver's
// own (or the layer's) and never holds a password or a connection string.
class DatabaseError : public std::runtime_error {
public:
  explicit DatabaseError(const std::string& message);
  DatabaseError(const std::string& message, std::vector<DiagnosticRecord> records);

  // SQLSTATE and native code of the first diagnostic record ("" and 0 without one).
  const std::string& SqlState() const;
  int NativeError() const;
  const std::vector<DiagnosticRecord>& Records() const { return records_; }

private:
  std::vector<DiagnosticRecord> records_;
};

// Writes that were to go with a COMMIT failed (TDBConnection::Commit); none of them is
// kept and the transaction is open as it stood before them. The error is theirs.
class DeferredWritesFailed : public DatabaseError {
public:
  using DatabaseError::DatabaseError;
};

// A parameter name that a parameter list does not hold.
class ParamNotFoundError : public DatabaseError {
public:
  explicit ParamNotFoundError(const std::string& paramName);
  const std::string& ParamName() const { return paramName_; }

private:
  std::string paramName_;
};

// A field name that a data set does not hold.
class FieldNotFoundError : public DatabaseError {
public:
  explicit FieldNotFoundError(const std::string& fieldName);
  const std::string& FieldName() const { return fieldName_; }

private:
  std::string fieldName_;
};

// A value that cannot be read as the type asked for ("abc" as an integer).
class ValueConversionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An index outside a list, such as a colour text with fewer than three parts. The import
// reports it for the row in hand and goes on with the next row.
class ListError : public std::out_of_range {
public:
  using std::out_of_range::out_of_range;
};

// Code that uses an object in a way it does not allow (a missing argument, an operation
// the class does not provide).
class ProgrammingError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// A workbook that cannot be read: missing, not a workbook, protected by a password,
// damaged, or holding a sheet larger than its format allows. The message names the file
// and what is wrong with it.
class WorkbookError : public std::runtime_error {
public:
  WorkbookError(std::filesystem::path file, std::string problem);

  const std::filesystem::path& File() const noexcept { return file_; }
  const std::string& Problem() const noexcept { return problem_; }

private:
  std::filesystem::path file_;
  std::string problem_;
};

// A text in the file longer than a cell holds; the message says which.
class CellTextTooLong : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A cell whose value does not convert to what its column needs. The message names the
// sheet row, the column letter, the value and what was expected.
//
// It derives from std::runtime_error and from nothing the import's row guard catches:
// a failed conversion ends the whole run, it is not one of the row-level outcomes.
class ConversionError : public std::runtime_error {
public:
  ConversionError(int row, int column, std::string value, std::string expected);

  int Row() const noexcept { return row_; }
  int Column() const noexcept { return column_; }
  const std::string& Value() const noexcept { return value_; }
  const std::string& Expected() const noexcept { return expected_; }

private:
  int row_;
  int column_;
  std::string value_;
  std::string expected_;
};

// A failed operation on the run log's file, with the system's error number.
class TInOutError : public std::runtime_error {
public:
  explicit TInOutError(int code);
  int Code() const noexcept { return code_; }

private:
  int code_;
};

// The per-row report could not be created or written; the message names the file.
class TReportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A value of the settings file that the program cannot use; the message names the file,
// the section and key, the value and what it may be.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A wrong or missing command-line argument found after parsing; the message says what
// to change.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvix
