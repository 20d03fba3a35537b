#!/usr/bin/python3
"""The manual page of quorvix-import as man shows it: roff gives no warning, the
description holds no "Uso:" line, and the examples read line by line as --help prints
them, each command whole (an "export" and the command after it on lines of their own).

    manual_page_test.py PAGE PROGRAM
"""
import os
import subprocess
import sys


def section(rendered, name):
    """The lines of a section of the rendered page, without its heading and the blank
    lines that close it."""
    lines = rendered.splitlines()
    start = lines.index(name) + 1
    end = start
    while end < len(lines) and (not lines[end] or lines[end][0] == " "):
        end += 1
    body = lines[start:end]
    while body and not body[-1]:
        body.pop()
    return body


def main():
    page, program = sys.argv[1:]
    environment = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="120", MAN_KEEP_FORMATTING="")
    shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=environment,
                           capture_output=True, encoding="utf-8")
    failures = []
    if shown.returncode != 0 or shown.stderr:
        failures.append("man -l: status %d, %s" % (shown.returncode, shown.stderr.strip()))
    rendered = shown.stdout

    help_lines = subprocess.run([program, "--help"], check=True, capture_output=True,
                                encoding="utf-8").stdout.splitlines()
    start = help_lines.index("Ejemplos:") + 1
    end = start
    while end < len(help_lines) and help_lines[end].strip():
        end += 1
    wanted = help_lines[start:end]
    # The page indents a section's text by seven columns more than --help does.
    got = [line[7:] if line.startswith(" " * 7) else line for line in section(rendered, "EJEMPLOS")]
    if got != wanted:
        failures.append("EJEMPLOS differs from --help:\n  page:\n%s\n  --help:\n%s"
                        % ("\n".join(got), "\n".join(wanted)))
    if not any(line.strip() == "export CMDB_PASSWORD=..." for line in got):
        failures.append("no line of its own for the export")

    description = section(rendered, "DESCRIPCIÓN")
    if any(line.strip().startswith("Uso:") for line in description):
        failures.append("DESCRIPCIÓN holds the Uso: line")
    if "ESTADO DE SALIDA" not in rendered.splitlines():
        failures.append("no ESTADO DE SALIDA section")

    for failure in failures:
        print("FAILED: " + failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
