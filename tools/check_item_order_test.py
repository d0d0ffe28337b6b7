#!/usr/bin/env python3
"""Tests of check_item_order.py on small trees made for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_item_order  # noqa: E402


class CheckItemOrderTest(unittest.TestCase):
    def run_check(self, files, allowed=()):
        with tempfile.TemporaryDirectory() as src:
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            return check_item_order.check(src, list(allowed))

    def test_containers_keyed_by_addresses_fail_naming_file_and_line(self):
        problems = self.run_check({"document/a.cpp": "\n".join([
            "std::set<MetaBody*> bodies;",
            "void f(const std::set<const MetaItem *>& items);",
            "std::map<b2Joint*, int> index;",
            "QHash<MetaJoint*, QString> names;",
            "QSet<b2Body*> seen;",
            "std::unordered_map<MetaFixture*, std::vector<int>> byFixture;",
            "template <typename T> int finish(std::set<T*>& out);",
            "std::multiset<MetaImage*,",
            "              std::less<MetaImage*>> split;",
            "std::set<std::pair<MetaSampler*, int>> pairs;",
            "#define QUERY(KIND, ITEM_CLASS) int get##KIND(std::set<ITEM_CLASS*>& items);",
        ])})
        self.assertEqual(["document/a.cpp:%d" % n for n in (1, 2, 3, 4, 5, 6, 7, 8, 10, 11)],
                         [p.split(": ")[0] for p in problems])

    def test_item_order_other_keys_comments_and_texts_pass(self):
        problems = self.run_check({"views/b.h": "\n".join([
            "ItemSet<MetaBody> bodies;",
            "std::set<MetaItem*, ItemOrder> items;",
            "std::map<MetaJoint*, float, ItemOrder> speeds;",
            "std::set<MetaVertex> vertices;",
            "std::set<std::pair<quint32, MetaBody*>> bySerial;",
            "std::map<QString, MetaBody*> byName;",
            "AddressSet<MetaItem> labelled;",
            "std::vector<MetaBody*> list;",
            "// std::set<MetaBody*> in a comment",
            "/* std::set<MetaBody*>",
            "   std::map<b2Body*, int> */",
            'const char* s = "std::set<MetaBody*>";',
        ])})
        self.assertEqual([], problems)

    def test_the_list_lets_its_containers_through_and_no_other(self):
        files = {"serialization/c.cpp": "std::map<b2Body*, int> m_index;\nstd::map<b2Body*, int> m_other;\n"}
        problems = self.run_check(files, [("serialization/c.cpp", "m_index", "searched only")])
        self.assertEqual(1, len(problems))
        self.assertTrue(problems[0].startswith("serialization/c.cpp:2:"), problems[0])

    def test_an_entry_naming_nothing_fails(self):
        problems = self.run_check({"items/d.h": "ItemSet<MetaBody> bodies;\n"},
                                  [("items/d.h", "std::set<MetaBody*> bodies", "searched only")])
        self.assertEqual(1, len(problems))
        self.assertIn("names no container any more", problems[0])


if __name__ == "__main__":
    unittest.main()
