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
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            return check_item_order.check(root, list(allowed))

    def places(self, problems):
        return [p.split(": ")[0] for p in problems]

    def assert_each_line_caught(self, path, lines):
        problems = self.run_check({path: "\n".join(lines)})
        self.assertEqual(["%s:%d" % (path, n) for n in range(1, len(lines) + 1)], sorted(set(self.places(problems)),
                         key=lambda place: int(place.split(":")[1])), "\n".join(problems))

    def test_containers_keyed_by_item_addresses_fail_naming_file_and_line(self):
        self.assert_each_line_caught("src/document/a.cpp", [
            "std::set<MetaBody*> bodies;",
            "void f(const std::set<const MetaItem *>& items);",
            "std::map<b2Joint*, int> index;",
            "QHash<MetaJoint*, QString> names;",
            "QSet<b2Body*> seen;",
            "std::unordered_map<MetaFixture*, std::vector<int>> byFixture;",
            "template <typename T> int finish(std::set<T*>& out);",
            "std::multiset<MetaImage*, std::less<MetaImage*>> split;",
            "std::set<std::pair<MetaSampler*, int>> pairs;",
            "#define QUERY(KIND, ITEM_CLASS) int get##KIND(std::set<ITEM_CLASS*>& items);",
            # A quote in a number or a character hides nothing after it.
            "char q = '\"'; int big = 1'000'000; std::set<MetaBody*> after;",
        ])

    def test_containers_keyed_by_any_pointer_or_address_fail(self):
        self.assert_each_line_caught("src/dialogs/b.cpp", [
            "std::set<CustomProperty*> all;",
            "std::map<SceneCodecObject*, std::string> names;",
            "std::map<SceneCodecImage*, size_t> places;",
            "std::map<void*, int> holders;",
            "QMap<QObject*, QString> owners;",
            "std::set<const MetaItem* const> fixed;",
            "std::map<QPointer<QWidget>, int> widgets;",
            "std::set<std::shared_ptr<Shape>> shapes;",
            "std::set<quintptr> addresses;",
            "std::unordered_set<uintptr_t> numbers;",
            # Ordered by the value first, the ties by address.
            "std::set<std::pair<quint32, MetaBody*>> bySerial;",
            "std::map<std::tuple<QString, int, Shape*>, int> byName;",
            "QMultiMap<QPair<int, QObject*>, int> byPlace;",
            "std::priority_queue<MetaJoint*> queue;",
        ])

    def test_pointer_types_behind_typedef_and_using_fail_in_any_file(self):
        problems = self.run_check({
            "src/items/kinds.h": "typedef CustomProperty* DefinitionPtr;\nusing Handle = const QObject*;\n"
                                 "using Chain = Handle;\n",
            "src/dialogs/c.cpp": "std::set<DefinitionPtr> a;\nQSet<Handle> b;\nstd::map<Chain, int> c;\n"
                                 "std::set<std::pair<int, Handle>> d;\n",
        })
        self.assertEqual(["src/dialogs/c.cpp:%d" % n for n in (1, 2, 3, 4)], self.places(problems))

    def test_sorts_and_picks_whose_ties_fall_to_addresses_fail(self):
        self.assert_each_line_caught("src/serialization/d.cpp", [
            "std::vector<SceneCodecObject*> sorted; std::sort(sorted.begin(), sorted.end());",
            "std::vector<MetaBody*> bodies; std::stable_sort(bodies.begin(), bodies.end());",
            "QList<QObject*> owners; auto first = std::min_element(owners.begin(), owners.end());",
            "std::deque<void*> blocks; auto last = std::max_element(std::begin(blocks), std::end(blocks));",
            "std::vector<std::pair<size_t, SceneCodecImage*>> named; std::sort(named.begin(), named.end());",
            "std::vector<Shape*> shapes; std::sort(shapes.begin(), shapes.end(), std::greater<>());",
            "std::vector<int> keys; std::sort(keys.begin(), keys.end(), std::less<const MetaItem*>());",
            "auto byAddress = [](MetaJoint* a, MetaJoint* b) { return std::less<MetaJoint*>()(a, b); };",
            "std::vector<CustomProperty*> defs; std::nth_element(defs.begin(), defs.begin() + 2, defs.end());",
            "QVector<QObject*> objects; std::ranges::sort(objects);",
            "std::vector<MetaItem*> items; std::sort(this->items.begin(), items.end());",
        ])

    def test_a_member_list_declared_in_the_header_is_sorted_by_address(self):
        problems = self.run_check({
            "src/views/e.h": "class E {\n    std::vector<MetaImage*> m_images;\n};\n",
            "src/views/e.cpp": "void E::f()\n{\n    std::sort(m_images.begin(), m_images.end());\n}\n",
        })
        self.assertEqual(["src/views/e.cpp:3"], self.places(problems))

    def test_every_source_kind_in_src_tests_and_bench_is_read(self):
        files = {path: "std::set<MetaBody*> bodies;\n" for path in (
            "src/a.hpp", "src/b.cc", "src/c.inl", "src/d.h", "src/e.cpp", "tests/items/f_test.cpp",
            "bench/g.cpp", "third_party/h.cpp", "src/notes.txt")}
        self.assertEqual(["bench/g.cpp:1", "src/a.hpp:1", "src/b.cc:1", "src/c.inl:1", "src/d.h:1",
                          "src/e.cpp:1", "tests/items/f_test.cpp:1"], self.places(self.run_check(files)))

    def test_item_order_other_keys_comments_and_texts_pass(self):
        problems = self.run_check({"src/views/b.h": "\n".join([
            "ItemSet<MetaBody> bodies;",
            "std::set<MetaItem*, ItemOrder> items;",
            "std::map<MetaJoint*, float, ItemOrder> speeds;",
            "std::set<MetaVertex> vertices;",
            "std::map<QString, MetaBody*> byName;",
            "std::map<std::pair<QString, QString>, CustomProperty*> byClassAndName;",
            "std::set<std::pair<QString, int>> texts;",
            "AddressSet<MetaItem> labelled;",
            "std::vector<MetaBody*> list;",
            "std::sort(list.begin(), list.end(), [](MetaBody* a, MetaBody* b) { return a->id() < b->id(); });",
            "std::sort(list.begin(), list.end(), compareBodiesByName_ascending);",
            "std::vector<int> numbers; std::sort(numbers.begin(), numbers.end());",
            "QStringList names; names.sort(); std::sort(names.begin(), names.end());",
            "auto first = std::min_element(numbers.begin(), numbers.end());",
            "// std::set<MetaBody*> in a comment",
            "/* std::set<MetaBody*>",
            "   std::map<b2Body*, int> */",
            'const char* s = "std::set<MetaBody*>";',
            'const char* r = R"(std::sort(list.begin(), list.end()); "std::set<QObject*> x;)";',
            "typedef int Count; using Name = QString; std::set<Count> a; std::set<Name> b;",
        ])})
        self.assertEqual([], problems)

    def test_the_list_lets_its_declarations_through_and_no_other(self):
        files = {"src/serialization/c.cpp": "std::map<b2Body*, int> m_index;\nstd::map<b2Body*, int> m_other;\n"
                                            "std::map<b2Body*, int> m_index2;\n"}
        problems = self.run_check(files, [("src/serialization/c.cpp", "std::map<b2Body *, int> m_index", "searched")])
        self.assertEqual(["src/serialization/c.cpp:2", "src/serialization/c.cpp:3"], self.places(problems))

    def test_an_entry_is_the_whole_declaration_not_a_part_of_one(self):
        files = {"src/document/c.cpp": "std::map<b2Body*, int> m_index;\n"}
        for text in ("m_index", "std::map<b2Body*, int>", "std::map<b2Body*, int> m_ind", "map<b2Body*, int> m_index"):
            problems = self.run_check(files, [("src/document/c.cpp", text, "searched")])
            self.assertEqual(2, len(problems), text)
            self.assertTrue(problems[0].startswith("src/document/c.cpp:1:"), problems[0])
            self.assertIn("names no declaration any more", problems[1])

    def test_an_entry_names_one_declaration_of_two_alike(self):
        files = {"src/document/c.cpp": "int f(const std::set<Item*>& items);\nint g(const std::set<Item*>& items);\n"}
        entry = ("src/document/c.cpp", "std::set<Item*>& items", "searched")
        self.assertEqual(["src/document/c.cpp:2"], self.places(self.run_check(files, [entry])))
        self.assertEqual([], self.run_check(files, [entry, entry]))

    def test_an_entry_in_another_file_lets_nothing_through(self):
        files = {"src/a.cpp": "std::set<QObject*> seen;\n", "tests/a.cpp": "std::set<QObject*> seen;\n"}
        problems = self.run_check(files, [("src/a.cpp", "std::set<QObject*> seen", "searched")])
        self.assertEqual(["tests/a.cpp:1"], self.places(problems))

    def test_an_entry_naming_nothing_fails(self):
        problems = self.run_check({"src/items/d.h": "ItemSet<MetaBody> bodies;\n"},
                                  [("src/items/d.h", "std::set<MetaBody*> bodies", "searched only")])
        self.assertEqual(1, len(problems))
        self.assertIn("names no declaration any more", problems[0])


if __name__ == "__main__":
    unittest.main()
