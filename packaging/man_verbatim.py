#!/usr/bin/python3
"""Puts right, in the manual page help2man made from quorvix-import --help, what help2man
reflows: the examples, which it breaks into paragraphs and joins line to line, are put back
line by line as --help prints them (.EX), so each command reads and copies whole; the
"Uso:" line, which help2man's Spanish does not take for the synopsis (the include file
gives that), leaves the description; and the exit statuses become a section of their own
rather than a part of the examples.

    man_verbatim.py PAGE PROGRAM     (PAGE is rewritten; PROGRAM is quorvix-import)
"""
import subprocess
import sys


def roff(line):
    """A line of text as roff shows it literally: backslashes and minus signs kept, a
    leading dot or quote not taken for a request."""
    line = line.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def examples(help_lines):
    start = help_lines.index("Ejemplos:") + 1
    end = start
    while end < len(help_lines) and help_lines[end].strip():
        end += 1
    return help_lines[start:end]


def main():
    page_path, program = sys.argv[1:]
    help_lines = subprocess.run([program, "--help"], check=True, capture_output=True,
                                encoding="utf-8").stdout.splitlines()
    with open(page_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    done = set()
    out = []
    section = None
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith(".SH "):
            section = line[4:].strip('"')
        if section == "DESCRIPCIÓN" and line.startswith("Uso: "):
            done.add("usage")
            continue
        if section == "EJEMPLOS" and line == '.SS "Estado de salida:"':
            out.append('.SH "ESTADO DE SALIDA"')
            section = "ESTADO DE SALIDA"
            done.add("statuses")
            continue
        out.append(line)
        if line == ".SH EJEMPLOS":
            out += [".EX"] + [roff(example) for example in examples(help_lines)] + [".EE"]
            while i < len(lines) and not lines[i].startswith((".SS", ".SH")):
                i += 1
            done.add("examples")
    missing = {"usage", "examples", "statuses"} - done
    if missing:
        sys.exit("man_verbatim.py: help2man's page has changed; not found: " + ", ".join(sorted(missing)))
    with open(page_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
