#!/usr/bin/env python3
"""Checks that the layers' includes point only down the layer list.

    python3 scripts/check_layers.py [--qt-include DIR] [ROOT]

Reads every C++ file under engine/, widgets/ and calculator/ of ROOT (default:
this repository) and fails (status 1, one line per include) when a file
includes a header its layer may not use:

  engine/      the C++ standard library and the system only: no Qt header and
               no other folder of the project;
  widgets/     widgets/, platform/ and Qt;
  calculator/  calculator/, engine/, platform/, and QtCore and QtGui (no
               QtWidgets or other Qt module).

A Qt header named by class (<QImage>) is placed in its module by looking it up
in DIR, Qt's include folder (the one holding QtCore/, QtGui/, ...; by default
the system's Qt 6); a Qt
header it cannot place fails the check where only some modules are allowed.
"""

import argparse
import glob
import os
import re
import sys

# The folders (and Qt modules; None: any) each checked layer may include from.
RULES = {
    "engine": ({"engine"}, set()),
    "widgets": ({"widgets", "platform"}, None),
    "calculator": ({"calculator", "engine", "platform"}, {"QtCore", "QtGui"}),
}

# Headers of other folders that a layer includes today, allowed one by one so
# that any further include still fails. The calculator reads the settings
# record and the message texts of the current language when it formats and
# writes history lines; both are plain classes (QtCore at most).
ALLOWED_HEADERS = {
    "calculator": {
        "settings/settings_record.hpp",
        "settings/config_ini_core.hpp",
        "localisation/main_texts.hpp",
        "localisation/language.hpp",
    },
}

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inl", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_MODULE = re.compile(r"^Qt[A-Z]\w*$")
LOOKS_QT = re.compile(r"^(Q[A-Z]\w*|q\w+\.h)$")


def project_folders(root):
    return {entry.name for entry in os.scandir(root)
            if entry.is_dir() and not entry.name.startswith(".") and entry.name != "build"}


def qt_module(header, qt_include):
    """The Qt module of an angle include, "" when it is no Qt header, None when
    it looks like one but its module is unknown."""
    parts = header.split("/")
    if len(parts) > 1:
        return parts[0] if QT_MODULE.match(parts[0]) else ""
    if qt_include and os.path.isdir(qt_include):
        for entry in os.scandir(qt_include):
            if entry.is_dir() and QT_MODULE.match(entry.name) \
                    and os.path.isfile(os.path.join(entry.path, header)):
                return entry.name
    return None if LOOKS_QT.match(header) else ""


def project_folder(root, folders, source, kind, header):
    """The project folder an include reaches, or "" when it is outside the
    project (the standard library, the system, a library, a generated file)."""
    if kind == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), header))
        if os.path.isfile(beside):
            relative = os.path.relpath(beside, root)
            if not relative.startswith(".."):
                return relative.split(os.sep)[0], relative.replace(os.sep, "/")
    first = os.path.normpath(header).split(os.sep)[0]
    if first in folders:
        return first, os.path.normpath(header).replace(os.sep, "/")
    return "", ""


def check(root, qt_include):
    root = os.path.abspath(root)
    folders = project_folders(root)
    faults = []
    for layer, (allowed_folders, allowed_modules) in RULES.items():
        top = os.path.join(root, layer)
        if not os.path.isdir(top):
            continue
        for path, _, names in sorted(os.walk(top)):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.join(path, name)
                shown = os.path.relpath(source, root)
                with open(source, encoding="latin-1") as lines:
                    for number, line in enumerate(lines, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        kind, header = match.groups()
                        text = f"{kind}{header}{'>' if kind == '<' else kind}"
                        folder, reached = project_folder(root, folders, source, kind, header)
                        if folder:
                            if folder not in allowed_folders \
                                    and reached not in ALLOWED_HEADERS.get(layer, set()):
                                faults.append(f"{shown}:{number}: includes {text} from {folder}/, "
                                              f"which {layer}/ may not use")
                            continue
                        if kind != "<" or allowed_modules is None:
                            continue
                        module = qt_module(header, qt_include)
                        if module == "":
                            continue
                        if module is None:
                            faults.append(f"{shown}:{number}: includes {text}, a Qt header of no "
                                          f"known module ({layer}/ may use "
                                          f"{', '.join(sorted(allowed_modules)) or 'no Qt'})")
                        elif module not in allowed_modules:
                            faults.append(f"{shown}:{number}: includes {text} from {module}, "
                                          f"which {layer}/ may not use")
    return faults


def default_qt_include():
    """Qt 6's include folder where Debian and most systems put it."""
    for pattern in ("/usr/include/*/qt6", "/usr/include/qt6", "/usr/local/include/qt6"):
        for found in sorted(glob.glob(pattern)):
            if os.path.isdir(os.path.join(found, "QtCore")):
                return found
    return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--qt-include", help="Qt's include folder (holding QtCore/, ...); "
                        "by default the system's Qt 6")
    arguments = parser.parse_args()
    if arguments.qt_include is None:
        arguments.qt_include = default_qt_include()
    if not os.path.isdir(arguments.root):
        print(f"check_layers: no folder {arguments.root}", file=sys.stderr)
        return 2
    faults = check(arguments.root, arguments.qt_include)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: every include of engine/, widgets/ and calculator/ follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
