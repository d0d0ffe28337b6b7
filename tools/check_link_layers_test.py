#!/usr/bin/env python3
"""Tests of check_link_layers.py on small build trees compiled for each case.

Usage: check_link_layers_test.py [CXX]  (the compiler; c++ by default)
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_link_layers.py")
CXX = "c++"


class CheckLinkLayersTest(unittest.TestCase):
    def run_check(self, files):
        """Compiles each source (path relative to src/) where a library's objects lie."""
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                source = os.path.join(root, "sources", path)
                os.makedirs(os.path.dirname(source), exist_ok=True)
                with open(source, "w") as f:
                    f.write(text)
                target = os.path.join(root, "CMakeFiles", "kelplib.dir", "src", path + ".o")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                subprocess.run([CXX, "-c", source, "-o", target], check=True)
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_call_up_fails_naming_object_symbol_and_layers(self):
        code, out = self.run_check({
            "items/MetaBody.cpp": "int documentCount();\nint bodies() { return documentCount(); }\n",
            "document/EditorDocument.cpp": "int documentCount() { return 1; }\n",
        })
        self.assertEqual(1, code)
        self.assertIn("items/MetaBody.cpp: calls documentCount() (document/EditorDocument.cpp) "
                      "from items up to document", out)

    def test_calls_down_and_within_a_layer_pass(self):
        code, out = self.run_check({
            "document/EditorDocument.cpp": "int bodyCount();\nint itemCount() { return bodyCount(); }\n",
            "document/EditorDocument_items.cpp": "int itemCount();\nint twice() { return 2 * itemCount(); }\n",
            "items/MetaBody.cpp": "int bodyCount() { return 1; }\n",
        })
        self.assertEqual(0, code, out)

    def test_inline_and_template_copies_belong_to_no_layer(self):
        shared = "inline int shared() { return 3; }\ntemplate <typename T> T twice(T v) { return v + v; }\n"
        code, out = self.run_check({
            "items/MetaBody.cpp": shared + "int a() { return shared() + twice(1); }\n",
            "views/EditorView.cpp": shared + "int b() { return shared() + twice(2); }\n",
        })
        self.assertEqual(0, code, out)

    def test_a_member_of_the_allowed_list_passes(self):
        code, out = self.run_check({
            "document/EditorDocument_lifecycle.cpp":
                "struct EditorDocument { void createScriptEngine(); void open(); };\n"
                "void EditorDocument::open() { createScriptEngine(); }\n",
            "scripting/EditorDocument_scriptEngine.cpp":
                "struct EditorDocument { void createScriptEngine(); };\n"
                "void EditorDocument::createScriptEngine() {}\n",
        })
        self.assertEqual(0, code, out)
        self.assertIn("1 allowed upward call(s)", out)

    def test_the_allowed_list_holds_only_between_its_layers(self):
        code, out = self.run_check({
            "items/MetaBody.cpp":
                "struct EditorDocument { void createScriptEngine(); };\n"
                "void build(EditorDocument& d) { d.createScriptEngine(); }\n",
            "scripting/EditorDocument_scriptEngine.cpp":
                "struct EditorDocument { void createScriptEngine(); };\n"
                "void EditorDocument::createScriptEngine() {}\n",
        })
        self.assertEqual(1, code)
        self.assertIn("from items up to scripting", out)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CXX = sys.argv.pop(1)
    unittest.main()
