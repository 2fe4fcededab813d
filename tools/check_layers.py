#!/usr/bin/env python3
"""Fails when product code reaches upward.

Reads every #include of every file under src/, sapling/ and lightlib/ and fails (exit 1, one
line per offence) when a file includes a higher layer than its own, anything under tools/ or
tests/, a header sealed off from its folder, or when two folders include each other. It checks
the links between the tree's libraries the same way, and keeps the logic halves of the interface
(libraries named *_logic) and their tests clear of drawing: by their links, and by what the files
a logic half compiles include. The links are those tests/CMakeLists.txt writes at configure time:
--links FILE names them, else they are read from the build folder under the root configured
last (one holding CMakeCache.txt); with none configured the check fails (exit 2) and says so,
unless --no-links asks for the includes alone. ARCHITECTURE.md explains the layers.

    python3 tools/check_layers.py [--root DIR] [--links FILE | --no-links]
"""

import argparse
import collections
import os
import re
import sys

# Bottom to top. A file may include its own level and the levels below it; the folders of one
# level may include each other, but never in a circle. The order is written here and nowhere
# else.
LAYERS = [
    ["src/platform"],
    ["src/util"],
    # The Sapling toolkit, fields up to transactions.
    ["sapling/field"],
    ["sapling/bls12_381"],
    ["sapling/jubjub"],
    ["sapling/hash"],
    ["sapling/keys"],
    ["sapling/transparent"],
    ["sapling/note"],
    ["sapling/tree"],
    ["sapling/redjubjub"],
    ["sapling/r1cs"],
    ["sapling/circuit"],
    ["sapling/groth16"],
    ["sapling/parameters"],
    ["sapling/transaction"],
    # The light library, connection up to its exported entry points.
    ["lightlib/grpcconnector"],
    ["lightlib/lightwallet"],
    ["lightlib/lightclient"],
    ["lightlib/commands"],
    ["lightlib/lib"],
    # The program side: the texts of addresses, keys and payment links over the toolkit's codecs,
    # then data and connections, then the subsystems built on them.
    ["src/address"],
    ["src/model", "src/data", "src/i18n", "src/rpc", "src/wallet"],
    ["src/chat", "src/security", "src/daemon", "src/services"],
    # The user interface, schema up to the pages and the shell around them, and the screenshot
    # sweep over them.
    ["src/ui/schema"],
    ["src/ui/theme"],
    ["src/ui/render"],
    ["src/ui/widgets"],
    ["src/ui/dialogs"],
    ["src/ui/pages"],
    ["src/ui/shell"],
    ["src/sweep"],
    ["src/app"],
]

# The Sapling toolkit and the light library know nothing of the program side.
SELF_CONTAINED = {"sapling": ("sapling/",), "lightlib": ("sapling/", "lightlib/")}

# Never part of the product.
FORBIDDEN = ("tools/", "tests/", "fuzz/")

# Headers below a folder that it still may not include: the interface asks the node through the
# node service of src/services (services/node_requests.h), never through its client or worker.
SEALED = {"src/ui": ("src/rpc/rpc_client.h", "src/rpc/rpc_worker.h")}

# The logic halves of the interface are named for it; the libraries from outside the tree that
# draw are these, and their headers are named so.
LOGIC_SUFFIX = "_logic"
DRAWING = ("zdep::imgui", "zdep::gl")
DRAWING_HEADER = re.compile(r"^(imgui(/|\.h$|_)|backends/imgui_|GL/|GLES[0-9]*/|EGL/|epoxy/|glad/|GLFW/|SDL2?/SDL_opengl|SDL_opengl)")
EXTERNAL = "external"

# Headers the build generates for the files the program carries (res/, skins, fonts,
# parameters): data, not code, so any layer may include them.
CARRIED = ("embedded/",)

PRODUCT_ROOTS = ("src", "sapling", "lightlib")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}


def folder_of(path):
    """The layer folder holding `path` (relative, "/"-separated), or None."""
    best = None
    for folder in LEVEL:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including, name, quoted):
    """The tree path an include names, as the compiler finds it, or None outside the tree.

    Quoted includes look beside the including file first; both kinds then look in src/ and
    the root, the folders every target of the tree is given."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates += [os.path.join("src", name), name]
    for candidate in candidates:
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate.startswith("../"):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    # Generated in the build folder under a tree path (sapling/parameters/carried_digests.h).
    first = name.split("/", 1)[0]
    if folder_of("src/" + name) and os.path.isdir(os.path.join(root, "src", first)):
        return "src/" + name
    if first in PRODUCT_ROOTS or name.startswith(FORBIDDEN):
        return name
    return None


def product_files(root):
    for top in PRODUCT_ROOTS:
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def find_cycles(edges, what):
    """Folders of one level that reach each other, each pair once."""
    offences = []
    graph = {}
    for (source, target) in edges:
        if LEVEL[source] == LEVEL[target]:
            graph.setdefault(source, set()).add(target)

    def reaches(start, goal):
        seen, stack = set(), [start]
        while stack:
            node = stack.pop()
            if node == goal:
                return True
            if node not in seen:
                seen.add(node)
                stack.extend(graph.get(node, ()))
        return False

    for source in sorted(graph):
        for target in sorted(graph[source]):
            if source < target and reaches(target, source):
                example = edges[(source, target)]
                offences.append(f"{example}: {source} and {target} {what} each other")
    return offences


def includes_of(root, path):
    """(line number, line, name, tree path or None) of every #include of `path`, but the
    carried data's."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(2).strip()
            if name.startswith(CARRIED):
                continue
            found.append((number, line.strip(), name, resolve(root, path, name, match.group(1) == '"')))
    return found


