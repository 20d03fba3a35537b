#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tools/Settings.h"
#include "app/FrmFirstStep.h"
#include "cli/OptionChecks.h"
#include "cli/ParseFailure.h"
#include "cli/Wording.h"

namespace quorvix::cli {

namespace {

// --help fits a terminal of this many columns.
constexpr std::size_t HelpColumns = 80;
// Where option descriptions start.
constexpr std::size_t OptionColumn = 31;

constexpr const char* Description =
    "Importa dispositivos desde un libro de Excel a Korvane CMDB sin ventana: los mismos pasos, comprobaciones y "
    "mensajes que el asistente, el mismo registro de la ejecución.";

constexpr const char* PasswordNote =
    "La contraseña nunca va en la línea de órdenes: --password-env, --password-file, o se pide sin eco cuando la "
    "entrada es una terminal.";

constexpr const char* HistoryNote =
    "Cada importación escribe su registro en Quorvix.log; los de las anteriores quedan junto a él como "
    "Quorvix-AAAA-MM-DD_HHMMSS.log, con su informe Quorvix-AAAA-MM-DD_HHMMSS.csv cuando lo hay: las últimas 20, "
    "o las que diga Historial en la sección [Path] de vskSettings.ini (0, ninguna).";

constexpr const char* Examples =
    "Ejemplos:\n"
    "  Importar, con la contraseña en una variable de entorno:\n"
    "    export CMDB_PASSWORD=...\n"
    "    quorvix-import --engine SQL --user sa --password-env CMDB_PASSWORD \\\n"
    "        --server db01,1433 --database KORVANE --workbook equipos.xlsx \\\n"
    "        --project \"Sede Central\" --category Portátiles\n"
    "  Lo mismo sin guardar nada, con un informe CSV de cada fila:\n"
    "    quorvix-import ... --preview --report equipos.csv\n"
    "  Las celdas que terminarían la importación, sin conectarse:\n"
    "    quorvix-import --check --workbook equipos.xlsx\n"
    "  Un libro en blanco con las columnas de la importación:\n"
    "    quorvix-import --template plantilla.xlsx";

// The exit statuses, each with what it means.
constexpr std::pair<const char*, const char*> ExitStatuses[] = {
    {"0", "la importación llegó al final y cada fila quedó guardada o ya estaba (importar de nuevo el mismo libro "
          "no es un fallo); con --check, ninguna celda con error; con --preview, ninguna celda que terminaría la "
          "importación; una lista, mostrada; con --diagnose, la CMDB tiene todo lo que el programa necesita"},
    {"1", "la importación terminó por un error: un valor que no se convierte (nombra la fila y la columna), la "
          "conexión perdida; con --check o --preview, una celda que la terminaría; con --diagnose, a la CMDB le "
          "falta algo que el programa necesita"},
    {"2", "argumentos que faltan o no son válidos, un libro que no existe o no es un libro (también con --check), "
          "un proyecto o una categoría que no está en la lista, otra importación en curso, o ningún registro de la "
          "ejecución; nada se importó"},
    {"3", "no se pudo conectar a la base de datos"},
    {"4", "la importación llegó al final, pero algunas filas no se guardaron: la base de datos las rechazó, "
          "tuvieron un error propio o, con --skip-bad-rows, una celda con error; el registro de la ejecución las "
          "nombra"},
    {"130", "detenida por SIGINT (Ctrl-C) después de la fila en curso; 143, por SIGTERM"},
};

std::string Footer() {
  std::string footer = Wrapped(PasswordNote, HelpColumns) + "\n\n" + Wrapped(HistoryNote, HelpColumns) + "\n\n" +
                       Examples + "\n\nEstado de salida:";
  const std::string hanging(7, ' ');
  for (const auto& [status, meaning] : ExitStatuses) {
    std::string lead = std::string("  ") + status;
    lead.resize(hanging.size(), ' ');
    footer += "\n" + lead + Wrapped(meaning, HelpColumns - hanging.size(), hanging);
  }
  return footer;
}

// Option descriptions wrapped to the help's width, each line after the first under the
// first.
class HelpFormatter : public CLI::Formatter {
public:
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrapped(CLI::Formatter::make_option_desc(option), HelpColumns - OptionColumn);
  }
};

// How each operation is called, for a command line that lacks what it needs.
std::string UsageLine(Mode mode) {
  const std::string connection = "--user USUARIO --server SERVIDOR [--database BASE]";
  switch (mode) {
    case Mode::Import:
      return "Uso: quorvix-import " + connection +
             " --workbook LIBRO --project PROYECTO --category CATEGORIA [OPCIONES]";
    case Mode::Check: return "Uso: quorvix-import --check --workbook LIBRO";
    case Mode::Template:
      return "Uso: quorvix-import --template LIBRO.xlsx [" + connection + " --project PROYECTO --category CATEGORIA]";
    case Mode::ListProjects: return "Uso: quorvix-import --list-projects " + connection + " [OPCIONES]";
    case Mode::ListCategories: return "Uso: quorvix-import --list-categories PROYECTO " + connection + " [OPCIONES]";
    case Mode::Diagnose: return "Uso: quorvix-import --diagnose " + connection + " [OPCIONES]";
  }
  return {};
}

void Translate(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  formatter->column_width(OptionColumn);
  app.formatter(formatter);
}

// An option the operation needs, and the text the command line gave it.
struct Needed {
  std::string name;
  const CLI::Option* option;
  const std::string* value;
};

// The options an operation needs that were not given, and those given blank.
struct Lacking {
  std::vector<std::string> absent;
  std::vector<std::string> blank;
};

Lacking FindLacking(const std::vector<Needed>& needed) {
  Lacking lacking;
  for (const auto& need : needed) {
    if (need.option->count() == 0) {
      lacking.absent.push_back(need.name);
    } else if (TrimControls(*need.value).empty()) {
      lacking.blank.push_back(need.name);
    }
  }
  return lacking;
}

std::string Describe(const Lacking& lacking) {
  std::string reason;
  if (!lacking.absent.empty()) {
    reason = (lacking.absent.size() == 1 ? "falta " : "faltan ") + ListInWords(lacking.absent, "y") + ".";
  }
  if (!lacking.blank.empty()) {
    reason += (reason.empty() ? "" : " ") + ListInWords(lacking.blank, "y") +
              (lacking.blank.size() == 1 ? " está en blanco." : " están en blanco.");
  }
  return reason;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App app(Wrapped(Description, HelpColumns), "quorvix-import");
  Translate(app);
  app.failure_message(ParseFailureText(std::vector<std::string>(argv + std::min(argc, 1), argv + argc)));
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")->group("Ayuda");
  app.set_version_flag("--version", std::string("quorvix-import ") + QUORVIX_VERSION, "Muestra la versión y termina")
      ->group("Ayuda");
  app.footer(Footer());
  // A repeated option takes its last value, so a script can override what it was given.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  const std::string connection = "Conexión (página dos del asistente)";
  app.add_option("--engine", options.engine, "Motor de la base de datos (por omisión SQL)")
      ->check(EngineName())
      ->type_name("MOTOR")
      ->group(connection);
  auto* user =
      app.add_option("--user", options.user, "Usuario de la base de datos")->type_name("USUARIO")->group(connection);
  app.add_option("--password-env", options.passwordVariable, "Toma la contraseña de esta variable de entorno")
      ->type_name("VARIABLE")
      ->group(connection);
  app.add_option("--password-file", options.passwordFile, "Toma la contraseña de la primera línea de este archivo")
      ->check(ExistingFileNamed())
      ->type_name("ARCHIVO")
      ->group(connection);
  auto* server = app.add_option("--server", options.server,
                                "Servidor (SQL: host o host,puerto; ORACLE: TNS o host:puerto:servicio)")
                     ->type_name("SERVIDOR")
                     ->group(connection);
  auto* database =
      app.add_option("--database", options.database, "Base de datos (solo SQL)")->type_name("BASE")->group(connection);
  int timeout = 0;
  auto* timeoutOption =
      app.add_option(
             "--timeout", timeout,
             "Segundos que se espera al servidor al conectar (por omisión LoginTimeout de vskSettings.ini, o 15)")
          ->check(WholeSeconds())
          ->type_name("SEGUNDOS")
          ->group(connection);
  app.add_option("--settings-dir", options.settingsFolder,
                 std::string("Carpeta de vskSettings.ini: carpeta del registro y controladores ODBC (por omisión "
                             "/etc); sin vskSettings.ini allí, se lee ") +
                     (std::filesystem::path(PackagedSettingsFolder) / SettingsFileName).string())
      ->check(ExistingFolder())
      ->type_name("CARPETA")
      ->group(connection);

  const std::string import = "Importación (página tres del asistente)";
  auto* workbook = app.add_option("--workbook", options.workbook,
                                  "Libro de Excel (.xls o .xlsx) con los dispositivos; cada columna se lee donde "
                                  "está su encabezado de la fila 1 (los de --template), o por su lugar si la fila 1 "
                                  "no nombra ninguna")
                       ->type_name("LIBRO")
                       ->group(import);
  auto* project = app.add_option("--project", options.project, "Proyecto, por id o por nombre")
                      ->type_name("PROYECTO")
                      ->group(import);
  std::string projectId;
  auto* projectIdOption = app.add_option("--project-id", projectId, "Proyecto, solo por id (en lugar de --project)")
                              ->type_name("ID")
                              ->group(import);
  auto* category = app.add_option("--category", options.category, "Categoría del proyecto, por id o por nombre")
                       ->type_name("CATEGORIA")
                       ->group(import);
  std::string categoryId;
  auto* categoryIdOption =
      app.add_option("--category-id", categoryId, "Categoría del proyecto, solo por id (en lugar de --category)")
          ->type_name("ID")
          ->group(import);
  app.add_option("--log-dir", options.logFolder,
                 "Escribe el registro de la ejecución (Quorvix.log) en esta carpeta y no donde dice vskSettings.ini")
      ->type_name("CARPETA")
      ->group(import);
  app.add_flag("--preview", options.preview,
               "Solo revisa: recorre cada fila como la importación, con sus consultas, pero no escribe nada en "
               "la base de datos; muestra qué se guardaría y qué nombres, estados y campos se agregarían")
      ->group(import);
  auto* reportOption =
      app.add_option("--report", options.reportFile,
                     "Escribe un informe CSV con una línea por fila: fila, registro, nombre, resultado, id del CI "
                     "guardado y mensajes; separado por ';' donde los decimales se escriben con coma")
          ->type_name("ARCHIVO.csv")
          ->group(import);
  std::string dateOrder;
  auto* dateOrderOption =
      app.add_option("--date-order", dateOrder,
                     "Orden de las fechas escritas como texto: DMA (día/mes/año), MDA o AMD; por omisión "
                     "OrdenFecha de [Importacion] en vskSettings.ini, si no el del idioma del sistema, si no DMA")
          ->check(DateOrderName())
          ->type_name("ORDEN")
          ->group(import);
  app.add_flag("--skip-bad-rows", options.skipBadRows,
               "Una fila con una celda que no se convierte no se guarda, su celda y la razón van al registro, "
               "y la importación sigue con las demás (sin esto, esa celda termina la importación)")
      ->group(import);
  auto* rejectedOption =
      app.add_option("--rejected", options.rejectedFile,
                     "Escribe un libro .xlsx con las filas que no se guardaron por algo que se puede corregir (una "
                     "celda con error, rechazadas por la base de datos, con error): las dos filas de encabezado, "
                     "sus celdas y el motivo en una última columna, listo para corregir e importar de nuevo")
          ->type_name("ARCHIVO.xlsx")
          ->group(import);
  int connections = 0;
  auto* connectionsOption =
      app.add_option("--connections", connections,
                     "Conexiones en que se guardan las filas: 2 (por omisión, o Conexiones de [Importacion] en "
                     "vskSettings.ini) guarda una fila mientras la anterior confirma; 1, una tras otra")
          ->check(ConnectionCount())
          ->type_name("N")
          ->group(import);
  app.add_flag("-q,--quiet", options.quiet,
               "No muestra el progreso ni las líneas del registro a medida que se escriben; los errores, sí")
      ->group(import);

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
  bool diagnose = false;
  app.add_flag("--diagnose", diagnose,
               "Comprueba, sin escribir nada, que la CMDB tiene lo que el programa usa: motor, controlador, "
               "idioma, procedimientos con sus parámetros y permisos, tablas y columnas")
      ->group(other);
  std::string templateFile;
  auto* templateOption = app.add_option("--template", templateFile,
                                        "Escribe un libro .xlsx en blanco con las columnas de la importación y una "
                                        "hoja de ejemplo; no se conecta a la base de datos. Con las opciones de "
                                        "conexión, --project y --category, añade la hoja Valores con los nombres "
                                        "de la CMDB y una lista desplegable en cada columna que los usa")
                             ->type_name("LIBRO")
                             ->group(other);
  app.add_flag("--overwrite", options.overwrite, "Con --template, reemplaza el libro si ya existe")->group(other);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version print and end well; a failure prints ParseFailureText.
    return app.exit(error) == 0 ? ExitDone : ExitBadArguments;
  }

