#!/usr/bin/env python3
"""Checks the project's documents against the tree they describe.

    scripts/check-docs.py [repository root]
    scripts/check-docs.py --uses [repository root]   prints each area's uses cell

Fails, naming the document and line, when README.md or a document under
docs/:
  - links to a file or folder that does not exist, or to a heading the
    target document does not have ([text](docs/x.md#heading));
  - names a path of the tree that does not exist (scripts/..., src/...,
    tests/..., bench/..., docs/..., assets/..., cmake/..., tools/...,
    .ci/...), an area (`core/<area>`, `ui/<area>`, or a file below one)
    that src/ does not hold, or a source or script file (`x.cpp`, `x.h`,
    `x.sh`, `x.py`, ...) that no folder of the tree holds;
  - gives the area table of docs/architecture.md a row that differs from
    the vaxel_area(... USES ...) lines of src/core/CMakeLists.txt and
    src/ui/CMakeLists.txt, or misses an area, or lists one CMake does not
    declare. The expected "uses" cell is printed, ready to paste.

A name with a placeholder in it (`<area>`, `*`, `$VAR`) is not checked.
CTest runs it as docs_references; it reads only text files, so it takes
a moment.
"""

import os
import re
import sys

PATH_ROOTS = ("scripts", "src", "tests", "bench", "docs", "assets", "cmake", "tools", ".ci")
SOURCE_SUFFIXES = (".cpp", ".h", ".sh", ".py", ".in", ".supp", ".qrc", ".rules", ".cmake")
PLACEHOLDER = re.compile(r"[<>*{}$…]")
LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)")
PATH = re.compile(r"(?<![\w./\-])((?:" + "|".join(re.escape(r) for r in PATH_ROOTS) + r")/[\w./\-]*)")
CODE = re.compile(r"`([^`\n]+)`")
AREA_ROW = re.compile(r"^\|\s*`((?:core|ui)/\w+)`\s*\|(.*)\|\s*(.*?)\s*\|\s*$")


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def headings(path):
    anchors = set()
    in_fence = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_fence = not in_fence
            elif not in_fence and line.startswith("#"):
                anchors.add(slug(line.lstrip("#")))
    return anchors


def documents(root):
    found = [os.path.join(root, "README.md")]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        for name in sorted(os.listdir(docs)):
            if name.endswith(".md"):
                found.append(os.path.join(docs, name))
    return [d for d in found if os.path.isfile(d)]


def tree_file_names(root):
    names = set()
    for top in PATH_ROOTS + ("",):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        if top == "":
            names.update(n for n in os.listdir(root) if os.path.isfile(os.path.join(root, n)))
            continue
        for _, _, files in os.walk(base):
            names.update(files)
    return names


def declared_areas(root):
    """{"core/data": {"core/common"}, ...} from the vaxel_area(...) calls."""
    areas = {}
    for layer in ("core", "ui"):
        with open(os.path.join(root, "src", layer, "CMakeLists.txt"), encoding="utf-8") as f:
            text = "\n".join(line.split("#", 1)[0] for line in f)
        for call in re.finditer(r"\bvaxel_area\(([^)]*)\)", text):
            words = call.group(1).split()
            if len(words) < 2:
                continue
            uses, keyword = set(), None
            for word in words[2:]:
                if word in ("USES", "LIBS", "PRIVATE_LIBS"):
                    keyword = word
                elif keyword == "USES":
                    uses.add(word.replace("_", "/", 1))
            areas[words[0] + "/" + words[1]] = uses
    return areas


def uses_cell(area, uses):
    """The table's form: "common, data" for a core area, "core/common, data;
    widgets, shell" for an ui one, "—" for none."""
    order = lambda layer: sorted(u.split("/", 1)[1] for u in uses if u.startswith(layer + "/"))
    core, ui = order("core"), order("ui")
    parts = []
    if core:
        prefix = "" if area.startswith("core/") else "core/"
        parts.append(prefix + ", ".join(core))
    if ui:
        parts.append(", ".join(ui))
    return "; ".join(parts) if parts else "—"