def check_includes(root):
    offences = []
    edges = {}
    for path in product_files(root):
        own = folder_of(path)
        if own is None:
            offences.append(f"{path}: its folder is in no layer (add it to LAYERS in tools/check_layers.py)")
            continue
        for number, text, name, target in includes_of(root, path):
            where = f"{path}:{number}: {text}"
            if target is None:
                continue
            if target.startswith(FORBIDDEN):
                offences.append(f"{where}: product code includes {target.split('/', 1)[0]}/")
                continue
            top = path.split("/", 1)[0]
            if top in SELF_CONTAINED and not target.startswith(SELF_CONTAINED[top]):
                offences.append(f"{where}: {top}/ includes nothing of the program side")
                continue
            sealed = [folder for folder, headers in SEALED.items()
                      if (own == folder or own.startswith(folder + "/")) and target in headers]
            if sealed:
                offences.append(f"{where}: {sealed[0]} asks the node through src/services, not {target}")
                continue
            theirs = folder_of(target)
            if theirs is None:
                offences.append(f"{where}: {target} is in no layer")
            elif LEVEL[theirs] > LEVEL[own]:
                offences.append(f"{where}: {own} includes the higher layer {theirs}")
            elif theirs != own:
                edges.setdefault((own, theirs), f"{path}:{number}")
    return offences + find_cycles(edges, "include")


def drawing_links(links, start):
    """(library that draws, the libraries between) for each library that draws which `start`
    links, itself or through libraries it links, by the shortest way. Another logic half answers
    for its own links."""
    found = {}
    seen, todo = {start}, collections.deque([(start, [])])
    while todo:
        current, path = todo.popleft()
        for dependency in sorted(links.get(current, ())):
            if dependency in DRAWING:
                found.setdefault(dependency, path)
            elif dependency not in seen and not dependency.endswith(LOGIC_SUFFIX):
                seen.add(dependency)
                todo.append((dependency, path + [dependency]))
    return sorted(found.items())


def through(path):
    return f" through {' and '.join(path)}" if path else ""


def drawing_in_logic_halves(links, product):
    """A logic half of the interface (a library named *_logic) is tested without a window: no
    library it links, itself or through another, links the libraries that draw."""
    offences = []
    for library in sorted(name for name in product if name.endswith(LOGIC_SUFFIX)):
        for dependency, path in drawing_links(links, library):
            offences.append(f"{library} links {dependency}{through(path)}: a logic half links nothing that draws")
    return offences


def drawing_in_logic_sources(root, links, sources, product):
    """What a logic half compiles includes no drawing header: not one of the libraries that draw,
    nor a header of the tree that includes one, nor the header of a file that a library that draws
    compiles, itself or through the headers it includes."""
    def draws(library):
        seen, todo = {library}, [library]
        while todo:
            for dependency in links.get(todo.pop(), ()):
                if dependency in DRAWING:
                    return True
                if dependency not in seen:
                    seen.add(dependency)
                    todo.append(dependency)
        return False

    drawing_libraries = {library for library in product if draws(library)}
    compiled_by = {}
    for library in product:
        for source in sources.get(library, ()):
            compiled_by[os.path.splitext(source)[0]] = library
    reasons = {}

    def reason(path):
        """Why the tree header `path` draws, or None."""
        if path in reasons:
            return reasons[path]
        reasons[path] = None  # a header that includes itself again draws for its other includes
        found = None
        owner = compiled_by.get(os.path.splitext(path)[0])
        if owner in drawing_libraries:
            found = f"{path} is of {owner}, which draws"
        elif os.path.isfile(os.path.join(root, path)):
            for _, _, name, target in includes_of(root, path):
                if target is None and DRAWING_HEADER.match(name):
                    found = f"{path} includes <{name}>"
                elif target is not None:
                    found = reason(target)
                if found:
                    break
        reasons[path] = found
        return found

    offences = []
    for library in sorted(name for name in product if name.endswith(LOGIC_SUFFIX)):
        for source in sorted(sources.get(library, ())):
            if not os.path.isfile(os.path.join(root, source)):
                continue
            for number, text, name, target in includes_of(root, source):
                why = None
                if target is None:
                    why = "" if DRAWING_HEADER.match(name) else None
                else:
                    found = reason(target)
                    why = f" ({found})" if found else None
                if why is not None:
                    offences.append(f"{source}:{number}: {text}: {library} is a logic half, and a logic half includes "
                                    f"no drawing header{why}")
    return offences


