#!/usr/bin/env python3
"""The layer check (scripts/check_layers.py) on small trees: a tree that keeps
the layers passes; the same tree with one include against them fails and names
the file and line."""

import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")
_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# A tree that keeps every rule, with a stand-in for Qt's include folder.
GOOD_TREE = {
    "qt/QtCore/QString": "",
    "qt/QtCore/QtGlobal": "",
    "qt/QtGui/QImage": "",
    "qt/QtWidgets/QWidget": "",
    "qt/QtWidgets/QLabel": "",
    "src/engine/number.hpp": "#include <vector>\n#include <cstdint>\n",
    "src/engine/number.cpp": '#include "engine/number.hpp"\n#include "number.hpp"\n#include <string>\n',
    "src/platform/files.hpp": "#include <QString>\n",
    "src/settings/record.hpp": "#include <QString>\n",
    "src/settings/settings_record.hpp": "#include <QString>\n",
    "src/shell/window.hpp": "#include <QWidget>\n",
    "src/widgets/box.hpp": '#include <QWidget>\n#include "platform/files.hpp"\n#include <libxml/tree.h>\n',
    "src/widgets/box.cpp": '#include "widgets/box.hpp"\n#include <QtWidgets/QLabel>\n#include "box.moc"\n',
    "src/calculator/format.hpp": ('#include <QString>\n#include <QImage>\n#include <QtGlobal>\n'
                                  '#include "engine/number.hpp"\n#include "platform/files.hpp"\n'
                                  '#include "settings/settings_record.hpp"\n'),
    "src/calculator/format.cpp": '#include "calculator/format.hpp"\n#include <QtCore/QString>\n',
}

# One include against the layers each: (name, file, text, what the message names).
BAD_INCLUDES = [
    ("engine_qt_class", "engine/number.cpp", "#include <QString>\n", "<QString>"),
    ("engine_qt_module_path", "engine/extra.hpp", "#include <QtCore/QString>\n", "QtCore"),
    ("engine_qt_unknown_class", "engine/extra.hpp", "#include <QNotInstalled>\n", "<QNotInstalled>"),
    ("engine_platform", "engine/extra.hpp", '#include "platform/files.hpp"\n', "platform/"),
    ("engine_relative_climb", "engine/extra.hpp", '#include "../platform/files.hpp"\n', "platform/"),
    ("engine_angle_project", "engine/extra.hpp", "#include <calculator/format.hpp>\n", "calculator/"),
    ("widgets_calculator", "widgets/box.cpp", '#include "calculator/format.hpp"\n', "calculator/"),
    ("widgets_settings", "widgets/box.hpp", '#  include "settings/record.hpp"\n', "settings/"),
    ("widgets_window", "widgets/nested/deep.cpp", '#include "shell/window.hpp"\n', "shell/"),
    ("calculator_qwidget", "calculator/format.cpp", "#include <QWidget>\n", "QtWidgets"),
    ("calculator_qtwidgets_path", "calculator/view.hpp", "#include <QtWidgets/QLabel>\n", "QtWidgets"),
    ("calculator_qt_unknown_class", "calculator/view.hpp", "#include <QNotInstalled>\n", "<QNotInstalled>"),
    ("calculator_widgets", "calculator/view.hpp", '#include "widgets/box.hpp"\n', "widgets/"),
    ("calculator_settings_not_listed", "calculator/view.hpp", '#include "settings/record.hpp"\n', "settings/"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "a", encoding="latin-1", newline="") as out:
            out.write(text.replace("\n", "\r\n"))


def run_check(root):
    return subprocess.run([sys.executable, SCRIPT, "--qt-include", os.path.join(root, "qt"),
                           os.path.join(root, "src")],
                          capture_output=True, text=True, check=False)


class CheckLayersTest(unittest.TestCase):
    def test_tree_that_keeps_the_layers_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_one_bad_include_fails_and_names_file_and_line(self):
        for name, source, text, named in BAD_INCLUDES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, GOOD_TREE)
                write_tree(root, {"src/" + source: text})
                faults = check_layers.check(os.path.join(root, "src"), os.path.join(root, "qt"))
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(source + ":"), faults[0])
                self.assertIn(named, faults[0])

    def test_bad_include_fails_the_command(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            write_tree(root, {"src/calculator/view.hpp": "#include <QWidget>\n"})
            result = run_check(root)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("calculator/view.hpp:1: includes <QWidget> from QtWidgets", result.stdout)

    def test_missing_root_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "absent")],
                                    capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
