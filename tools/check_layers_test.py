#!/usr/bin/env python3
"""Tests of check_layers.py on small trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, widgets=True):
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            args = [sys.executable, CHECK, src]
            if widgets:
                qt = os.path.join(root, "qt")
                for module, names in (("QtWidgets", ["QWidget", "QMessageBox", "QUndoStack"]),
                                      ("QtOpenGL", ["QGLWidget"])):
                    os.makedirs(os.path.join(qt, module))
                    for name in names:
                        open(os.path.join(qt, module, name), "w").close()
                args += ["--qt-include", qt]
            done = subprocess.run(args, capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_an_include_that_reaches_up_fails_naming_file_and_line(self):
        code, out = self.run_check({
            "items/MetaBody.cpp": '#include "items/MetaBody.h"\n\n#include "document/EditorDocument.h"\n',
            "items/MetaBody.h": "",
            "document/EditorDocument.h": "",
        })
        self.assertEqual(1, code)
        self.assertIn('items/MetaBody.cpp:3: "document/EditorDocument.h" reaches up from items to document', out)

    def test_includes_of_the_same_and_lower_layers_pass(self):
        code, out = self.run_check({
            "document/EditorDocument.cpp": '#include "document/EditorDocument.h"\n#include "items/MetaBody.h"\n'
                                           '#include "app/Log.h"\n#include <QUndoStack>\n',
            "startup/main.cpp": '#include "mainwindow/MainWindow.h"\n',
            "mainwindow/MainWindow.cpp": '#include "ui_MainWindow.h"\n#include <QMessageBox>\n',
        })
        self.assertEqual(0, code, out)

    def test_the_start_up_sits_above_every_other_folder(self):
        code, out = self.run_check({
            "app/Log.cpp": '#include "startup/startup.h"\n',
            "mainwindow/MainWindow.cpp": '#include "startup/KelpApplication.h"\n',
            "startup/startup.h": "",
        })
        self.assertEqual(1, code)
        self.assertIn('app/Log.cpp:1: "startup/startup.h" reaches up from services to startup', out)
        self.assertIn('mainwindow/MainWindow.cpp:1: "startup/KelpApplication.h" reaches up from mainwindow to startup',
                      out)

    def test_the_model_names_no_widget(self):
        code, out = self.run_check({
            "document/A.cpp": "#include <QMessageBox>\n"
                              "// a QWidget in a comment is fine\n"
                              "/* so is a QGLWidget\n   in a block comment */\n"
                              'const char* s = "QWidget";\n'
                              "QUndoStack* stack;\n"
                              "QWidget* parent;\n",
            "scripting/B.cpp": "#include <QMessageBox>\nQWidget* parent;\n",
        })
        self.assertEqual(1, code)
        self.assertIn("document/A.cpp:1: <QMessageBox> is a widget header in the model layer document", out)
        self.assertIn("document/A.cpp:7: widget class QWidget used in the model layer document", out)
        self.assertEqual(2, out.count("document/A.cpp"), out)
        self.assertNotIn("scripting/B.cpp", out)

    def test_a_file_outside_the_table_fails(self):
        code, out = self.run_check({"elsewhere/X.cpp": ""}, widgets=False)
        self.assertEqual(1, code)
        self.assertIn("elsewhere/X.cpp:1: the file is in no layer of the table", out)


if __name__ == "__main__":
    unittest.main()