def drawing_in_logic_tests(links, sources, folders, product):
    """A test of a file of a logic half (tests/<folder>/<name>_test.cpp of src/<folder>/<name>.cpp,
    or of <folder>/<name>.cpp outside src/) runs without a window: it links nothing that draws."""
    logic_files = {}
    for library in product:
        if library.endswith(LOGIC_SUFFIX):
            for source in sources.get(library, ()):
                logic_files[os.path.splitext(source)[0]] = (source, library)
    offences = []
    for test in sorted(name for name, folder in folders.items() if folder.startswith("tests/")):
        tested = []
        for source in sorted(sources.get(test, ())):
            stem = os.path.splitext(source)[0]
            if not stem.startswith("tests/") or not stem.endswith("_test"):
                continue
            mirror = stem[len("tests/"):-len("_test")]
            for candidate in ("src/" + mirror, mirror):
                if candidate in logic_files:
                    tested.append(logic_files[candidate])
        if not tested:
            continue
        file, library = tested[0]
        for dependency, path in drawing_links(links, test):
            offences.append(f"{test} tests {file} of {library} and links {dependency}{through(path)}: "
                            f"a logic half's test links nothing that draws")
    return offences


def check_links(root, links_file):
    """Each line: <target folder> <dependency folder> <target> <dependency>, folders relative
    to the root, or "external" for a library from outside the tree; a dependency with a "/" is
    a file the target compiles."""
    offences = []
    edges = {}
    links = {}    # target -> the libraries it links, of every target the tests' too
    sources = {}  # target -> the files of the tree it compiles
    folders = {}  # target -> its folder
    with open(links_file, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) != 4:
                continue
            source_dir, target_dir, library, dependency = fields
            folders.setdefault(library, source_dir)
            if "/" in dependency:
                sources.setdefault(library, set()).add(dependency)
            else:
                links.setdefault(library, set()).add(dependency)
            if not source_dir.startswith(tuple(root + "/" for root in PRODUCT_ROOTS)):
                continue
            if target_dir == EXTERNAL:
                continue
            where = f"{library} {'compiles' if '/' in dependency else 'links'} {dependency}"
            if target_dir.startswith(FORBIDDEN):
                offences.append(f"{where}: the product depends on {target_dir}/")
                continue
            own, theirs = folder_of(source_dir), folder_of(target_dir)
            if own is None or theirs is None:
                offences.append(f"{where}: {source_dir if own is None else target_dir} is in no layer")
                continue
            top = source_dir.split("/", 1)[0]
            if top in SELF_CONTAINED and not target_dir.startswith(SELF_CONTAINED[top]):
                offences.append(f"{where}: {top}/ links nothing of the program side")
            elif LEVEL[theirs] > LEVEL[own]:
                offences.append(f"{where}: {own} links the higher layer {theirs}")
            elif theirs != own:
                edges.setdefault((own, theirs), where)
    product = {name for name, folder in folders.items() if folder.startswith(tuple(r + "/" for r in PRODUCT_ROOTS))}
    return (offences + drawing_in_logic_halves(links, product) + drawing_in_logic_sources(root, links, sources, product) +
            drawing_in_logic_tests(links, sources, folders, product) + find_cycles(edges, "link"))


LINKS_FILE = "layer_links.txt"


def configured_links(root):
    """The links file of the build folder under `root` configured last, or None."""
    found = []
    for name in sorted(os.listdir(root)):
        folder = os.path.join(root, name)
        links = os.path.join(folder, LINKS_FILE)
        if os.path.isfile(os.path.join(folder, "CMakeCache.txt")) and os.path.isfile(links):
            found.append((os.path.getmtime(links), links))
    return max(found)[1] if found else None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository root")
    which = parser.add_mutually_exclusive_group()
    which.add_argument("--links", help="the library links the configure step wrote (default: the build folder's)")
    which.add_argument("--no-links", action="store_true", help="check the includes alone")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    links = None if args.no_links else args.links or configured_links(root)
    if not args.no_links and links is None:
        print(f"No {LINKS_FILE} under {root}: configure a build folder there first (cmake -S . -B build), "
              "or name the file with --links; only --no-links checks the includes alone", file=sys.stderr)
        return 2
    offences = check_includes(root)
    if links:
        offences += check_links(root, links)
    for offence in offences:
        print(offence)
    if offences:
        print(f"{len(offences)} offences; the layers are in ARCHITECTURE.md", file=sys.stderr)
        return 1
    print("Layers: nothing includes upward" + (f" (links: {os.path.relpath(links, root)})" if links else " (includes only)"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
