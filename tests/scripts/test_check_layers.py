#!/usr/bin/env python3
"""scripts/check_layers.py over small source trees: which includes it refuses, and why."""
import pathlib, sys, tempfile, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import check_layers  # noqa: E402

LIST = 'exceptions.txt'  # written beside the tree's root when a case has one

# (files of the tree: path -> text, the exceptions list or None, the lines expected, with
# "ROOT/" and "LIST" standing for the tree's root and the list's path)
CASES = [
    ({'core/window/a.cpp': '#include "main/b.h"\n', 'main/b.h': ''}, None,
     ['ROOT/core/window/a.cpp:1: includes "main/b.h" (core/ may not include main/)']),
    ({'core/providers/a.cpp': '#include "features/x/b.h"\n#include "widgets/c.h"\n', 'features/x/b.h': '',
      'widgets/c.h': ''}, None,
     ['ROOT/core/providers/a.cpp:1: includes "features/x/b.h" (core/ may not include features/)',
      'ROOT/core/providers/a.cpp:2: includes "widgets/c.h" (core/ may not include widgets/)']),
    ({'core/services/a.h': '#pragma once\n  #  include "core/window/b.h"\nclass A;\n', 'core/window/b.h': ''}, None,
     ['ROOT/core/services/a.h:2: includes "core/window/b.h" (core/services/ may not include core/window/)']),
    ({'core/services/a.cpp': '#include "core/providers/b.h"\n', 'core/providers/b.h': ''}, None,
     ['ROOT/core/services/a.cpp:1: includes "core/providers/b.h" (core/services/ may not include core/providers/)']),
    ({'core/json/a.cpp': 'Q_MOC_INCLUDE("core/models/b.h")\n', 'core/models/b.h': ''}, None,
     ['ROOT/core/json/a.cpp:1: includes "core/models/b.h" (core/json/ may not include core/models/)']),
    ({'core/utils/a.h': '#include "core/models/b.h"\nint f(const B &);\n', 'core/models/b.h': ''}, None,
     ['ROOT/core/utils/a.h:1: includes "core/models/b.h" (core/utils/ may not include core/models/)']),
    ({'core/l10n/a.cpp': '#include "core/providers/b.h"\n', 'core/providers/b.h': ''}, None,
     ['ROOT/core/l10n/a.cpp:1: includes "core/providers/b.h" (core/l10n/ may not include core/providers/)']),
    ({'core/models/a.cpp': '#include "core/services/b.h"\n', 'core/services/b.h': ''}, None,
     ['ROOT/core/models/a.cpp:1: includes "core/services/b.h" (core/models/ may not include core/services/)']),
    ({'features/y/a.cpp': '#include "main/r.h"\n', 'main/r.h': ''}, None,
     ['ROOT/features/y/a.cpp:1: includes "main/r.h" (features/ may not include main/)']),
    # a bare name: the one file of that name, wherever it is
    ({'widgets/x/a.cpp': '#include "b.h"\n', 'features/y/b.h': ''}, None,
     ['ROOT/widgets/x/a.cpp:1: includes "b.h" (widgets/ may not include features/)']),
    # a bare name next to the including file wins over one elsewhere
    ({'core/utils/a.cpp': '#include "b.h"\n', 'core/utils/b.h': '', 'features/b.h': ''}, None, []),
    # several files of that name elsewhere: not resolved
    ({'core/utils/a.cpp': '#include "b.h"\n', 'main/b.h': '', 'features/b.h': ''}, None, []),
    # a path relative to the including file
    ({'core/window/a.cpp': '#include "../../main/b.h"\n', 'main/b.h': ''}, None,
     ['ROOT/core/window/a.cpp:1: includes "../../main/b.h" (core/ may not include main/)']),
    # a header that only forwards counts as the header it names, for its includers only
    ({'core/utils/x.h': '#pragma once\n// moved\n#include "core/services/x.h"\n', 'core/services/x.h': '',
      'core/json/a.cpp': '#include "core/utils/x.h"\n', 'features/b.cpp': '#include "core/utils/x.h"\n'}, None,
     ['ROOT/core/json/a.cpp:1: includes "core/utils/x.h" (core/json/ may not include core/services/)']),
    # downwards, sideways within a layer, and includes outside the tree are fine
    ({'features/a.cpp': '#include "core/window/b.h"\n#include "widgets/d.h"\n#include <QObject>\n',
      'features/z/e.cpp': '#include "features/a.h"\n', 'features/a.h': '',
      'core/window/b.h': '#include "core/services/c.h"\n#include "QtCore/qobject.h"\n#include "core/theme/t.h"\n',
      'core/theme/t.h': '', 'core/services/c.h': '#include "core/models/m.h"\n', 'core/models/m.h': '',
      'main/c.h': '#include "widgets/d.h"\n#include "features/a.h"\n', 'widgets/d.h': ''}, None, []),
    # the list lets an include through; the others of the same file are still refused
    ({'core/services/a.cpp': '#include "core/window/r.h"\n#include "core/window/h.h"\n', 'core/window/r.h': '',
      'core/window/h.h': ''},
     '# comment\n\ncore/services/a.cpp  core/window/r.h  asks the registry\n',
     ['ROOT/core/services/a.cpp:2: includes "core/window/h.h" (core/services/ may not include core/window/)']),
    # an entry whose include is gone (or was never against the layers) is refused: the list shrinks
    ({'core/services/a.cpp': '#include "core/models/m.h"\n', 'core/models/m.h': ''},
     'core/services/a.cpp  core/window/r.h  asks the registry\ncore/services/a.cpp  core/models/m.h  allowed anyway\n',
     ['LIST:1: core/services/a.cpp no longer includes core/window/r.h against the layers: drop the line',
      'LIST:2: core/services/a.cpp no longer includes core/models/m.h against the layers: drop the line']),
    # an entry without a reason, and one listed twice
    ({'core/services/a.cpp': '#include "core/window/r.h"\n', 'core/window/r.h': ''},
     'core/services/a.cpp  core/window/r.h\ncore/services/a.cpp  core/window/r.h  why\n'
     'core/services/a.cpp  core/window/r.h  why again\n',
     ['LIST:1: an entry is the including file, the included file and why',
      'LIST:3: core/services/a.cpp -> core/window/r.h is listed twice']),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for files, listed, expected in CASES:
            with self.subTest(files=sorted(files), listed=listed), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp) / 'src'
                for name, text in files.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text)
                exceptions = None
                if listed is not None:
                    exceptions = pathlib.Path(tmp) / LIST
                    exceptions.write_text(listed)
                found = [line.replace(f'{root}/', 'ROOT/').replace(str(exceptions), 'LIST')
                         for line in check_layers.check(root, exceptions)]
                self.assertEqual(found, expected)


if __name__ == '__main__':
    unittest.main()
