#!/usr/bin/env python3
"""Holds the item order of the sources: nothing is listed in the order of addresses.

Usage: check_item_order.py ROOT

Reads the C++ files under ROOT's src/, tests/ and bench/. A set or map keyed
by pointers, wholly or in part (a pair or tuple holding one, a smart pointer,
an address kept as a number), lists its keys in the order the allocator
happened to give them, which differs from run to run; walked to write,
print, record or return, it makes a file or a script's result differ too. A
sort or a pick (minimum, maximum, merge, ...) over such values without an
order of its own, or with std::less on pointers, lets ties fall to the
addresses in the same way. So item containers are ordered by ItemOrder
(ItemSet in items/ItemOrder.h, or a map with ItemOrder as its order), or are
ones whose keys may be gone and which are therefore only searched (AddressSet
in items/AddressSet.h, which has no walk); everything else keyed or sorted by
address stands in the list below, which says why it is only searched. An
unordered container (std::unordered_*, QSet, QHash) keyed so is as bad: its
order is the hashes' order.

Prints one line per finding (file:line) and exits 1 when there is any, or
when an entry of the list names no declaration (a stale entry would let a new
one through). An entry names one declaration, all of it.
"""

import os
import re
import sys

# Declarations keyed or ordered by address that stay so: each is only
# searched, or walked for something no one sees. (file relative to ROOT, the
# declaration as written, spaces aside, why.) An entry names one declaration:
# the container's type and the name it declares, the sort or pick call, or the
# order by address.
SEARCHED_ONLY = [
    ("src/items/ItemOrder.h", "std::less<const MetaItem*>",
     "ItemOrder's tie, reached only by two items of one serial, which a wrapped counter alone makes"),
    ("src/items/ItemOrder.h", "std::less<T*>",
     "sortInItemOrder's tie, as ItemOrder's"),
    ("src/document/ItemRegistry.h", "std::map<T*, QString> m_names",
     "names by address, for look-ups by a pointer that may be gone; the walk by name sorts what it finds"),
    ("src/document/ItemRegistry.h", "std::map<T*, Live> m_ids",
     "IDs by address, for look-ups by a pointer that may be gone; walks go through m_inOrder"),
    ("src/document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaJoint>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("src/document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaImage>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("src/document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaSampler>> byBody",
     "a body's items, found by the body; a body's entry goes with it"),
    ("src/document/ItemStore.h", "std::map<MetaBody*, ItemSet<MetaFixture>> fixturesOfBody",
     "a body's fixtures, found by the body; a body's entry goes with it"),
    ("src/document/EditorDocument_delete.cpp", "std::map<MetaBody*, ItemSet<T>>& byBody",
     "the per-body maps above, searched by the body"),
    ("src/document/FixtureRebuildState.h", "std::unordered_map<b2Fixture*, MetaFixture*> pieceOwners",
     "the item of an engine piece, found by the piece"),
    ("src/geometry/PieceBatch.h", "std::unordered_map<const b2Body*, std::size_t> m_index",
     "a body's entry in a batch, found by the body; the entries are walked in the order the batch met them"),
    ("src/document/EditorDocument_joints.cpp", "std::map<b2Joint*, MetaJoint*> gearItems",
     "the item of a gear's engine joint, found by the joint"),
    ("src/document/stepBodies.cpp", "std::set<b2Body*> stepped",
     "whether a body was stepped, found by the body"),
    ("src/document/EditorDocument_clipboard.cpp", "std::map<MetaBody*, int> copyIndex",
     "a copied body's place in the clipboard, found by the body"),
    ("src/document/EditorDocument_clipboard.cpp", "std::set<b2Joint*> b2joints",
     "the engine joints of the copied bodies, put in item order as their items (ItemSet) before they are written"),
    ("src/serialization/EditorDocument_open.cpp", "std::map<b2Body*, MetaBody*> bodyItems",
     "the item of a raw world's body, found by the body"),
    ("src/serialization/SceneCodec.h", "std::map<b2Body*, int> m_indexOfBody",
     "a body's place in the engine's list, found by the body"),
    ("src/serialization/SceneCodec.h", "std::map<b2Joint*, int> m_indexOfJoint",
     "a joint's place in the engine's list, found by the joint"),
    ("src/serialization/SceneCodec.h", "std::map<b2Body*, std::string> m_bodyNames",
     "the codec's own name look-ups, for programs that load a file with it; kelp walks none"),
    ("src/serialization/SceneCodec.h", "std::map<b2Body*, std::string> m_bodyPaths",
     "as the names"),
    ("src/serialization/SceneCodec.h", "std::map<b2Fixture*, std::string> m_fixtureNames",
     "as the names"),
    ("src/serialization/SceneCodec.h", "std::map<b2Joint*, std::string> m_jointNames",
     "as the names"),
    ("src/serialization/SceneCodec.h", "std::set<b2Body*> m_bodiesWithCustomValues",
     "the codec's own custom value look-ups, for programs that load a file with it; kelp walks none"),
    ("src/serialization/SceneCodec.h", "std::set<b2Fixture*> m_fixturesWithCustomValues",
     "as the bodies'"),
    ("src/serialization/SceneCodec.h", "std::set<b2Joint*> m_jointsWithCustomValues",
     "as the bodies'"),
    ("src/serialization/exportSourceCode.cpp", "std::map<b2Body*, int> m_bodyIndex",
     "a body's place in the engine's list, found by the body"),
    ("src/serialization/exportSourceCode.cpp", "std::map<b2Joint*, int> m_jointIndex",
     "a joint's place in the engine's list, found by the joint"),
    ("src/serialization/SceneCodec.h", "std::map<SceneCodecObject*, int> m_indexOfObject",
     "an object's place in the written list, found by the object"),
    ("src/serialization/SceneCodec.h", "std::map<SceneCodecImage*, std::string> m_imageNames",
     "as the names; written in the order of m_imageSequence"),
    ("src/serialization/SceneCodec.h", "std::map<SceneCodecObject*, std::string> m_objectNames",
     "as the names; written in the order of m_objectSequence"),
    ("src/serialization/SceneCodec.h", "std::map<SceneCodecImage*, size_t> m_imageSequence",
     "an image's place in the naming order, found by the image"),
    ("src/serialization/SceneCodec.h", "std::map<SceneCodecObject*, size_t> m_objectSequence",
     "an object's place in the naming order, found by the object"),
    ("src/serialization/SceneCodec.h", "std::map<void*, SceneCodecCustomProperties*> m_customPropertiesByItem",
     "an item's custom values, found by the item; walked only to delete them"),
    ("src/serialization/SceneCodec.h", "std::set<SceneCodecImage*> m_imagesWithCustomValues",
     "as the bodies'"),
    ("src/serialization/SceneCodec.h", "std::set<SceneCodecObject*> m_objectsWithCustomValues",
     "as the bodies'"),
    ("src/serialization/SceneCodec.h", "std::set<b2World*> m_worldsWithCustomValues",
     "as the bodies'"),
    ("src/serialization/SceneCodecWorld.cpp", "std::map<Record*, std::string>& names",
     "the names above, put in the order of their naming by the sequence below"),
    ("src/serialization/SceneCodecWorld.cpp", "std::map<Record*, size_t>& sequence",
     "the naming order above, searched by the record"),
    ("src/serialization/SceneCodecNames.cpp", "std::map<Item*, std::string>& texts",
     "the codec's name look-ups above (textOf)"),
    ("src/serialization/SceneCodecNames.cpp", "std::map<Item*, std::string>& texts",
     "the codec's name look-ups above (firstWithText)"),
    ("src/serialization/SceneCodecNames.cpp", "std::map<Item*, std::string>& texts",
     "the codec's name look-ups above (allWithText)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::map<void*, SceneCodecCustomProperties*>& holders",
     "the codec's custom values above, searched by the item (storedValue)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::map<void*, SceneCodecCustomProperties*>& holders",
     "as storedValue's (findItems)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::map<void*, SceneCodecCustomProperties*>& holders",
     "as storedValue's (firstItem)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::map<void*, SceneCodecCustomProperties*>& holders",
     "as storedValue's (allItems)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::set<Item*>& items",
     "the codec's custom value look-ups above (findItems)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::set<Item*>& items",
     "the codec's custom value look-ups above (firstItem)"),
    ("src/serialization/SceneCodecCustomLookups.cpp", "std::set<Item*>& items",
     "the codec's custom value look-ups above (allItems)"),
    ("src/document/ItemRegistry.h", "std::set<std::pair<quint32, T*>> m_inOrder",
     "the live items in ItemOrder, by serial; the address settles only a wrapped counter's tie"),
    ("src/document/ItemRegistry.h", "std::set<std::pair<quint32, T*>>",
     "the walk's cursor into m_inOrder"),
    ("src/document/EditorDocument_names.cpp", "std::less<T*>",
     "names looked up for a list of items by a merge with the map by address; each goes back to its place"),
    ("src/document/EditorDocument_names.cpp", "std::less<T*>",
     "the merge's walk, as above"),
    ("src/document/ActionLogFile.cpp", "std::set<ActionLogFile*> logs",
     "the live logs, each writing its own file: the order of the files' writes shows nowhere"),
    ("src/items/MetaSampler.h", "std::set<MaxPointsSlider*> m_maxPointsSliders",
     "the sliders showing a sampler, each set to the same values: their order shows nowhere"),
    ("src/items/MetaSampler.cpp", "std::set<MaxPointsSlider*> sliders",
     "a copy of m_maxPointsSliders, as it"),
    ("src/mainwindow/EditorWorkspace.h", "QMap<EditorDocument*, QList<DocumentView*>> m_documentToViewMap",
     "a document's views, found by the document"),
    ("src/items/AddressSet.h", "std::unordered_set<const T*> m_items",
     "the search-only set itself: it has no walk"),
    ("src/views/PlayerView_world.cpp", "std::unordered_map<b2Body*, MetaBody*> items",
     "the item of a played body, found by the body"),
    ("src/geometry/PieceBatch.cpp", "std::unordered_set<Shape*> told",
     "the shapes told already, only searched; they are told in the order of the pieces left out"),
    ("src/serialization/SceneCodecBody.cpp", "std::unordered_map<const b2Fixture*, std::string> places",
     "where in the file a fixture just made is, found by the fixture; the fixtures are walked in file order"),
    ("src/views/itemLabels.h", "std::map<MetaItem*, movingLabelInfo*> m_labels",
     "a label by its item, which may be gone until the next placement; drawn in item order from a sorted list"),
    ("bench/editing.cpp", "std::set<b2Fixture*> found",
     "the pieces the engine's query reports, counted"),
    ("bench/hover_candidates.cpp", "std::unordered_map<b2Fixture*, MetaFixture*> owners",
     "the item of an engine piece, found by the piece"),
    ("tests/document/clipboard_bodies_test.cpp", "std::map<MetaBody*, Json::Value> values",
     "a body's copy, found by the body"),
    ("tests/items/texture_cache_test.cpp", "std::set<SmartTexture*>",
     "the textures handed out, counted"),
    ("tests/mainwindow/fixture_rebuild_test.cpp", "std::sort(blocks.begin(), blocks.end())",
     "the allocator primed by address on purpose, so that later items get lower addresses"),
    ("tests/mainwindow/fixture_rebuild_test.cpp", "QSet<QWidget*>",
     "the top-level windows before, compared whole with those after"),
    ("tests/mainwindow/fixture_rebuild_test.cpp", "QSet<QWidget*>",
     "the top-level windows after, as above"),
    ("tests/mainwindow/tst_scriptlibrary.cpp", "std::map<EditorDocument*, int> redraws",
     "a document's redraws, counted and found by the document"),
    ("tests/scripting/globalDeclarations_test.cpp", "std::map<const asIScriptFunction*, asUINT> position",
     "a function's place in the engine's list, found by the function"),
    ("tests/scripting/globalDeclarations_test.cpp", "std::map<const asIScriptFunction*, const char*> seen",
     "the declaration that found a function, found by the function"),
    ("tests/views/item_labels_test.cpp", "std::map<MetaItem*, b2Vec2> before",
     "a label's place before, found by its item"),
    ("tests/views/tst_item_labels.cpp", "std::map<MetaItem*, movingLabelInfo*>& labels",
     "the labels of views/itemLabels.h, searched by the item"),
    ("tests/views/tst_item_labels.cpp", "std::map<MetaItem*, int> widths",
     "a label's width before, found by its item"),
    ("tests/views/tst_texture.cpp", "std::map<EditorDocument*, QGLWidget*> canvases",
     "a document's canvas, found by the document"),
]

SCANNED = ("src", "tests", "bench")
SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tpp", ".c", ".cc", ".cpp", ".cxx")

# Containers and the place of their order among the template arguments (None
# where they take none: QMap's is its keys' operator<, and an unordered one's
# walk follows the hashes).
CONTAINERS = {
    "std::set": 1, "std::multiset": 1, "std::map": 2, "std::multimap": 2, "std::priority_queue": 2,
    "QMap": None, "QMultiMap": None,
    "std::unordered_set": None, "std::unordered_map": None, "std::unordered_multiset": None,
    "std::unordered_multimap": None, "QSet": None, "QHash": None, "QMultiHash": None,
}
CONTAINER = re.compile(r"(?<![\w:])(" + "|".join(re.escape(c) for c in CONTAINERS) + r")\s*<")
UNORDERED = {"std::unordered_set", "std::unordered_map", "std::unordered_multiset", "std::unordered_multimap",
             "QSet", "QHash", "QMultiHash"}
# Orders that do not follow addresses.
ITEM_ORDERS = {"ItemOrder"}

# Lists a sort or pick may run over: their element type is their first argument.
SEQUENCES = re.compile(r"(?<![\w:])(std::vector|std::deque|std::list|std::array|std::span|QList|QVector"
                       r"|QVarLengthArray)\s*<")
# Sorts and picks, with the number of arguments they take without an order.
ALGORITHMS = {
    "sort": 2, "stable_sort": 2, "partial_sort": 3, "nth_element": 3, "min_element": 2, "max_element": 2,
    "minmax_element": 2, "is_sorted": 2, "is_sorted_until": 2, "inplace_merge": 3, "merge": 5,
    "set_union": 5, "set_intersection": 5, "set_difference": 5, "set_symmetric_difference": 5,
    "includes": 4, "next_permutation": 2, "prev_permutation": 2, "make_heap": 2, "push_heap": 2,
    "pop_heap": 2, "sort_heap": 2,
}
ALGORITHM = re.compile(r"(?<![\w:])(?:std::(ranges::)?(" + "|".join(ALGORITHMS) + r")|q(Sort|StableSort))\s*\(")
# An order by address where it stands: std::less<X*> and its kin.
ADDRESS_ORDER = re.compile(r"(?<![\w:])std::(less|greater|less_equal|greater_equal)\s*<")

SMART_POINTERS = {"QPointer", "QSharedPointer", "QWeakPointer", "QScopedPointer", "std::shared_ptr",
                  "std::unique_ptr", "std::weak_ptr"}
TUPLES = {"std::pair", "std::tuple", "QPair"}
ADDRESS_NUMBERS = {"quintptr", "uintptr_t", "std::uintptr_t", "intptr_t", "std::intptr_t"}

ALIAS_USING = re.compile(r"(?<![\w:])using\s+(\w+)\s*=\s*([^;{}]+);")
ALIAS_TYPEDEF = re.compile(r"(?<![\w:])typedef\s+([^;{}()]+?)\s*\b(\w+)\s*;")
# A quote inside a number (1'000'000) opens no character.
DIGIT_SEPARATOR = re.compile(r"(?:.*\W)?\d[\w']*'\w$", re.S)
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')


def code_only(text):
    """The text without comments and string literals, its lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        word_goes_on = i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")
        raw = RAW_STRING.match(text, i) if c in "uULR" and not word_goes_on else None
        if raw:
            end = text.find(")" + raw.group(1) + '"', raw.end())
            j = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not DIGIT_SEPARATOR.match(text, max(0, i - 32), i + 2)):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def bracketed(text, start, opening, closing, stops):
    """(top-level arguments, index past the close) of the list opening at text[start], or None."""
    depth, args, current = 0, [], []
    for i in range(start, len(text)):
        c = text[i]
        if c in opening:
            depth += 1
            if depth == 1:
                continue
        elif c in closing:
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args, i + 1
        elif c in stops:
            return None
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
            continue
        current.append(c)
    return None


def template_arguments(text, start):
    """The top-level arguments of the template list opening at text[start] ('<'), and where it ends."""
    return bracketed(text, start, "<", ">", ";{}()")


def call_arguments(text, start):
    """The top-level arguments of the call opening at text[start] ('('), and where it ends."""
    found = bracketed(text, start, "([{<", ")]}>", ";")
    if found is None:
        # A comparison's '<' or '>' in an argument unbalances the angles: count round brackets only.
        found = bracketed(text, start, "([{", ")]}", ";")
    return found


def canonical(text):
    """The text with its spaces kept only between two words, for comparing declarations."""
    text = " ".join(text.split())
    return re.sub(r" (?=\W)|(?<=\W) ", "", text)


def strip_qualifiers(type_text):
    type_text = " ".join(type_text.split())
    while True:
        stripped = re.sub(r"^(const|volatile|typename|struct|class)\s+", "", type_text)
        stripped = re.sub(r"\s*(&&?|\bconst|\bvolatile)$", "", stripped)
        if stripped == type_text:
            return type_text
        type_text = stripped


def is_address(type_text, aliases):
    """Whether values of the type order (and hash) by an address, wholly or in part."""
    t = strip_qualifiers(type_text)
    if t.endswith("*"):
        return True
    if t in ADDRESS_NUMBERS:
        return True
    name = t.split("<", 1)[0].strip()
    if name in aliases:
        return True
    if "<" in t:
        found = template_arguments(t, t.index("<"))
        args = found[0] if found else []
        if name in SMART_POINTERS:
            return True
        if name in TUPLES:
            return any(is_address(arg, aliases) for arg in args)
    return False


def declarator_after(code, end):
    """The '&', '*' and name that follow a type ending at code[end], as written, spaces aside."""
    match = re.match(r"\s*((?:[&*]|\bconst\b|\s)*)\s*([A-Za-z_]\w*)?", code[end:])
    marks = re.sub(r"\bconst\b|\s", "", match.group(1))
    return marks + ((" " + match.group(2)) if match.group(2) else "")


def source_files(root):
    for top in SCANNED:
        for directory, subdirectories, files in os.walk(os.path.join(root, top)):
            subdirectories.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def address_aliases(codes):
    """The names that typedef or using give to a type ordered by address, across all files."""
    declared = []
    for code in codes:
        declared += [(m.group(1), m.group(2)) for m in ALIAS_USING.finditer(code)]
        declared += [(m.group(2), m.group(1)) for m in ALIAS_TYPEDEF.finditer(code)]
    aliases = set()
    while True:
        more = {name for name, type_text in declared if name not in aliases and is_address(type_text, aliases)}
        if not more:
            return aliases
        aliases |= more


def element_types(code, aliases):
    """The element type of each list declared in the code, by the name it is declared as."""
    types = {}
    for match in SEQUENCES.finditer(code):
        found = template_arguments(code, match.end() - 1)
        if not found or not found[0]:
            continue
        name = re.match(r"\s*[&*]*\s*([A-Za-z_]\w*)", code[found[1]:])
        if name:
            types.setdefault(name.group(1), []).append(found[0][0])
    return types


def range_name(argument):
    """The list a sort's first argument walks: X of X.begin(), std::begin(X), X->begin(), or X itself."""
    argument = " ".join(argument.split())
    match = re.match(r"^(?:std::)?c?r?begin\(\s*(?:\*\s*)?([\w.>\-]+?)\s*\)", argument) or \
        re.match(r"^\(?\s*\*?\s*([\w.>\-]+?)\s*\)?\s*(?:\.|->)c?r?begin\(\)", argument) or \
        re.match(r"^([\w.>\-]+)$", argument)
    if not match:
        return None
    return re.split(r"\.+|->", match.group(1))[-1]


def line_of(code, at):
    return code.count("\n", 0, at) + 1


def file_findings(rel, code, aliases, lists):
    """(file, line, declaration, what) of each container, sort, pick and order by address in one file."""
    found = []
    for match in CONTAINER.finditer(code):
        kind = match.group(1)
        parsed = template_arguments(code, match.end() - 1)
        if not parsed or not parsed[0] or not is_address(parsed[0][0], aliases):
            continue
        args, end = parsed
        at = CONTAINERS[kind]
        if at is not None and len(args) > at and args[at].split("::")[-1] in ITEM_ORDERS:
            continue
        decl = code[match.start():end] + declarator_after(code, end)
        what = ("an unordered" if kind in UNORDERED else "a") + " container keyed by addresses"
        found.append((rel, line_of(code, match.start()), decl, what))
    # An arrow's '>' is no angle: "->" reads as "..", which is as long.
    arrows = code.replace("->", "..")
    for match in ALGORITHM.finditer(code):
        parsed = call_arguments(arrows, match.end() - 1)
        if not parsed or not parsed[0] or not parsed[0][0]:
            continue
        args, end = parsed
        # Where the order stands: after the range, or after the iterators.
        plain = 1 if match.group(1) else 2 if match.group(3) else ALGORITHMS[match.group(2)]
        order = args[plain] if len(args) > plain else None
        if order is not None and not re.match(r"^std::(less|greater|less_equal|greater_equal)\s*<\s*>", order):
            continue
        listed = range_name(args[0])
        types = lists(listed) if listed else []
        if not any(is_address(t, aliases) for t in types):
            continue
        decl = code[match.start():end]
        found.append((rel, line_of(code, match.start()), decl, "a sort or pick whose ties fall to addresses"))
    for match in ADDRESS_ORDER.finditer(code):
        parsed = template_arguments(code, match.end() - 1)
        if not parsed or not parsed[0] or not parsed[0][0] or not is_address(parsed[0][0], aliases):
            continue
        decl = code[match.start():parsed[1]]
        found.append((rel, line_of(code, match.start()), decl, "an order by address"))
    return found


def findings(root):
    """(file relative to root, line, declaration, what) of everything keyed, sorted or ordered by address."""
    codes = {}
    for rel, path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            codes[rel] = code_only(f.read())
    aliases = address_aliases(codes.values())
    # A list's type is looked for in its own file, then in the files of the
    # same stem (a member declared in the header), then, for a member, anywhere.
    by_file = {rel: element_types(code, aliases) for rel, code in codes.items()}
    members = {}
    for types in by_file.values():
        for name, listed in types.items():
            if name.startswith("m_"):
                members.setdefault(name, []).extend(listed)
    by_stem = {}
    for rel, types in by_file.items():
        stem = by_stem.setdefault(os.path.splitext(rel)[0], {})
        for name, listed in types.items():
            stem.setdefault(name, []).extend(listed)

    found = []
    for rel, code in codes.items():
        own, stem = by_file[rel], by_stem[os.path.splitext(rel)[0]]

        def lists(name):
            return own.get(name) or stem.get(name) or members.get(name, [])
        found += file_findings(rel, code, aliases, lists)
    return sorted(found)


def check(root, allowed):
    """The problems found: each finding no entry of the list names, and each entry naming none.

    An entry names one declaration, the whole of it: two alike in a file need
    two entries, each with its reason."""
    problems = []
    unused = list(range(len(allowed)))
    for rel, number, decl, what in findings(root):
        entry = next((i for i in unused if allowed[i][0] == rel and canonical(allowed[i][1]) == canonical(decl)), None)
        if entry is not None:
            unused.remove(entry)
            continue
        problems.append("%s:%d: %s: %s\n"
                        "    walk items in item order: ItemSet or an ItemOrder map (items/ItemOrder.h); a container "
                        "only searched: AddressSet (items/AddressSet.h); sort by a key of the values, ties by the "
                        "order they were made in"
                        % (rel, number, what, " ".join(decl.split())))
    for i in unused:
        rel, text, _ = allowed[i]
        problems.append("%s: the list's entry \"%s\" names no declaration any more; take it out" % (rel, text))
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
