#!/usr/bin/env python3
"""Holds the layers of src/: a file includes only its own layer and those below.

Usage: check_layers.py SRC_DIR [--qt-include DIR]

Prints one line per include that reaches up (file:line) and exits 1 when there
is any. With --qt-include (Qt's include folder, holding QtWidgets/ and
QtOpenGL/), the model layers are also held to using no widget class: the
undo framework (QUndoStack, QUndoCommand) is the only part of QtWidgets they
may name, because undo steps are the model's own.
"""

import os
import re
import sys

# Lowest first; each folder of src/ is in one layer.
LAYERS = [
    ("services", ["app"]),
    ("geometry", ["geometry"]),
    ("items", ["items"]),
    ("document", ["document"]),
    ("serialization", ["serialization"]),
    ("scripting", ["scripting"]),
    ("views", ["views", "forms"]),
    ("tools", ["tools"]),
    ("inspector", ["inspector"]),
    ("dialogs", ["dialogs"]),
    ("scripttools", ["scripttools"]),
    ("mainwindow", ["mainwindow"]),
    ("startup", ["startup"]),
]

# Layers below this one are the model: no widgets.
FIRST_WIDGET_LAYER = "scripting"
MODEL_WIDGET_CLASSES = {"QUndoStack", "QUndoCommand"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TOKEN = re.compile(r"\bQ[A-Z]\w*\b")


def layer_rank(path):
    """The rank of a path relative to src/ ("items/MetaBody.h"), or None."""
    folder, sep, _ = path.partition("/")
    if not sep:
        return None
    for rank, (_, folders) in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def included_rank(target, includer):
    """The rank of an included path; generated forms ("ui_X.h") count as views."""
    if "/" not in target:
        if target.startswith("ui_"):
            return layer_rank("forms/" + target)
        return layer_rank(os.path.join(os.path.dirname(includer), target))
    return layer_rank(target)


def widget_classes(qt_include):
    names = set()
    for module in ("QtWidgets", "QtOpenGL"):
        folder = os.path.join(qt_include, module)
        if os.path.isdir(folder):
            names.update(n for n in os.listdir(folder) if re.match(r"^Q[A-Z]\w+$", n))
    names.update(("QtWidgets", "QtOpenGL"))
    return names - MODEL_WIDGET_CLASSES


def code_only(line):
    """The line without its // comment and string literals, for the token check."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def check(src, widgets):
    problems = []
    widget_rank = [name for name, _ in LAYERS].index(FIRST_WIDGET_LAYER)
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            path = os.path.relpath(full, src).replace(os.sep, "/")
            rank = layer_rank(path)
            if rank is None:
                problems.append("%s:1: the file is in no layer of the table" % path)
                continue
            in_block_comment = False
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match:
                        quote, target = match.groups()
                        if quote == '"':
                            target_rank = included_rank(target, path)
                            if target_rank is None:
                                problems.append('%s:%d: "%s" is in no layer of the table' % (path, number, target))
                            elif target_rank > rank:
                                problems.append('%s:%d: "%s" reaches up from %s to %s' % (
                                    path, number, target, LAYERS[rank][0], LAYERS[target_rank][0]))
                        elif widgets and rank < widget_rank:
                            header = target.split("/")[-1]
                            module = target.split("/")[0]
                            if header in widgets or module in ("QtWidgets", "QtOpenGL"):
                                problems.append("%s:%d: <%s> is a widget header in the model layer %s" % (
                                    path, number, target, LAYERS[rank][0]))
                        continue
                    if not widgets or rank >= widget_rank:
                        continue
                    # Block comments are skipped so that prose may name widgets.
                    text = line
                    if in_block_comment:
                        if "*/" not in text:
                            continue
                        text = text.split("*/", 1)[1]
                        in_block_comment = False
                    if "/*" in text and "*/" not in text.split("/*", 1)[1]:
                        in_block_comment = True
                        text = text.split("/*", 1)[0]
                    for token in TOKEN.findall(code_only(text)):
                        if token in widgets:
                            problems.append("%s:%d: widget class %s used in the model layer %s" % (
                                path, number, token, LAYERS[rank][0]))
    return problems


def main(argv):
    args = list(argv[1:])
    qt_include = None
    if "--qt-include" in args:
        i = args.index("--qt-include")
        qt_include = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    widgets = widget_classes(qt_include) if qt_include else set()
    if qt_include and not widgets:
        print("No QtWidgets headers found under %s" % qt_include, file=sys.stderr)
        return 2
    problems = check(args[0], widgets)
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) break the layers; see the table in %s" % (len(problems), __file__))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
