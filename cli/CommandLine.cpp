#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

namespace quorvix::cli {

namespace {

constexpr const char* Description =
    "Importa dispositivos desde un libro de Excel a Korvane CMDB sin ventana: los mismos pasos,\n"
    "comprobaciones y mensajes que el asistente, el mismo registro de la ejecución.";

constexpr const char* Footer =
    "La contraseña nunca va en la línea de órdenes: --password-env, --password-file, o se pide\n"
    "sin eco cuando la entrada es una terminal.\n"
    "\n"
    "Estado de salida: 0 todas las filas guardadas o informadas (con --check: ninguna celda con\n"
    "error); 1 la importación terminó por un error (o celdas con error en --check); 2 argumentos\n"
    "no válidos o una comprobación del asistente no pasó; 3 no se pudo conectar a la base de\n"
    "datos; 128 + el número de la señal (130 con Ctrl-C) detenida por SIGINT o SIGTERM después\n"
    "de la fila en curso.";

// A file that must exist, without the validator's word in the option's help.
CLI::Validator ExistingFile() { return CLI::Validator(CLI::ExistingFile).description(""); }

// Words the parser did not expect. A mistaken "--password secret" must not put the secret
// on the screen or in a job's log: options are named without their values, and loose
// values are only counted.
std::string DescribeExtras(const std::vector<std::string>& extras) {
  std::string options;
  int values = 0;
  for (const auto& extra : extras) {
    if (extra.size() > 1 && extra.front() == '-') {
      options += (options.empty() ? "" : ", ") + extra.substr(0, extra.find('='));
    } else {
      ++values;
    }
  }
  std::string text = "no se esperaba";
  if (!options.empty()) text += " " + options;
  if (values > 0) {
    text += (options.empty() ? " " : " ni ") + std::to_string(values) +
            (values == 1 ? " valor suelto (no se muestra)" : " valores sueltos (no se muestran)");
  }
  return text + ".";
}

void Translate(CLI::App& app) {
  auto formatter = app.get_formatter();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->label("Excludes", "Excluye");
  formatter->label("Needs", "Requiere");
  formatter->column_width(34);
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App app(Description, "quorvix-import");
  Translate(app);
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")->group("Ayuda");
  app.set_version_flag("--version", QUORVIX_VERSION, "Muestra la versión y termina")->group("Ayuda");
  app.footer(Footer);
  // A repeated option takes its last value, so a script can override what it was given.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  const std::string connection = "Conexión (página dos del asistente)";
  app.add_option("--engine", options.engine, "Motor de la base de datos (por omisión SQL)")
      ->check(CLI::IsMember({"SQL", "ORACLE"}))
      ->type_name("MOTOR")
      ->group(connection);
  app.add_option("--user", options.user, "Usuario de la base de datos")->type_name("USUARIO")->group(connection);
  app.add_option("--password-env", options.passwordVariable, "Toma la contraseña de esta variable de entorno")
      ->type_name("VARIABLE")
      ->group(connection);
  app.add_option("--password-file", options.passwordFile, "Toma la contraseña de la primera línea de este archivo")
      ->check(ExistingFile())
      ->type_name("ARCHIVO")
      ->group(connection);
  app.add_option("--server", options.server, "Servidor (SQL: host o host,puerto; ORACLE: TNS o host:puerto:servicio)")
      ->type_name("SERVIDOR")
      ->group(connection);
  app.add_option("--database", options.database, "Base de datos (solo SQL)")->type_name("BASE")->group(connection);
  app.add_option("--settings-dir", options.settingsFolder,
                 "Carpeta de vskSettings.ini: carpeta del registro y controladores ODBC (por omisión /etc)")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
      ->type_name("CARPETA")
      ->group(connection);

  const std::string import = "Importación (página tres del asistente)";
  app.add_option("--workbook", options.workbook, "Libro de Excel (.xls o .xlsx) con los dispositivos")
      ->check(ExistingFile())
      ->type_name("LIBRO")
      ->group(import);
  auto* projectOption =
      app.add_option("--project", options.project, "Proyecto, por id o por nombre")->type_name("PROYECTO")->group(import);
  std::string projectId;
  app.add_option("--project-id", projectId, "Proyecto, solo por id")
      ->type_name("ID")
      ->group(import)
      ->excludes(projectOption);
  auto* categoryOption = app.add_option("--category", options.category, "Categoría del proyecto, por id o por nombre")
                             ->type_name("CATEGORIA")
                             ->group(import);
  std::string categoryId;
  app.add_option("--category-id", categoryId, "Categoría del proyecto, solo por id")
      ->type_name("ID")
      ->group(import)
      ->excludes(categoryOption);
  app.add_option("--log-dir", options.logFolder,
                 "Escribe el registro de la ejecución (Quorvix.log) en esta carpeta y no donde dice vskSettings.ini")
      ->type_name("CARPETA")
      ->group(import);
  app.add_flag("-q,--quiet", options.quiet, "No muestra las líneas del registro a medida que se escriben")->group(import);

  const std::string other = "Otras operaciones";
  bool check = false;
  bool listProjects = false;
  std::string listCategories;
  app.add_flag("--check", check,
               "Solo lee el libro y lista cada celda que terminaría la importación; no se conecta a la base de datos")
      ->group(other);
  app.add_flag("--list-projects", listProjects, "Lista los proyectos: id y nombre, separados por un tabulador")
      ->group(other);
  auto* categoriesOption = app.add_option("--list-categories", listCategories,
                                          "Lista las categorías del proyecto: id, id del padre y nombre")
                               ->type_name("PROYECTO")
                               ->group(other);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ExtrasError&) {
    std::cerr << "quorvix-import: " << DescribeExtras(app.remaining()) << "\nVea quorvix-import --help.\n";
    return ExitBadArguments;
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
      return app.exit(error);
    }
    std::cerr << "quorvix-import: " << error.what() << "\nVea quorvix-import --help.\n";
    return ExitBadArguments;
  }

  if (!projectId.empty()) {
    options.project = projectId;
    options.projectById = true;
  }
  if (!categoryId.empty()) {
    options.category = categoryId;
    options.categoryById = true;
  }
  const bool listCategoriesGiven = categoriesOption->count() > 0;
  if (int(check) + int(listProjects) + int(listCategoriesGiven) > 1) {
    std::cerr << "quorvix-import: --check, --list-projects y --list-categories no van juntas.\n";
    return ExitBadArguments;
  }
  if (!options.passwordVariable.empty() && options.passwordFile) {
    std::cerr << "quorvix-import: --password-env y --password-file no van juntas.\n";
    return ExitBadArguments;
  }
  if (check) {
    options.mode = Mode::Check;
  } else if (listProjects) {
    options.mode = Mode::ListProjects;
  } else if (listCategoriesGiven) {
    options.mode = Mode::ListCategories;
    options.project = listCategories;
  }

  std::string missing;
  auto require = [&](bool given, const char* name) {
    if (!given) missing += missing.empty() ? name : std::string(", ") + name;
  };
  // The workbook and the category are checked by the wizard itself, with its messages;
  // it has no check of its own for the project.
  if (options.mode == Mode::Import) {
    require(!options.project.empty(), "--project");
  } else if (options.mode == Mode::Check) {
    require(!options.workbook.empty(), "--workbook");
  }
  if (!missing.empty()) {
    std::cerr << "quorvix-import: falta " << missing << ".\nVea quorvix-import --help.\n";
    return ExitBadArguments;
  }
  return std::nullopt;
}

}  // namespace quorvix::cli