def parse_uses(area, cell):
    cell = cell.strip()
    if cell in ("—", "-", ""):
        return set()
    layer = area.split("/", 1)[0]
    groups = [g.strip() for g in cell.split(";")]
    if layer == "core" and len(groups) > 1:
        return None
    uses = set()
    for index, group in enumerate(groups):
        in_layer = "core" if index == 0 else "ui"
        for item in (i.strip() for i in group.split(",")):
            if not item:
                continue
            if item.startswith("core/"):
                item = item[len("core/"):]
            if "/" in item:
                return None
            uses.add(in_layer + "/" + item)
    return uses


def check_area_table(root, problems):
    doc = os.path.join(root, "docs", "architecture.md")
    if not os.path.isfile(doc):
        problems.append("docs/architecture.md: missing (it holds the area table)")
        return
    declared = declared_areas(root)
    seen = {}
    with open(doc, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            match = AREA_ROW.match(line)
            if not match:
                continue
            area, cell = match.group(1), match.group(3)
            where = "docs/architecture.md:%d" % number
            if area in seen:
                problems.append("%s: %s has a second row (the first is on line %d)" % (where, area, seen[area]))
                continue
            seen[area] = number
            if area not in declared:
                problems.append("%s: %s is not declared by any vaxel_area line" % (where, area))
                continue
            listed = parse_uses(area, cell)
            if listed != declared[area]:
                problems.append("%s: %s uses differ from CMake; the cell should read: %s"
                                % (where, area, uses_cell(area, declared[area])))
    for area in sorted(set(declared) - set(seen)):
        problems.append("docs/architecture.md: the area table has no row for %s; its uses cell: %s"
                        % (area, uses_cell(area, declared[area])))


def check_references(root, problems):
    names = tree_file_names(root)
    for doc in documents(root):
        rel = os.path.relpath(doc, root)
        folder = os.path.dirname(doc)
        in_fence = False
        with open(doc, encoding="utf-8") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            where = "%s:%d" % (rel, number)
            if line.startswith("```"):
                in_fence = not in_fence
                continue
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.\-]*:", target):
                    continue  # http:, https:, mailto:
                path, _, anchor = target.partition("#")
                full = os.path.normpath(os.path.join(folder, path)) if path else doc
                if not os.path.exists(full):
                    problems.append("%s: the link target %s does not exist" % (where, target))
                elif anchor and full.endswith(".md") and anchor not in headings(full):
                    problems.append("%s: %s has no heading #%s" % (where, path or rel, anchor))
            for path in PATH.findall(line):
                end = line.find(path) + len(path)
                if end < len(line) and PLACEHOLDER.match(line[end]):
                    path = path.rsplit("/", 1)[0]  # src/core/<area>: the folder before the placeholder
                path = path.rstrip(".,:;")
                if path and not os.path.exists(os.path.join(root, path)):
                    problems.append("%s: %s does not exist" % (where, path))
            for token in CODE.findall(line):
                token = token.strip()
                if PLACEHOLDER.search(token) or " " in token:
                    continue
                if re.match(r"^(core|ui)/\w+(/[\w.\-]+)*/?$", token):
                    if not os.path.exists(os.path.join(root, "src", token.rstrip("/"))):
                        problems.append("%s: src/%s does not exist" % (where, token.rstrip("/")))
                elif "/" not in token and token.endswith(SOURCE_SUFFIXES) and token not in names:
                    problems.append("%s: no file of the tree is named %s" % (where, token))


def main():
    args = sys.argv[1:]
    print_uses = bool(args) and args[0] == "--uses"
    if print_uses:
        args = args[1:]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if print_uses:
        for area, uses in sorted(declared_areas(root).items()):
            print("| `%s` | | %s |" % (area, uses_cell(area, uses)))
        return 0
    problems = []
    check_references(root, problems)
    check_area_table(root, problems)
    for problem in problems:
        print(problem)
    if problems:
        print("%d problem(s) in the documents" % len(problems))
        return 1
    print("The documents name only what the tree holds, and the area table matches CMake")
    return 0


if __name__ == "__main__":
    sys.exit(main())
