"""scripts/check-layers: a lower layer never includes a higher one; only native/python includes Python.h."""

import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKER = os.path.join(ROOT, "scripts", "check-layers")


def check(root):
    return subprocess.run([sys.executable, CHECKER, str(root)], capture_output=True, text=True)


def write(root, relative, text):
    path = root / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def test_the_checkout_keeps_its_walls():
    result = check(ROOT)
    assert result.returncode == 0, result.stderr


@pytest.mark.parametrize(
    "relative, text, message",
    [
        ("native/common/ids.h", '#include "owl/model.h"\n', "layer common includes owl/model.h of the higher layer owl"),
        ("native/core/internal/pass.h", '  #  include "saturation/saturation.h"\n',
         "layer core includes saturation/saturation.h of the higher layer saturation"),
        ("native/reasoner/classify/run.cpp", '#include "python/py.h"\n',
         "layer reasoner includes python/py.h of the higher layer python"),
        ("tests/native/owl/reader_test.cpp", '#include "core/ir.h"\n', "layer owl includes core/ir.h of the higher layer core"),
        ("native/saturation/engine.h", "#include <Python.h>\n", "includes Python.h outside native/python"),
        ("native/common/py_bits.h", '#include "Python.h"\n', "includes Python.h outside native/python"),
        ("native/reasoner/kernel/consistency.h", '#include "reasoner/classify/classify_stats.h"\n',
         "kernel/consistency.h includes reasoner/classify/classify_stats.h of a higher floor of native/reasoner"),
        ("native/reasoner/classify/run.cpp", '#include "reasoner/explanation/query.h"\n',
         "classify/run.cpp includes reasoner/explanation/query.h of a higher floor of native/reasoner"),
        ("tests/native/reasoner/entailed_pairs/run_test.cpp", '#include "reasoner/explanation/query.h"\n',
         "entailed_pairs/run_test.cpp includes reasoner/explanation/query.h of a higher floor of native/reasoner"),
        ("native/reasoner/individuals/realization.cpp", '#include "reasoner/call_options.h"\n',
         "individuals/realization.cpp includes reasoner/call_options.h of a higher floor of native/reasoner"),
        ("native/reasoner/classify/classify_driver.cpp", '#include "reasoner/call_options.h"\n',
         "classify/classify_driver.cpp includes reasoner/call_options.h of a higher floor of native/reasoner"),
        ("native/reasoner/classify/subsumer_store.cpp", '#include "common/switches.h"\n',
         "includes common/switches.h, which only an options reader (*_options.cpp) includes"),
        ("native/tableau/hyper/engine.cpp", '#include "common/switches.h"\n',
         "an engine includes common/switches.h; it takes its options from the caller"),
        ("native/tableau/completion/internal/rule.h", '#  include "common/switches.h"\n',
         "an engine includes common/switches.h; it takes its options from the caller"),
        ("native/tableau/hyper/hyper_options.cpp", '#include "common/switches.h"\n',
         "an engine includes common/switches.h; it takes its options from the caller"),
        ("native/core/convert/convert.cpp", '#include "common/switches.h"\n',
         "includes common/switches.h, which only an options reader (*_options.cpp) includes"),
        ("native/reasoner/kernel/options.h", '#include "common/switches.h"\n',
         "includes common/switches.h, which only an options reader (*_options.cpp) includes"),
        ("native/python/classify_functions.cpp", '#include "common/switches.h"\n',
         "includes common/switches.h, which only an options reader (*_options.cpp) includes"),
    ],
)
def test_a_broken_wall_fails_and_names_the_file_and_line(tmp_path, relative, text, message):
    write(tmp_path, "native/common/fine.h", '#include <vector>\n#include "common/ids.h"\n')
    write(tmp_path, relative, "// a comment first\n" + text)
    result = check(tmp_path)
    assert result.returncode == 1
    assert f"{relative}:2: {message}" in result.stderr


@pytest.mark.parametrize(
    "relative, text",
    [
        ("native/reasoner/run.cpp", '#include "common/ids.h"\n#include "owl/model.h"\n#include "tableau/hyper.h"\n'),
        ("native/core/pass.cpp", '#include "internal/pass.h"\n#include "core/ir.h"\n'),
        ("native/python/py.h", "#include <Python.h>\n"),
        ("native/owl/reader.cpp", '// #include "core/ir.h" stays a comment\n'),
        ("native/reasoner/explanation/run.cpp",
         '#include "reasoner/kernel/profile/fragment.h"\n#include "reasoner/classify/taxonomy.h"\n#include "reasoner/entailed_pairs/x.h"\n'),
        ("native/reasoner/individuals/run.cpp", '#include "reasoner/entailed_pairs/x.h"\n#include "reasoner/properties/y.h"\n'),
        ("native/reasoner/kernel/engine_options.cpp", '#include "common/switches.h"\n#include "tableau/hyper/hyper.h"\n'),
        ("native/reasoner/call_options.cpp",
         '#include "reasoner/call_options.h"\n#include "reasoner/classify/classify_options.h"\n#include "reasoner/kernel/options.h"\n'),
        ("native/reasoner/explanation/run.cpp", '#include "reasoner/call_options.h"\n'),
        ("tests/native/tableau/hyper/child_test.cpp", '#include "common/switches.h"\n'),
        ("tests/native/core/convert/convert_test.cpp", '#include "common/switches.h"\n'),
        ("native/core/core_options.cpp", '#include "common/switches.h"\n'),
        ("native/common/switches.cpp", '#include "common/switches.h"\n'),
        ("native/common/memory_budget.cpp", '#include "common/switches.h"\n'),
        ("native/tableau/hyper/engine.cpp", '#include "common/deadline.h"\n#include "tableau/hyper/hyper_options.h"\n'),
    ],
)
def test_includes_of_the_same_or_lower_layers_pass(tmp_path, relative, text):
    write(tmp_path, relative, text)
    result = check(tmp_path)
    assert result.returncode == 0, result.stderr
