/*
 * Looks for a reason to refuse the files an operation would write and returns the first as a
 * message. OutputsOf picks the outputs the mode uses; OutputRefused compares them with the
 * workbook and with each other, then puts each through Refused. Clashes come first, so --overwrite
 * cannot lift them: it only answers the objection that a file exists.
 */
#include "cli/OutputChecks.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "Tools/OutputFile.h"

namespace quorvix::cli {

namespace {

namespace fs = std::filesystem;

// A file an operation writes: its option, its name and how a failure to write it starts
// (as the writer itself tells it).
struct Output {
  const char* option;
  fs::path file;
  std::string cannot;
};

Output Named(const char* option, const fs::path& file, const std::string& what) {
  return {option, file, "No se puede escribir " + what + " \"" + file.string() + "\""};
}

std::vector<Output> OutputsOf(const Options& options) {
  std::vector<Output> outputs;
  // In this mode options.workbook is the file to write, not one to read.
  if (options.mode == Mode::Template) {
    outputs.push_back(Named("--template", options.workbook, "la plantilla"));
  }
  if (options.mode != Mode::Import) return outputs;
  if (options.reportFile) {
    // Built without Named because its wording differs: it starts in lower case and puts no quotes
    // round the path.
    outputs.push_back(
        {"--report", *options.reportFile, "no se puede crear el informe " + options.reportFile->string()});
  }
  if (options.rejectedFile)
    outputs.push_back(Named("--rejected", *options.rejectedFile, "el libro de filas por corregir"));
  return outputs;
}

std::optional<std::string> Refused(const Output& output, const Options& options) {
  const std::string name = output.file.string();
  const std::string lead = std::string(output.option) + ": ";
  std::error_code unknown;
  // The error code is not read: a failed lookup gives a status that is no folder, and the later
  // checks go on.
  if (fs::is_directory(fs::status(output.file, unknown))) {
    return lead + name + " es una carpeta; indique un archivo.";
  }
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  if (fs::exists(fs::symlink_status(output.file, unknown)) && !options.overwrite) {
    return lead + name + " ya existe; para reemplazarlo agregue --overwrite.";
  }
  // Asked last, so that a folder or an existing file gets its more exact advice first.
  if (const auto reason = WhyNotWritable(output.file)) {
    return lead + output.cannot + ": " + *reason + ".";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OutputRefused(const Options& options) {
  const std::vector<Output> outputs = OutputsOf(options);
  for (const Output& output : outputs) {
    // Limited to imports, since a template's output is the workbook itself and would match.
    if (options.mode == Mode::Import && SameFile(output.file, options.workbook)) {
      return std::string(output.option) + ": " + output.file.string() +
             " es el libro que se importa (--workbook); indique otro archivo.";
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // Starting at i + 1 compares each pair once and no output with itself.
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (SameFile(outputs[i].file, outputs[j].file)) {
        return std::string(outputs[i].option) + " y " + outputs[j].option + " nombran el mismo archivo (" +
               outputs[j].file.string() + "); indique uno distinto para cada uno.";
      }
    }
  }
  for (const Output& output : outputs) {
    if (auto refusal = Refused(output, options)) return refusal;
  }
  return std::nullopt;
}

}  // namespace quorvix::cli
