/*
 * Holds the Spanish help texts and fits them to a terminal of HelpColumns. DressHelp gives the
 * parser a formatter and a footer: the footer is put together once, when DressHelp runs, while
 * option descriptions are wrapped each time the parser asks for them. Notes and status meanings go
 * through Wrapped; the examples keep the line breaks they were written with. UsageLine does not
 * touch the parser and depends on the mode alone.
 */
#include "cli/HelpText.h"

#include <memory>
#include <utility>

#include "cli/Wording.h"

namespace quorvix::cli {

namespace {

// Where option descriptions start.
constexpr std::size_t OptionColumn = 31;

// Adjacent literals join with nothing between them, so each piece but the last ends in its own
// blank.
constexpr const char* Description =
    "Importa dispositivos desde un libro de Excel a Korvane CMDB sin ventana: los mismos pasos, comprobaciones y "
    "mensajes que el asistente, el mismo registro de la ejecución.";

// Written without line breaks, since Footer wraps it.
constexpr const char* PasswordNote =
    "La contraseña nunca va en la línea de órdenes: --password-env, --password-file, o se pide sin eco cuando la "
    "entrada es una terminal.";

// The file name patterns, the count of 20 and the setting's name are plain text here. Nothing ties
// them to the code that acts on them, so a change there has to be carried over by hand.
constexpr const char* HistoryNote =
    "Cada importación escribe su registro en Quorvix.log; los de las anteriores quedan junto a él como "
    "Quorvix-AAAA-MM-DD_HHMMSS.log, con su informe Quorvix-AAAA-MM-DD_HHMMSS.csv cuando lo hay: las últimas 20, "
    "o las que diga Historial en la sección [Path] de vskSettings.ini (0, ninguna). Un registro sin importación "
    "(una conexión que falló) no se guarda: el siguiente lo reemplaza.";

// Goes into the footer unwrapped, because wrapping could split a command or lose its indentation.
// The doubled backslash before a line break prints as one, the shell's sign that the command goes
// on in the next line.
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
    {"0",
     "la importación llegó al final y cada fila quedó guardada o ya estaba (importar de nuevo el mismo libro "
     "no es un fallo); con --check, ninguna celda con error; con --preview, ninguna celda que terminaría la "
     "importación; una lista, mostrada; con --diagnose, la CMDB tiene todo lo que el programa necesita"},
    {"1",
     "la importación terminó por un error: un valor que no se convierte (nombra la fila y la columna), la "
     "conexión perdida; o no se pudo escribir el libro de --rejected; con --check o --preview, una celda que la "
     "terminaría; con --diagnose, a la CMDB le falta algo que el programa necesita"},
    {"2",
     "argumentos que faltan o no son válidos, un libro que no existe o no es un libro (también con --check), "
     "un archivo de --template, --report o --rejected que es el libro que se importa, que ya existe (sin "
     "--overwrite) o que no se puede escribir, un ajuste de [Importacion] que no es válido, un proyecto o una "
     "categoría que no está en la lista, otra importación en curso, o ningún registro de la ejecución; nada se "
     "importó"},
    {"3", "no se pudo conectar a la base de datos"},
    {"4",
     "la importación llegó al final, pero algunas filas no se guardaron: la base de datos las rechazó, "
     "tuvieron un error propio o, con --skip-bad-rows, una celda con error; el registro de la ejecución las "
     "nombra"},
    {"130", "detenida por SIGINT (Ctrl-C) después de la fila en curso; 143, por SIGTERM"},
};

// Joins the notes, the examples and the status table with a blank line between them. Each status
// has a lead of seven characters: "130" becomes two blanks, the three digits and two more blanks.
// Its meaning is wrapped to the 73 columns that remain.
std::string Footer() {
  std::string footer = Wrapped(PasswordNote, HelpColumns) + "\n\n" + Wrapped(HistoryNote, HelpColumns) + "\n\n" +
                       Examples + "\n\nEstado de salida:";
  const std::string hanging(7, ' ');
  for (const auto& [status, meaning] : ExitStatuses) {
    std::string lead = std::string("  ") + status;
    // Pads a short lead with blanks, but would also cut one: a status of more than five characters
    // would lose its end.
    lead.resize(hanging.size(), ' ');
    // The line break goes in front of each row because the heading ends without one, which also
    // leaves none after the last row.
    footer += "\n" + lead + Wrapped(meaning, HelpColumns - hanging.size(), hanging);
  }
  return footer;
}

// Option descriptions wrapped to the help's width, each line after the first under the
// first.
class HelpFormatter : public CLI::Formatter {
public:
  // The base class makes the text; only its width is settled here, 80 less 31, or 49 columns.
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrapped(CLI::Formatter::make_option_desc(option), HelpColumns - OptionColumn);
  }
  // The parser ends each group of options with a blank line and starts the next with
  // another: one blank line between the help's parts.
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
    // The search resumes where it erased, so longer runs shrink too: four line breaks become
    // three, then two, and only then does it move on.
    for (auto at = help.find("\n\n\n"); at != std::string::npos; at = help.find("\n\n\n", at)) help.erase(at, 1);
    return help;
  }
};

}  // namespace

std::string HelpDescription() { return Wrapped(Description, HelpColumns); }

// Every mode but Check shares the connection text. In Template that text stands inside brackets
// with the project and category, as the whole group may be left out.
std::string UsageLine(Mode mode) {
  const std::string connection = "--user USUARIO --server SERVIDOR [--database BASE]";
  switch (mode) {
    case Mode::Import:
      return "Uso: quorvix-import " + connection +
             " --workbook LIBRO --project PROYECTO --category CATEGORIA [OPCIONES]";
    case Mode::Check:
      return "Uso: quorvix-import --check --workbook LIBRO";
    case Mode::Template:
      return "Uso: quorvix-import --template LIBRO.xlsx [" + connection + " --project PROYECTO --category CATEGORIA]";
    case Mode::ListProjects:
      return "Uso: quorvix-import --list-projects " + connection + " [OPCIONES]";
    case Mode::ListCategories:
      return "Uso: quorvix-import --list-categories PROYECTO " + connection + " [OPCIONES]";
    case Mode::Diagnose:
      return "Uso: quorvix-import --diagnose " + connection + " [OPCIONES]";
  }
  // Reached only when mode holds none of the values above. A new mode needs its own case, or its
  // usage line comes out empty.
  return {};
}

void DressHelp(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->label("Usage", "Uso");
  formatter->label("OPTIONS", "OPCIONES");
  // make_option_desc subtracts the same constant, so the column and the wrapped text stay in step.
  formatter->column_width(OptionColumn);
  app.formatter(formatter);
  app.footer(Footer());
}

}  // namespace quorvix::cli
