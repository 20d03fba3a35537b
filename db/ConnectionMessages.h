#pragma once

namespace quorvix {

// What every operation that needs the database says without an open connection.
inline constexpr const char* kNotConnected = "No hay conexión con la base de datos";
// What it says once the connection was lost.
inline constexpr const char* kConnectionLost = "Se perdió la conexión con la base de datos; conéctese de nuevo";

}  // namespace quorvix
