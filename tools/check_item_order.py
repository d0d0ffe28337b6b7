#!/usr/bin/env python3
"""Holds the item order of src/: no container keyed by an item's address is walked.

Usage: check_item_order.py SRC_DIR

A set or map keyed by pointers to items (MetaItem and its kinds, or the
engine's bodies, fixtures and joints that stand for them) lists its keys in
the order the allocator happened to give them, which differs from run to run;
walked to write, print, record or return, it makes a file or a script's
result differ too. So every such container is ordered by ItemOrder (ItemSet in
items/ItemOrder.h, or a map with ItemOrder as its order), or is one whose keys
may be gone and which is therefore only searched (AddressSet in
items/AddressSet.h, which has no walk), or stands in the list below, which
says why each is only searched. An unordered container (std::unordered_*,
QSet, QHash) keyed so is as bad: its order is the hashes' order.

Prints one line per container found (file:line) and exits 1 when there is any,
or when an entry of the list no longer names a container (a stale entry would
let a new one through).
"""

import os
import re
import sys

# Containers keyed by an item's or the engine's address that stay so: each is
# only searched, or walked for something no one sees. (file relative to src/,
# a text its declaration line holds, why.)
SEARCHED_ONLY = [
    ("document/ItemRegistry.h", "std::map<T*, QString> m_names",
     "names by address, for look-ups by a pointer that may be gone; the walk by name sorts what it finds"),
    ("document/ItemRegistry.h", "std::map<T*, Live> m_ids",
     "IDs by address, for look-ups by a pointer that may be gone; walks go through m_inOrder"),
    ("document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaJoint>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaImage>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaSampler>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaFixture>> fixturesOfBody",
     "a body's fixtures, found by the body; a body's entry goes with it"),
    ("document/EditorDocument_delete.cpp", "std::map<MetaBody*, ItemSet<T>>& byBody",
     "the per-body maps above, searched by the body"),
    ("document/FixtureRebuildState.h", "std::unordered_map<b2Fixture*, MetaFixture*> pieceOwners",
     "the item of an engine piece, found by the piece"),
    ("document/EditorDocument_joints.cpp", "std::map<b2Joint*, MetaJoint*> gearItems",
     "the item of a gear's engine joint, found by the joint"),
    ("document/stepBodies.cpp", "std::set<b2Body*> stepped",
     "whether a body was stepped, found by the body"),
    ("document/EditorDocument_clipboard.cpp", "std::map<MetaBody*, int> copyIndex",
     "a copied body's place in the clipboard, found by the body"),
    ("document/EditorDocument_clipboard.cpp", "std::set<b2Joint*> b2joints",
     "the engine joints of the copied bodies, put in item order as their items (ItemSet) before they are written"),
    ("serialization/EditorDocument_open.cpp", "std::map<b2Body*, MetaBody*> bodyItems",
     "the item of a raw world's body, found by the body"),
    ("serialization/SceneCodec.h", "std::map<b2Body*, int> m_indexOfBody",
     "a body's place in the engine's list, found by the body"),
    ("serialization/SceneCodec.h", "std::map<b2Joint*, int> m_indexOfJoint",
     "a joint's place in the engine's list, found by the joint"),
    ("serialization/SceneCodec.h", "std::map<b2Body*, std::string> m_bodyNames",
     "the codec's own name look-ups, for programs that load a file with it; kelp walks none"),
    ("serialization/SceneCodec.h", "std::map<b2Body*, std::string> m_bodyPaths",
     "as the names"),
    ("serialization/SceneCodec.h", "std::map<b2Fixture*, std::string> m_fixtureNames",
     "as the names"),
    ("serialization/SceneCodec.h", "std::map<b2Joint*, std::string> m_jointNames",
     "as the names"),
    ("serialization/SceneCodec.h", "std::set<b2Body*> m_bodiesWithCustomValues",
     "the codec's own custom value look-ups, for programs that load a file with it; kelp walks none"),
    ("serialization/SceneCodec.h", "std::set<b2Fixture*> m_fixturesWithCustomValues",
     "as the bodies'"),
    ("serialization/SceneCodec.h", "std::set<b2Joint*> m_jointsWithCustomValues",
     "as the bodies'"),
    ("serialization/exportSourceCode.cpp", "std::map<b2Body*, int> m_bodyIndex",
     "a body's place in the engine's list, found by the body"),
    ("serialization/exportSourceCode.cpp", "std::map<b2Joint*, int> m_jointIndex",
     "a joint's place in the engine's list, found by the joint"),
    ("serialization/SceneCodecNames.cpp", "const std::map<Item*, std::string>& texts",
     "the codec's name look-ups above"),
    ("serialization/SceneCodecCustomLookups.cpp", "const std::set<Item*>& items",
     "the codec's custom value look-ups above"),
    ("items/AddressSet.h", "std::unordered_set<const T*> m_items",
     "the search-only set itself: it has no walk"),
    ("views/PlayerView_world.cpp", "std::unordered_map<b2Body*, MetaBody*> items",
     "the item of a played body, found by the body"),
    ("views/itemLabels.h", "std::map<MetaItem*, movingLabelInfo*> m_labels",
     "a label by its item, which may be gone until the next placement; drawn in item order from a sorted list"),
]

