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
    def run_check(self, files, gone=()):
        """Compiles each source (path relative to src/) where a library's
        objects lie. With sources gone, the build folder names its source
        tree, which holds every source but those."""
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                source = os.path.join(root, "src", path)
                os.makedirs(os.path.dirname(source), exist_ok=True)
                with open(source, "w") as f:
                    f.write(text)
                target = os.path.join(root, "CMakeFiles", "kelplib.dir", "src", path + ".o")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                subprocess.run([CXX, "-c", source, "-o", target], check=True)
            if gone:
                for path in gone:
                    os.remove(os.path.join(root, "src", path))
                with open(os.path.join(root, "CMakeCache.txt"), "w") as cache:
                    cache.write("CMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % root)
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

    def test_an_object_whose_source_is_gone_is_not_read(self):
        # A moved or deleted file leaves its object in an existing build folder.
        files = {
            "items/MetaBody.cpp": "int documentCount();\nint bodies() { return documentCount(); }\n",
            "document/EditorDocument.cpp": "int documentCount() { return 1; }\n",
        }
        code, out = self.run_check(files, gone=["items/MetaBody.cpp"])
        self.assertEqual(0, code, out)
        self.assertIn("1 object file(s)", out)
        code, out = self.run_check(files, gone=["document/EditorDocument.cpp"])
        self.assertEqual(0, code, out)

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

    def test_members_the_list_no_longer_names_fail(self):
        # Their bodies moved down to their own layer; a call up to them again
        # is caught.
        for caller, callee, member in [
            ("items/MetaImage.cpp", "document/MetaImage_textures.cpp", "MetaImage::releaseTexture"),
            ("items/MetaSampler.cpp", "document/MetaSampler_analysis.cpp", "MetaSampler::updatePath"),
            ("geometry/SamplerPath.cpp", "items/SamplerPath_sampler.cpp", "SamplerPath::samplerBody"),
        ]:
            with self.subTest(member=member):
                kind, name = member.split("::")
                code, out = self.run_check({
                    caller: "struct %s { void %s(); void use(); };\nvoid %s::use() { %s(); }\n" % (kind, name, kind, name),
                    callee: "struct %s { void %s(); };\nvoid %s() {}\n" % (kind, name, member),
                })
                self.assertEqual(1, code)
                self.assertIn("calls %s() (%s)" % (member, callee), out)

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
