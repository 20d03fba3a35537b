#include "import/ParamCheck.h"

namespace quorvix {
namespace {

using F = TFieldType;

bool IsText(F type) { return type == F::ftString || type == F::ftMemo; }
bool IsNumber(F type) {
  return type == F::ftInteger || type == F::ftLargeint || type == F::ftFloat || type == F::ftBCD;
}
bool IsDate(F type) { return type == F::ftDate || type == F::ftDateTime; }

// Whether a value of the kind, sent as the program sends it, keeps its meaning in a
// parameter of the type: numbers go into text, but text does not go into numbers, and
// a fraction does not go into an integer.
bool TakesKind(TValueKind kind, F type) {
  switch (kind) {
    case TValueKind::Text:
      return IsText(type);
    case TValueKind::Integer:
      return IsNumber(type) || IsText(type);
    case TValueKind::Float:
      return type == F::ftFloat || type == F::ftBCD || IsText(type);
    case TValueKind::DateTime:
      return IsDate(type);
  }
  return false;
}

// Whether a value of the type reads as the kind: every value reads as text.
bool GivesKind(TValueKind kind, F type) {
  switch (kind) {
    case TValueKind::Text:
      return IsText(type) || IsNumber(type) || IsDate(type) || type == F::ftBoolean;
    case TValueKind::Integer:
      return IsNumber(type) || type == F::ftBoolean;
    case TValueKind::Float:
      return IsNumber(type);
    case TValueKind::DateTime:
      return IsDate(type);
  }
  return false;
}

const char* KindName(TValueKind kind) {
  switch (kind) {
    case TValueKind::Text:
      return "texto";
    case TValueKind::Integer:
      return "un número entero";
    case TValueKind::Float:
      return "un número con decimales";
    case TValueKind::DateTime:
      return "una fecha";
  }
  return "";
}

const char* UseName(TParamUse use) {
  switch (use) {
    case TParamUse::In:
      return "entrada";
    case TParamUse::Out:
      return "salida";
    case TParamUse::InOut:
      return "entrada y salida";
  }
  return "";
}

std::string DirectionName(const TProcParamDescription& described) {
  if (described.TakesInput() && described.GivesOutput()) return "entrada y salida";
  if (described.TakesInput()) return "entrada";
  if (described.GivesOutput()) return "salida";
  return "dirección desconocida";
}

std::string TypeName(const TProcParamDescription& described) {
  return described.typeName.empty() ? FieldTypeName(described.dataType) : described.typeName;
}

}  // namespace

TParamVerdict JudgeParam(const TNeededParam& needed, const TProcParamDescription* described) {
  if (described == nullptr) return {false, "falta"};
  const bool sets = !needed.sentAs.empty();
  const bool reads = !needed.readAs.empty();
  const std::string direction = DirectionName(*described);
  if ((sets && !described->TakesInput()) || (reads && !described->GivesOutput())) {
    return {false, "es de " + direction + "; el programa la usa de " + UseName(needed.Use())};
  }
  for (const TValueKind kind : needed.sentAs) {
    if (!TakesKind(kind, described->dataType)) return {false, TypeName(*described) + " no admite " + KindName(kind)};
  }
  for (const TValueKind kind : needed.readAs) {
    if (!GivesKind(kind, described->dataType)) {
      return {false, TypeName(*described) + " no se lee como " + KindName(kind)};
    }
  }
  return {true, direction + ", " + TypeName(*described)};
}

}  // namespace quorvix