  const auto refuse = [](const std::string& reason) {
    std::cerr << RefusalText(reason);
    return ExitBadArguments;
  };
  const bool listCategoriesGiven = categoriesOption->count() > 0;
  const bool templateGiven = templateOption->count() > 0;
  if (int(check) + int(listProjects) + int(listCategoriesGiven) + int(templateGiven) + int(diagnose) > 1) {
    return refuse("--check, --list-projects, --list-categories, --template y --diagnose no van juntas.");
  }
  if (!options.passwordVariable.empty() && options.passwordFile) {
    return refuse("--password-env y --password-file no van juntas.");
  }
  if (project->count() > 0 && projectIdOption->count() > 0) return refuse("--project y --project-id no van juntas.");
  if (category->count() > 0 && categoryIdOption->count() > 0) {
    return refuse("--category y --category-id no van juntas.");
  }
  if (projectIdOption->count() > 0) {
    options.project = projectId;
    options.projectById = true;
  }
  if (categoryIdOption->count() > 0) {
    options.category = categoryId;
    options.categoryById = true;
  }
  if (timeoutOption->count() > 0) options.loginTimeout = timeout;
  if ((options.preview || reportOption->count() > 0) &&
      (check || listProjects || listCategoriesGiven || templateGiven || diagnose)) {
    return refuse("--preview y --report van solo con una importación.");
  }
  if (dateOrderOption->count() > 0) {
    if (listProjects || listCategoriesGiven || templateGiven || diagnose) {
      return refuse("--date-order va solo con una importación o con --check.");
    }
    options.dateOrder = DateOrderFromCode(dateOrder);
  }
  if (options.skipBadRows && (check || listProjects || listCategoriesGiven || templateGiven || diagnose)) {
    return refuse("--skip-bad-rows va solo con una importación o con --preview.");
  }
  if (rejectedOption->count() > 0) {
    if (check || listProjects || listCategoriesGiven || templateGiven || diagnose) {
      return refuse("--rejected va solo con una importación o con --preview.");
    }
    if (TrimControls(options.rejectedFile->string()).empty()) return refuse("--rejected está en blanco.");
  }
  if (connectionsOption->count() > 0) {
    if (check || listProjects || listCategoriesGiven || templateGiven || diagnose || options.preview) {
      return refuse("--connections va solo con una importación.");
    }
    options.connections = connections;
  }
  if (options.overwrite && !templateGiven) return refuse("--overwrite va solo con --template.");
  if (options.reportFile && TrimControls(options.reportFile->string()).empty()) {
    return refuse("--report está en blanco.");
  }
  if (templateGiven) {
    options.mode = Mode::Template;
    options.workbook = templateFile;
    if (TrimControls(templateFile).empty()) return refuse("--template está en blanco.");
    // With a connection's options it also lists the CMDB's names, for a project and a
    // category; without them it is the blank layout.
    options.templateValues = user->count() > 0 || server->count() > 0;
    if (!options.templateValues) return std::nullopt;
  }
  if (check) {
    options.mode = Mode::Check;
  } else if (listProjects) {
    options.mode = Mode::ListProjects;
  } else if (diagnose) {
    options.mode = Mode::Diagnose;
  } else if (listCategoriesGiven) {
    options.mode = Mode::ListCategories;
    options.project = listCategories;
  }

  std::vector<Needed> needed;
  if (options.mode != Mode::Check) {
    needed.push_back({"--user", user, &options.user});
    needed.push_back({"--server", server, &options.server});
    if (options.engine == "SQL") needed.push_back({"--database", database, &options.database});
  }
  if (options.mode == Mode::Import || options.mode == Mode::Check) {
    needed.push_back({"--workbook", workbook, &options.workbook});
  }
  if (options.mode == Mode::Import || options.mode == Mode::Template) {
    needed.push_back(options.projectById ? Needed{"--project-id", projectIdOption, &options.project}
                                         : Needed{"--project", project, &options.project});
    needed.push_back(options.categoryById ? Needed{"--category-id", categoryIdOption, &options.category}
                                          : Needed{"--category", category, &options.category});
  }
  if (options.mode == Mode::ListCategories) needed.push_back({"--list-categories", categoriesOption, &options.project});

  const Lacking lacking = FindLacking(needed);
  if (lacking.absent.empty() && lacking.blank.empty()) return std::nullopt;
  if (!lacking.absent.empty()) std::cerr << UsageLine(options.mode) << '\n';
  return refuse(Describe(lacking));
}

}  // namespace quorvix::cli
