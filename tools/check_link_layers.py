#!/usr/bin/env python3
"""Holds the layers of src/ at link time: an object file calls only functions
defined in its own layer and those below.

Usage: check_link_layers.py BUILD_DIR [LIBRARY...] [--nm NM]

Reads the object files of the libraries in BUILD_DIR
(CMakeFiles/<library>.dir/src/<folder>/...; an archive's members lose their
folder, so the objects are read where the compiler left them): the libraries
named, or all of them. A symbol's
layer is that of the object holding its strong definition (nm types T, D, B,
R); weak copies of inline and template code belong to no layer. Prints one
line per object and symbol that reaches up and exits 1 when there is any that
ALLOWED does not name.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import LAYERS, layer_rank  # noqa: E402

STRONG = set("TDBR")

# Upward calls the design wants: members of a lower class whose bodies need a
# higher layer and so live in a file of that layer. Each entry: the start of
# the demangled name, the layer that calls, the layer that defines, and why.
# Anything else a lower layer needs of a higher one goes through a hook the
# lower layer owns and the higher one fills in (ScriptReplay.h, ObjectManager.h).
ALLOWED = [
    # The document owns its script engine, the scene script's filter
    # functions and the accessors of its custom properties; the script host
    # builds them. Not a hook: building the first engine is what installs the
    # core's hooks (scripting/coreHosts.h), so a hook for it would need every
    # program to install the host before its first document, and a
    # self-registering object in a static library is dropped when nothing
    # names it.
    ("EditorDocument::createScriptEngine()", "document", "scripting", "the host builds the document's engine"),
    ("EditorDocument::createScriptEngine()", "serialization", "scripting", "opening a scene builds its engine"),
    ("EditorDocument::dropScriptEngine()", "document", "scripting", "the host frees the document's engine"),
    ("EditorDocument::dropScriptEngine()", "serialization", "scripting", "reopening a scene frees its engine"),
    ("EditorDocument::loadDataPullingScriptFunctions()", "document", "scripting", "the host reads the scene script"),
    ("EditorDocument::loadDataPullingScriptFunctions()", "serialization", "scripting",
     "opening a scene reads its script"),
    ("EditorDocument::FilterScriptsDeleter::", "document", "scripting", "the filter scripts are the host's type"),
    ("EditorDocument::registerCustomPropertyAccessorsInScriptEngine()", "serialization", "scripting",
     "read definitions become script accessors"),
    ("EditorDocument::customPropertyNameConflict(", "document", "scripting",
     "a definition's name must not clash with the script API, which only the host knows"),
    ("EditorDocument::setScriptText(", "serialization", "scripting", "a read scene script rebuilds the engine"),
    # The editor view's members whose bodies live with what the view hosts.
    # A view owns its own item list and property models, built and freed with
    # it and reset around a wholesale change; their classes are the main
    # window's and the inspector's. Not a hook: the panels read each model by
    # its own type from the view, and views are made without a window (the
    # views' tests); a hook would need a factory installed before the first
    # view and a cast at every panel.
    ("EditorView::createItemListModels()", "views", "mainwindow", "a view builds its own item list models"),
    ("EditorView::deleteItemListModels()", "views", "mainwindow", "a view frees its own item list models"),
    ("EditorView::createSceneTableModels()", "views", "mainwindow", "a view builds its own scene definition tables"),
    ("EditorView::deleteSceneTableModels()", "views", "mainwindow", "a view frees its own scene definition tables"),
    ("EditorView::beginModelsReset()", "views", "mainwindow", "a wholesale change resets the view's lists"),
    ("EditorView::endModelsReset()", "views", "mainwindow", "a wholesale change resets the view's lists"),
    ("EditorView::createItemPropertiesModel()", "views", "inspector", "a view builds its own property model"),
    ("EditorView::deleteItemPropertiesModel()", "views", "inspector", "a view frees its own property model"),
    ("EditorView::generateItemPropertyTree()", "views", "inspector", "a new document refills the view's properties"),
    # Each frame draws the running tool's handles, Enter and Escape end its
    # edit, and the status line and the gestures read its snapped amount:
    # all of them the tool's own. Not a hook: the tools are the view's own
    # members, split into files by tool, working on the view's state; a hook
    # would be a table of tools by control state for five calls.
    ("EditorView::renderToolOverlay(", "views", "tools", "the running tool draws its handles"),
    ("EditorView::accept(bool)", "views", "tools", "the running tool commits or drops its edit"),
    ("EditorView::getTranslatedDelta()", "views", "tools", "the move tool's snapped amount"),
    ("EditorView::getRotatedAngle()", "views", "tools", "the rotate tool's snapped amount"),
    ("EditorView::getScaledFactor()", "views", "tools", "the scale tool's snapped amount"),
]


def source_root(build_dir):
    """The source tree the build was configured from; None when the build
    folder does not say (a tree of objects made by hand)."""
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def object_files(build_dir, libraries):
    """(path relative to src/, object path) of every object of the libraries.
    An object whose source file is gone (deleted or moved since it was
    compiled) is no longer part of the build and is left out."""
    found = []
    top = os.path.join(build_dir, "CMakeFiles")
    if not os.path.isdir(top):
        return found
    root = source_root(build_dir)
    for target in sorted(os.listdir(top)):
        src = os.path.join(top, target, "src")
        if not target.endswith(".dir") or not os.path.isdir(src):
            continue
        if libraries and target[:-len(".dir")] not in libraries:
            continue
        for folder, _, files in os.walk(src):
            for name in sorted(files):
                if name.endswith(".o"):
                    full = os.path.join(folder, name)
                    source = os.path.relpath(full, src)[:-len(".o")].replace(os.sep, "/")
                    if root and not os.path.isfile(os.path.join(root, "src", source)):
                        continue
                    found.append((source, full))
    return found


def symbols(nm, paths):
    """{path: (strong definitions, undefined references)} of objects, demangled."""
    table = {}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        out = subprocess.run([nm, "-C", "--print-file-name"] + batch,
                             capture_output=True, text=True, check=True).stdout
        for path in batch:
            table[path] = (set(), set())
        for line in out.splitlines():
            # "path.o:address type name", blanks for the address of an undefined one.
            path, sep, rest = line.partition(".o:")
            path += ".o"
            if not sep or path not in table:
                continue
            defined, undefined = table[path]
            fields = rest.split(None, 2) if rest[:1] != " " else rest.split(None, 1)
            if rest[:1] == " ":
                if len(fields) == 2 and fields[0] == "U":
                    undefined.add(fields[1])
            elif len(fields) == 3 and fields[1] in STRONG:
                defined.add(fields[2])
    return table


def allowed(symbol, caller, callee):
    return any(symbol.startswith(prefix) and caller == low and callee == high
               for prefix, low, high, _ in ALLOWED)


def check(build_dir, libraries, nm):
    objects = []
    owner = {}
    files = [(source, path, layer_rank(source)) for source, path in object_files(build_dir, libraries)]
    files = [f for f in files if f[2] is not None]
    table = symbols(nm, [path for _, path, _ in files])
    for source, path, rank in files:
        defined, undefined = table[path]
        objects.append((source, rank, undefined))
        for symbol in defined:
            owner[symbol] = (rank, source)
    problems, permitted = [], 0
    for source, rank, undefined in objects:
        for symbol in sorted(undefined):
            target = owner.get(symbol)
            if target is None or target[0] <= rank:
                continue
            if allowed(symbol, LAYERS[rank][0], LAYERS[target[0]][0]):
                permitted += 1
                continue
            problems.append("%s: calls %s (%s) from %s up to %s" % (
                source, symbol, target[1], LAYERS[rank][0], LAYERS[target[0]][0]))
    return objects, problems, permitted


def main(argv):
    args = list(argv[1:])
    nm = "nm"
    if "--nm" in args:
        i = args.index("--nm")
        nm = args[i + 1]
        del args[i:i + 2]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    objects, problems, permitted = check(args[0], set(args[1:]), nm)
    if not objects:
        print("No library objects under %s; build first" % args[0], file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    print("%d object file(s); %d allowed upward call(s)" % (len(objects), permitted))
    if problems:
        print("%d call(s) break the layers; see ALLOWED in %s" % (len(problems), __file__))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
