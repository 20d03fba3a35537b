#pragma once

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

// What every operation that needs the database says without an open connection.
inline constexpr const char* kNotConnected = "No hay conexión con la base de datos";
// What it says once the connection was lost.
inline constexpr const char* kConnectionLost = "Se perdió la conexión con la base de datos; conéctese de nuevo";

// Code that uses an object in a way it does not allow (a missing argument, an operation
// the class does not provide).
class ProgrammingError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

}  // namespace quorvix
