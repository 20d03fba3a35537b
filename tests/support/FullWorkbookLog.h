#pragma once

#include <string>
#include <vector>

namespace quorvix::test {

// The run log of the wizard tests' full.xlsx imported into a fresh sandbox database, the
// same from the wizard and from the command line.
inline const std::vector<std::string> FullWorkbookRunLog = {
    "Proceso iniciado",
    "Fechas escritas como texto leídas en el orden día/mes/año (DMA)",
    "El CI : PORTATIL-100 fue guardado. Registro 1",
    "Error CI : LAPTOP-001 , ya existe en la BD. Registro 2",
    "El proveedor \"Apple\" no existe. CI : PORTATIL-101",
    "El proveedor \"Falabella\" no existe, CI : PORTATIL-101",
    "El usuario \"Usuario Fantasma\" no existe. CI : PORTATIL-101",
    "El Centro de costos CC-900 no existe. CI : PORTATIL-101",
    "El CI : PORTATIL-101 fue guardado. Registro 3",
    "El Centro de costos CC-404 no existe. CI : Equipo O'Neil",
    "El método de depreciación \"9\" no es válido, se dejó sin asignar. CI : Equipo O'Neil. Registro 4",
    "El CI : Equipo O'Neil fue guardado. Registro 4",
    "Proceso finalizado",
};

}  // namespace quorvix::test
