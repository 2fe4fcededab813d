#!/usr/bin/env python3
"""The layer check fails on every kind of upward dependency and passes a tree that has none.

Each case builds a small tree in a temporary folder and runs tools/check_layers.py on it the
way CTest runs it on the real one."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# (name, files of the tree, links file or None, the offences expected). Each offence is the
# parts its one line must hold; an empty list means the check passes.
CASES = [
    ("downward include and system and carried headers pass",
     {"src/util/u.h": "#pragma once\n",
      "src/app/a.cpp": '#include <vector>\n#include "embedded/skin.h"\n#include "util/u.h"\n'},
     None, []),
    ("util including the model",
     {"src/model/m.h": "", "src/util/u.cpp": '#include "model/m.h"\n'},
     None, [["src/util/u.cpp:1: #include \"model/m.h\": src/util includes the higher layer src/model"]]),
    ("widgets reaching pages through a relative path",
     {"src/ui/pages/p.h": "", "src/ui/widgets/w.cpp": '// drawn\n  #  include "../pages/p.h"\n'},
     None, [["src/ui/widgets/w.cpp:2:", "src/ui/widgets includes the higher layer src/ui/pages"]]),
    ("a service including the ui with angle brackets",
     {"src/ui/widgets/w.h": "", "src/services/s.h": "#include <ui/widgets/w.h>\n"},
     None, [["src/services/s.h:1:", "src/services includes the higher layer src/ui/widgets"]]),
    ("product code including tools, even when the file is gone",
     {"src/app/main.cpp": '#include "tools/sweep/sweep.h"\n'},
     None, [["src/app/main.cpp:1:", "product code includes tools/"]]),
    ("the Sapling toolkit including the program side",
     {"src/util/u.h": "", "sapling/field/f.cpp": '#include "util/u.h"\n'},
     None, [["sapling/field/f.cpp:1:", "sapling/ includes nothing of the program side"]]),
    ("the light library may include Sapling",
     {"sapling/keys/k.h": "", "lightlib/lightwallet/w.cpp": '#include "sapling/keys/k.h"\n'},
     None, []),
    ("two folders of one level including each other",
     {"src/model/m.h": '#include "data/d.h"\n', "src/data/d.h": '#include "model/m.h"\n'},
     None, [["src/data and src/model include each other"]]),
    ("the interface including the node client or worker instead of the node service",
     {"src/rpc/rpc_client.h": "", "src/rpc/rpc_worker.h": "", "src/rpc/rpc_trace.h": "", "src/services/n.h": "",
      "src/ui/dialogs/d.cpp": '#include "rpc/rpc_client.h"\n#include "services/n.h"\n',
      "src/ui/pages/p.cpp": '#include "rpc/rpc_trace.h"\n#include "rpc/rpc_worker.h"\n',
      "src/services/s.cpp": '#include "rpc/rpc_client.h"\n'},
     None, [["src/ui/dialogs/d.cpp:1:", "src/ui asks the node through src/services, not src/rpc/rpc_client.h"],
            ["src/ui/pages/p.cpp:2:", "src/ui asks the node through src/services, not src/rpc/rpc_worker.h"]]),
    ("a folder with no layer",
     {"src/newthing/x.cpp": ""},
     None, [["src/newthing/x.cpp: its folder is in no layer"]]),
    ("links: util linking the app and the app compiling a tools source",
     {"src/util/u.cpp": "", "src/app/a.cpp": ""},
     "src/util src/app zentara_util zentara_app\n"
     "src/app tools/sweep zentara_app tools/sweep/runner.cpp\n"
     "src/app src/util zentara_app zentara_util\n"
     "tests/app src/app app_test zentara_app\n",
     [["zentara_util links zentara_app: src/util links the higher layer src/app"],
      ["zentara_app compiles tools/sweep/runner.cpp: the product depends on tools/sweep/"]]),
    ("links: a logic half linking Dear ImGui itself or through a library that draws",
     {"src/ui/widgets/w.cpp": "", "src/ui/pages/p.cpp": "", "src/ui/dialogs/d.cpp": ""},
     "src/ui/pages src/ui/widgets ui_pages_logic ui_widgets_logic\n"
     "src/ui/pages src/ui/dialogs ui_pages_logic ui_dialogs\n"
     "src/ui/dialogs src/ui/widgets ui_dialogs ui_widgets\n"
     "src/ui/widgets external ui_widgets zdep::imgui\n"
     "src/ui/dialogs src/ui/dialogs ui_dialogs_logic wallet_dat\n"
     "src/ui/dialogs external ui_dialogs_logic Threads::Threads\n"
     "src/ui/widgets external ui_widgets_logic zdep::gl\n"
     "src/ui/pages src/ui/pages ui_pages ui_pages_logic\n",
     [["ui_pages_logic links zdep::imgui through ui_dialogs and ui_widgets: a logic half links nothing that draws"],
      ["ui_widgets_logic links zdep::gl: a logic half links nothing that draws"]]),
    ("a logic half's files including Dear ImGui or GL, themselves, through a header, or a drawn file's header",
     {"src/ui/widgets/page_states.h": "#include <vector>\n",
      "src/ui/widgets/gl_view.h": "#pragma once\n#include <GL/gl.h>\n",
      "src/ui/widgets/buttons.h": "#pragma once\n",
      "src/ui/widgets/buttons.cpp": '#include "ui/widgets/buttons.h"\n#include <imgui.h>\n',
      "src/ui/pages/rules.h": '#include "ui/widgets/page_states.h"\n',
      "src/ui/pages/rules.cpp": '#include "ui/pages/rules.h"\n#include <imgui/imgui.h>\n',
      "src/ui/pages/model.cpp": '#include <string>\n#include "ui/pages/view.h"\n',
      "src/ui/pages/view.h": '#include "ui/widgets/gl_view.h"\n',
      "src/ui/pages/counts.cpp": '#include "ui/widgets/buttons.h"\n',
      "src/ui/pages/page.cpp": '#include <imgui.h>\n#include "ui/pages/rules.h"\n'},
     "src/ui/pages src/ui/pages ui_pages_logic src/ui/pages/rules.cpp\n"
     "src/ui/pages src/ui/pages ui_pages_logic src/ui/pages/model.cpp\n"
     "src/ui/pages src/ui/pages ui_pages_logic src/ui/pages/counts.cpp\n"
     "src/ui/pages src/ui/widgets ui_pages_logic ui_widgets_logic\n"
     "src/ui/widgets src/ui/widgets ui_widgets_logic src/ui/widgets/page_states.cpp\n"
     "src/ui/widgets src/ui/widgets ui_widgets src/ui/widgets/buttons.cpp\n"
     "src/ui/widgets external ui_widgets zdep::imgui\n"
     "src/ui/pages src/ui/pages ui_pages src/ui/pages/page.cpp\n"
     "src/ui/pages src/ui/pages ui_pages ui_pages_logic\n"
     "src/ui/pages src/ui/widgets ui_pages ui_widgets\n",
     [["src/ui/pages/rules.cpp:2: #include <imgui/imgui.h>: ui_pages_logic is a logic half"],
      ["src/ui/pages/model.cpp:2:", "(src/ui/widgets/gl_view.h includes <GL/gl.h>)"],
      ["src/ui/pages/counts.cpp:1:", "(src/ui/widgets/buttons.h is of ui_widgets, which draws)"]]),
    ("links: a logic half's test linking a library that draws, and a drawn page's test that may",
     {"src/ui/pages/rules.cpp": "", "src/ui/pages/page.cpp": "", "src/ui/widgets/w.cpp": ""},
     "src/ui/pages src/ui/pages ui_pages_logic src/ui/pages/rules.cpp\n"
     "src/ui/pages src/ui/pages ui_pages src/ui/pages/page.cpp\n"
     "src/ui/pages src/ui/pages ui_pages ui_pages_logic\n"
     "src/ui/pages src/ui/widgets ui_pages ui_widgets\n"
     "src/ui/widgets external ui_widgets zdep::imgui\n"
     "tests/ui/pages tests/ui/pages rules_tests tests/ui/pages/rules_test.cpp\n"
     "tests/ui/pages src/ui/pages rules_tests ui_pages\n"
     "tests/ui/pages tests/ui/pages rules_logic_tests tests/ui/pages/rules_test.cpp\n"
     "tests/ui/pages src/ui/pages rules_logic_tests ui_pages_logic\n"
     "tests/ui/pages tests/ui/pages page_tests tests/ui/pages/page_test.cpp\n"
     "tests/ui/pages src/ui/pages page_tests ui_pages\n",
     [["rules_tests tests src/ui/pages/rules.cpp of ui_pages_logic and links zdep::imgui through ui_pages and ui_widgets:",
       "a logic half's test links nothing that draws"]]),
]


def run_check(files, links, alone=False):
    """The check on a tree of `files`: with the links file `links`, on the includes alone when it is
    None, or as a developer runs it alone, with no argument but the root."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        command = [sys.executable, SCRIPT, "--root", root]
        if alone:
            pass
        elif links is not None:
            links_path = os.path.join(root, "links.txt")
            with open(links_path, "w", encoding="utf-8") as out:
                out.write(links)
            command += ["--links", links_path]
        else:
            command += ["--no-links"]
        return subprocess.run(command, capture_output=True, text=True, check=False)


