/*
 * Turns the command line into an Options, or into an exit status when the program should stop
 * there. CLI11 writes plain values straight into Options while it parses; values whose use depends
 * on other options wait in Given, next to the option handles that tell what was given.
 * RefusedCombination then rejects what does not go together and copies the waiting values over,
 * ChooseMode sets the operation, and NeededOptions with FindLacking finds what that operation
 * still lacks. The order matters: each step reads fields that an earlier one has set.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Tools/Settings.h"
#include "Tools/Trim.h"
#include "app/FrmFirstStep.h"
#include "cli/HelpText.h"
#include "cli/OptionChecks.h"
#include "cli/ParseFailure.h"
#include "cli/Wording.h"
#include "db/Dialect.h"

namespace quorvix::cli {

namespace {

// What the parse gathers besides Options: the options the checks after it ask about, and
// the texts that reach Options only once those checks let them.
struct Given {
  // Handles into the CLI::App, which owns the options, so they are valid as long as it lives. They
  // stay null until the three Add functions have run. Their count() tells an option that was given
  // from one left out, even where its text is blank or equals the default.
  CLI::Option* user = nullptr;
  CLI::Option* server = nullptr;
  CLI::Option* database = nullptr;
  CLI::Option* timeoutOption = nullptr;
  CLI::Option* workbook = nullptr;
  CLI::Option* project = nullptr;
  CLI::Option* projectIdOption = nullptr;
  CLI::Option* category = nullptr;
  CLI::Option* categoryIdOption = nullptr;
  CLI::Option* report = nullptr;
  CLI::Option* dateOrderOption = nullptr;
  CLI::Option* rejected = nullptr;
  CLI::Option* connectionsOption = nullptr;
  CLI::Option* listCategoriesOption = nullptr;
  CLI::Option* templateOption = nullptr;
  // Where the parse puts values that RefusedCombination or ChooseMode copy later. A 0 here does
  // not mean "given as 0": the option's count() decides whether the number is used at all.
  int timeout = 0;
  std::string projectId;
  std::string categoryId;
  std::string dateOrder;
  int connections = 0;
  bool check = false;
  bool listProjects = false;
  std::string listCategories;
  bool diagnose = false;
  std::string templateFile;

  // True for a blank project too, so that "--list-categories ''" still chooses the operation and
  // is then reported as blank, instead of being taken for an import.
  bool ListCategories() const { return listCategoriesOption->count() > 0; }
  bool Template() const { return templateOption->count() > 0; }
  // An operation other than an import (or its preview).
  bool OtherOperation() const { return check || listProjects || ListCategories() || Template() || diagnose; }
};

// The options are bound by reference: app.parse writes into options and given long after this
// returns, so both must outlive the parse.
void AddConnectionOptions(CLI::App& app, Options& options, Given& given) {
  const std::string connection = "Conexión (página dos del asistente)";
  app.add_option("--engine", options.engine, "Motor de la base de datos (por omisión SQL)")
      ->check(EngineName())
      ->type_name("MOTOR")
      ->group(connection);
  given.user =
      app.add_option("--user", options.user, "Usuario de la base de datos")->type_name("USUARIO")->group(connection);
  app.add_option("--password-env", options.passwordVariable, "Toma la contraseña de esta variable de entorno")
      ->type_name("VARIABLE")
      ->group(connection);
  app.add_option("--password-file", options.passwordFile, "Toma la contraseña de la primera línea de este archivo")
      ->check(ExistingFileNamed())
      ->type_name("ARCHIVO")
      ->group(connection);
  given.server = app.add_option("--server", options.server,
                                "Servidor (SQL: host o host,puerto; ORACLE: TNS o host:puerto:servicio)")
                     ->type_name("SERVIDOR")
                     ->group(connection);
  given.database =
      app.add_option("--database", options.database, "Base de datos (solo SQL)")->type_name("BASE")->group(connection);
  // Parsed into given and not into options, so that without --timeout the optional loginTimeout
  // stays empty and the settings' value can apply.
  given.timeoutOption =
      app.add_option(
             "--timeout", given.timeout,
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
}

void AddImportOptions(CLI::App& app, Options& options, Given& given) {
  const std::string import = "Importación (página tres del asistente)";
  given.workbook = app.add_option("--workbook", options.workbook,
                                  "Libro de Excel (.xls o .xlsx) con los dispositivos; cada columna se lee donde "
                                  "está su encabezado de la fila 1 (los de --template), o por su lugar si la fila 1 "
                                  "no nombra ninguna")
                       ->type_name("LIBRO")
                       ->group(import);
  given.project = app.add_option("--project", options.project, "Proyecto, por id o por nombre")
                      ->type_name("PROYECTO")
                      ->group(import);
  // Has a text of its own, apart from --project's. Bound to options.project as well, the two would
  // overwrite each other, and nothing would tell whether the text is an id that must not be
  // matched as a name.
  given.projectIdOption =
      app.add_option("--project-id", given.projectId, "Proyecto, solo por id (en lugar de --project)")
          ->type_name("ID")
          ->group(import);
  given.category = app.add_option("--category", options.category, "Categoría del proyecto, por id o por nombre")
                       ->type_name("CATEGORIA")
                       ->group(import);
  given.categoryIdOption =
      app.add_option("--category-id", given.categoryId, "Categoría del proyecto, solo por id (en lugar de --category)")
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
  // The value goes straight into options, but the handle is kept too: the later checks ask whether
  // the option was given, not what it holds.
  given.report =
      app.add_option("--report", options.reportFile,
                     "Escribe un informe CSV con una línea por fila: fila, registro, nombre, resultado, id del CI "
                     "guardado y mensajes; separado por ';' donde los decimales se escriben con coma; un campo que "
                     "empieza por =, +, -, @ lleva un apóstrofo delante, para que la hoja de cálculo no lo tome por "
                     "fórmula")
          ->type_name("ARCHIVO.csv")
          ->group(import);
  // The check accepts or refuses the code during the parse; turning it into a DateOrder waits for
  // RefusedCombination, once the option is known to fit the operation.
  given.dateOrderOption =
      app.add_option("--date-order", given.dateOrder,
                     "Orden de las fechas escritas como texto: DMA (día/mes/año), MDA o AMD; por omisión "
                     "OrdenFecha de [Importacion] en vskSettings.ini, si no el del idioma del sistema, si no DMA")
          ->check(DateOrderName())
          ->type_name("ORDEN")
          ->group(import);
  app.add_flag("--skip-bad-rows", options.skipBadRows,
               "Una fila con una celda que no se convierte no se guarda, su celda y la razón van al registro, "
               "y la importación sigue con las demás (sin esto, esa celda termina la importación)")
      ->group(import);
  given.rejected =
      app.add_option("--rejected", options.rejectedFile,
                     "Escribe un libro .xlsx con las filas que no se guardaron por algo que se puede corregir (una "
                     "celda con error, rechazadas por la base de datos, con error): las dos filas de encabezado, "
                     "sus celdas y el motivo en una última columna, listo para corregir e importar de nuevo; sin "
                     "filas por corregir no se escribe")
          ->type_name("ARCHIVO.xlsx")
          ->group(import);
  given.connectionsOption =
      app.add_option("--connections", given.connections,
                     "Conexiones en que se guardan las filas: 2 (por omisión, o Conexiones de [Importacion] en "
                     "vskSettings.ini) guarda una fila mientras la anterior confirma; 1, una tras otra")
          ->check(ConnectionCount())
          ->type_name("N")
          ->group(import);
  app.add_flag("-q,--quiet", options.quiet,
               "No muestra el progreso ni las líneas del registro a medida que se escriben; los errores, sí")
      ->group(import);
}

// These flags do not set options.mode themselves. They land in given, so that two operations on
// one command line can be noticed and refused before ChooseMode picks one.
void AddOtherOperations(CLI::App& app, Options& options, Given& given) {
  const std::string other = "Otras operaciones";
  app.add_flag("--check", given.check,
               "Solo lee el libro y lista cada celda que terminaría la importación; no se conecta a la base de datos")
      ->group(other);
  app.add_flag("--list-projects", given.listProjects, "Lista los proyectos: id y nombre, separados por un tabulador")
      ->group(other);
  // Its value is the project to list. It is held apart from options.project, which --project may
  // also fill, until ChooseMode copies it there.
  given.listCategoriesOption = app.add_option("--list-categories", given.listCategories,
                                              "Lista las categorías del proyecto: id, id del padre y nombre")
                                   ->type_name("PROYECTO")
                                   ->group(other);
  app.add_flag("--diagnose", given.diagnose,
               "Comprueba, sin escribir nada, que la CMDB tiene lo que el programa usa: motor, controlador, "
               "idioma, procedimientos con sus parámetros y permisos, tablas y columnas")
      ->group(other);
  given.templateOption = app.add_option("--template", given.templateFile,
                                        "Escribe un libro .xlsx en blanco con las columnas de la importación y una "
                                        "hoja de ejemplo; no se conecta a la base de datos. Con las opciones de "
                                        "conexión, --project y --category, añade la hoja Valores con los nombres "
                                        "de la CMDB y una lista desplegable en cada columna que los usa")
                             ->type_name("LIBRO")
                             ->group(other);
  app.add_flag("--overwrite", options.overwrite,
               "Con --template, --report o --rejected, reemplaza el archivo si ya existe (nunca el libro que se "
               "importa)")
      ->group(other);
}

// Options given together that do not go together, or given blank, each with its reason;
// the values the parse held back go into options on the way.
std::optional<std::string> RefusedCombination(const Given& given, Options& options) {
  // Counts the operations asked for: "--check --diagnose" adds up to 2 and is refused. ChooseMode
  // depends on this, since its chain would otherwise quietly take the first match and drop the
  // other.
  if (int(given.check) + int(given.listProjects) + int(given.ListCategories()) + int(given.Template()) +
          int(given.diagnose) >
      1) {
    return "--check, --list-projects, --list-categories, --template y --diagnose no van juntas.";
  }
  if (!options.passwordVariable.empty() && options.passwordFile) {
    return "--password-env y --password-file no van juntas.";
  }
  if (given.project->count() > 0 && given.projectIdOption->count() > 0) {
    return "--project y --project-id no van juntas.";
  }
  if (given.category->count() > 0 && given.categoryIdOption->count() > 0) {
    return "--category y --category-id no van juntas.";
  }
  // From here on both spellings share options.project, and projectById keeps the difference.
  // "--project-id 12" leaves project "12" with projectById true, while "--project 12" leaves the
  // same text with projectById false. The refusal of the pair above ensures that no --project text
  // is overwritten.
  if (given.projectIdOption->count() > 0) {
    options.project = given.projectId;
    options.projectById = true;
  }
  if (given.categoryIdOption->count() > 0) {
    options.category = given.categoryId;
    options.categoryById = true;
  }
  if (given.timeoutOption->count() > 0) options.loginTimeout = given.timeout;
  // The other operations process no rows for an import, so there is nothing to preview or report.
  // This holds for --check as well, although it reads the workbook.
  if ((options.preview || given.report->count() > 0) && given.OtherOperation()) {
    return "--preview y --report van solo con una importación.";
  }
  if (given.dateOrderOption->count() > 0) {
    // Unlike the other import options tested here, this one is also accepted with --check, which
    // reads the cells and so must know how text dates are written. "--check --date-order MDA"
    // passes; "--diagnose --date-order MDA" is refused.
    if (given.OtherOperation() && !given.check) return "--date-order va solo con una importación o con --check.";
    options.dateOrder = DateOrderFromCode(given.dateOrder);
  }
  if (options.skipBadRows && given.OtherOperation()) {
    return "--skip-bad-rows va solo con una importación o con --preview.";
  }
  if (given.rejected->count() > 0) {
    if (given.OtherOperation()) return "--rejected va solo con una importación o con --preview.";
    if (TrimBlanksAndControls(options.rejectedFile->string()).empty()) return "--rejected está en blanco.";
  }
  if (given.connectionsOption->count() > 0) {
    // A preview is refused here, unlike with --skip-bad-rows and --rejected: it writes no rows, so
    // the number of connections to store them on would mean nothing.
    if (given.OtherOperation() || options.preview) return "--connections va solo con una importación.";
    options.connections = given.connections;
  }
  // Asks for one of the three options that name an output file, as there is nothing to replace
  // without one.
  if (options.overwrite && !given.Template() && given.report->count() == 0 && given.rejected->count() == 0) {
    return "--overwrite va solo con --template, --report o --rejected.";
  }
  if (options.reportFile && TrimBlanksAndControls(options.reportFile->string()).empty())
    return "--report está en blanco.";
  // Must be caught before ChooseMode, which would append the extension to an empty name and go on
  // with a file called ".xlsx".
  if (given.Template() && TrimBlanksAndControls(given.templateFile).empty()) return "--template está en blanco.";
  return std::nullopt;
}

// Expects at most one operation, as RefusedCombination ensures. When none was given no branch
// runs, and mode keeps its default, Mode::Import; --preview does not change the mode either.
void ChooseMode(const Given& given, Options& options) {
  if (given.Template()) {
    options.mode = Mode::Template;
    options.workbook = given.templateFile;
    // Without its extension a workbook opens in no spreadsheet program: it is added.
    std::string extension = std::filesystem::path(options.workbook).extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of accented letters can be where char is signed. Lowering the case lets "Libro.XLSX"
    // pass as it is.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".xlsx") {
      // Appended, not substituted: "plantilla" becomes "plantilla.xlsx" and "plantilla.xls"
      // becomes "plantilla.xls.xlsx".
      options.workbook += ".xlsx";
      options.extensionAdded = true;
    }
    // With a connection's options it also lists the CMDB's names, for a project and a
    // category; without them it is the blank layout.
    options.templateValues = given.user->count() > 0 || given.server->count() > 0;
  } else if (given.check) {
    options.mode = Mode::Check;
  } else if (given.listProjects) {
    options.mode = Mode::ListProjects;
  } else if (given.diagnose) {
    options.mode = Mode::Diagnose;
  } else if (given.ListCategories()) {
    options.mode = Mode::ListCategories;
    // Replaces whatever --project may have put there; NeededOptions checks this same field for
    // --list-categories.
    options.project = given.listCategories;
  }
}

// An option the operation needs, and the text the command line gave it.
struct Needed {
  // The name is the spelling shown to the user. The two pointers refer to the App's option and to
  // a field of Options, so a Needed must not outlive them, and the text is the one the field holds
  // when FindLacking reads it.
  std::string name;
  const CLI::Option* option;
  const std::string* value;
};

// The options an operation needs that were not given, and those given blank.
struct Lacking {
  std::vector<std::string> absent;
  std::vector<std::string> blank;
};

// The count is tested first, so an option left out is reported as absent and its empty text is not
// also called blank. "--user ' '" was given, so it goes to the blank list.
Lacking FindLacking(const std::vector<Needed>& needed) {
  Lacking lacking;
  for (const auto& need : needed) {
    if (need.option->count() == 0) {
      lacking.absent.push_back(need.name);
    } else if (TrimBlanksAndControls(*need.value).empty()) {
      lacking.blank.push_back(need.name);
    }
  }
  return lacking;
}

// Builds one sentence for the absent options and one for the blank ones, each with its verb in the
// singular or plural: one absent option takes "falta", two take "faltan". With both lists empty
// the result is empty.
std::string Describe(const Lacking& lacking) {
  std::string reason;
  if (!lacking.absent.empty()) {
    reason = (lacking.absent.size() == 1 ? "falta " : "faltan ") + ListInWords(lacking.absent, "y") + ".";
  }
  if (!lacking.blank.empty()) {
    // The space goes in only when a sentence about absent options comes before this one.
    reason += (reason.empty() ? "" : " ") + ListInWords(lacking.blank, "y") +
              (lacking.blank.size() == 1 ? " está en blanco." : " están en blanco.");
  }
  return reason;
}

// Must run after RefusedCombination and ChooseMode, since it reads mode, templateValues,
// projectById and categoryById. The order of the pushes is the order in which the user sees the
// names.
std::vector<Needed> NeededOptions(const Given& given, Options& options) {
  std::vector<Needed> needed;
  // A blank layout needs no connection, project or category. Past this line, Mode::Template means
  // the template that lists the CMDB's names, which needs all three.
  if (options.mode == Mode::Template && !options.templateValues) return needed;
  if (options.mode != Mode::Check) {
    needed.push_back({"--user", given.user, &options.user});
    needed.push_back({"--server", given.server, &options.server});
    // Whether a database name is required comes from the engine's dialect. An engine that is not
    // found adds no requirement here.
    if (const TEngineDialect* engine = EngineNamed(options.engine); engine != nullptr && engine->namesDatabase) {
      needed.push_back({"--database", given.database, &options.database});
    }
  }
  if (options.mode == Mode::Import || options.mode == Mode::Check) {
    needed.push_back({"--workbook", given.workbook, &options.workbook});
  }
  if (options.mode == Mode::Import || options.mode == Mode::Template) {
    // Both alternatives point at options.project, where the id was copied; what changes is the
    // name and the handle, so the message speaks of the option the user typed. With neither given,
    // --project is the one reported as absent.
    needed.push_back(options.projectById ? Needed{"--project-id", given.projectIdOption, &options.project}
                                         : Needed{"--project", given.project, &options.project});
    needed.push_back(options.categoryById ? Needed{"--category-id", given.categoryIdOption, &options.category}
                                          : Needed{"--category", given.category, &options.category});
  }
  if (options.mode == Mode::ListCategories) {
    // This mode is chosen by the option's presence, so it can be reported here as blank but not as
    // absent.
    needed.push_back({"--list-categories", given.listCategoriesOption, &options.project});
  }
  return needed;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App app(HelpDescription(), "quorvix-import");
  DressHelp(app);
  // Copies the arguments without the program's name. The min keeps the range empty when argc is 0,
  // where argv + 1 would lie beyond argv + argc.
  app.failure_message(ParseFailureText(std::vector<std::string>(argv + std::min(argc, 1), argv + argc)));
  app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")->group("Ayuda");
  app.set_version_flag("--version", std::string("quorvix-import ") + QUORVIX_VERSION, "Muestra la versión y termina")
      ->group("Ayuda");
  // A repeated option takes its last value, so a script can override what it was given.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // CLI11 copies the option defaults into each option as it is added, so the policy above has to
  // be set before these calls; set after them, a repeated option would not follow it.
  Given given;
  AddConnectionOptions(app, options, given);
  AddImportOptions(app, options, given);
  AddOtherOperations(app, options, given);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version print and end well; a failure prints ParseFailureText.
    return app.exit(error) == 0 ? ExitDone : ExitBadArguments;
  }
  // Values copied before a refusal stay in options, which does no harm to the run because the exit
  // status returned here ends it.
  if (const auto reason = RefusedCombination(given, options)) {
    std::cerr << RefusalText(*reason);
    return ExitBadArguments;
  }
  ChooseMode(given, options);
  const Lacking lacking = FindLacking(NeededOptions(given, options));
  if (lacking.absent.empty() && lacking.blank.empty()) return std::nullopt;
  // The usage line is shown for an option left out. When options are merely blank the user already
  // knows them, and the reason alone is printed.
  if (!lacking.absent.empty()) std::cerr << UsageLine(options.mode) << '\n';
  std::cerr << RefusalText(Describe(lacking));
  return ExitBadArguments;
}

}  // namespace quorvix::cli