CONTAINER = re.compile(
    r"\b(std::(?:set|multiset|map|multimap|unordered_set|unordered_map|unordered_multiset|unordered_multimap)"
    r"|QSet|QMap|QMultiMap|QHash|QMultiHash)\s*<")
# A key that is an item's or the engine's address. T and Item are the names
# templates give an item kind, and a macro's parameter (in capitals) may be one.
ITEM_KEY = re.compile(r"^(const\s+)?(Meta(Item|Body|Fixture|Joint|Image|Sampler|Object)|b2(Body|Fixture|Joint)"
                      r"|T|Item|[A-Z][A-Z0-9_]+)\s*(const\s*)?\*$")
PAIR_KEY = re.compile(r"^std::pair\s*<")
ORDERED = {"std::set": 1, "std::multiset": 1, "std::map": 2, "std::multimap": 2}


def code_only(text):
    """The text without comments and string literals, its lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def template_arguments(text, start):
    """The top-level arguments of the template list opening at text[start] ('<'), or None."""
    depth, args, current = 0, [], []
    for i in range(start, len(text)):
        c = text[i]
        if c == "<":
            depth += 1
            if depth == 1:
                continue
        elif c == ">":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
        elif c in ";{}":
            return None
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
            continue
        current.append(c)
    return None


def keyed_by_address(kind, args):
    key = " ".join(args[0].split())
    if PAIR_KEY.match(key):
        inner = template_arguments(key, key.index("<"))
        # A pair whose first part is a number (a serial) orders by it first.
        if inner and not ITEM_KEY.match(inner[0]):
            return False
        key = inner[0] if inner else key
    if not ITEM_KEY.match(key):
        return False
    at = ORDERED.get(kind)
    if at is not None and len(args) > at and args[at].split("::")[-1] == "ItemOrder":
        return False
    return True


def findings(src):
    """(path relative to src, line number, line text) of each container keyed by address."""
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            code = code_only(text)
            lines = text.split("\n")
            for match in CONTAINER.finditer(code):
                args = template_arguments(code, match.end() - 1)
                if not args or not keyed_by_address(match.group(1), args):
                    continue
                number = code.count("\n", 0, match.start()) + 1
                found.append((rel, number, lines[number - 1].strip()))
    return sorted(found)


def check(src, allowed):
    problems = []
    used = set()
    for rel, number, line in findings(src):
        entry = next((i for i, (f, text, _) in enumerate(allowed) if f == rel and text in line), None)
        if entry is None:
            problems.append("%s:%d: a container keyed by item addresses: %s\n"
                            "    walk items in item order: ItemSet or an ItemOrder map (items/ItemOrder.h); "
                            "a container only searched, that may hold gone items: AddressSet (items/AddressSet.h)"
                            % (rel, number, line))
        else:
            used.add(entry)
    for i, (rel, text, _) in enumerate(allowed):
        if i not in used:
            problems.append("%s: the list's entry \"%s\" names no container any more; take it out" % (rel, text))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    problems = check(argv[1], SEARCHED_ONLY)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