# A logic half whose file includes Dear ImGui, which only the links can tell.
DRAWING_LOGIC = {"src/ui/pages/rules.cpp": "#include <imgui/imgui.h>\n"}
DRAWING_LOGIC_LINKS = "src/ui/pages src/ui/pages ui_pages_logic src/ui/pages/rules.cpp\n"


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, links, expected in CASES:
            with self.subTest(name):
                result = run_check(files, links)
                offences = [line for line in result.stdout.splitlines() if line.strip()]
                if not expected:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    continue
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(len(offences), len(expected), result.stdout)
                for parts in expected:
                    self.assertTrue(any(all(part in line for part in parts) for line in offences),
                                    f"no line holds {parts}:\n{result.stdout}")

    def test_alone_it_reads_the_links_the_last_configured_build_folder_holds(self):
        cases = [
            ("the build folder", {"build/CMakeCache.txt": "", "build/layer_links.txt": DRAWING_LOGIC_LINKS}),
            ("another build folder", {"out/CMakeCache.txt": "", "out/layer_links.txt": DRAWING_LOGIC_LINKS}),
        ]
        for name, build in cases:
            with self.subTest(name):
                result = run_check({**DRAWING_LOGIC, **build}, None, alone=True)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn("src/ui/pages/rules.cpp:1: #include <imgui/imgui.h>: ui_pages_logic is a logic half",
                              result.stdout)
        # A folder that holds a links file but was never configured is no build folder.
        result = run_check({**DRAWING_LOGIC, "notes/layer_links.txt": DRAWING_LOGIC_LINKS}, None, alone=True)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)

    def test_alone_with_no_build_folder_configured_it_fails_and_says_how_to_run_whole(self):
        result = run_check(DRAWING_LOGIC, None, alone=True)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertIn("configure a build folder", result.stderr)
        self.assertIn("--links", result.stderr)


if __name__ == "__main__":
    unittest.main()
