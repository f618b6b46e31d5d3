"""scripts/check-layers: a lower layer never includes a higher one; only native/python includes Python.h; production
code reads no switch from the environment outside the options readers."""

import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKER = os.path.join(ROOT, "scripts", "check-layers")
ENV = "which reads switches from the environment"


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
        ("native/reasoner/individuals/realization.cpp", "  const auto abox = sat::el_saturate_abox(ir);\n",
         f"calls el_saturate_abox, {ENV}"),
        ("native/reasoner/classify/run.cpp", "auto r = sat::el_saturate_with_deadline(\n    ir, deadline);\n",
         f"calls el_saturate_with_deadline, {ENV}"),
        ("native/reasoner/kernel/consistency.cpp", "if (x) return el_saturate_from_env(ir);\n",
         f"calls el_saturate_from_env, {ENV}"),
        ("native/reasoner/kernel/hyper_runs.cpp", "HyperEngine e(set, hyper_options_from_switches());\n",
         f"calls hyper_options_from_switches, {ENV}"),
        ("native/reasoner/classify/label_cache.cpp", "auto engine = sat::build_lookahead_engine(ir);\n",
         f"calls build_lookahead_engine, {ENV}"),
        ("native/reasoner/entailed_pairs/run.cpp", "const auto links = el_saturate_links(gated->ir);\n",
         f"calls el_saturate_links, {ENV}"),
        ("native/reasoner/kernel/subsumption.cpp", "const KernelOptions o = read_kernel_options();\n",
         f"calls read_kernel_options, {ENV}"),
        ("native/python/classify_functions.cpp", "auto kernel = reasoner::read_kernel_options();\n",
         f"calls read_kernel_options, {ENV}"),
        ("native/saturation/abox.cpp", "  return el_saturate_links(ir);\n", f"calls el_saturate_links, {ENV}"),
        ("native/saturation/engine.cpp", "const auto o = read_saturation_options();\n",
         f"calls read_saturation_options, {ENV}"),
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
        ("native/reasoner/classify/run.cpp",
         "auto a = sat::el_saturate_abox(ir, options.saturation);\n"
         "auto [r, cut] = sat::el_saturate_with_deadline(ir, f(a, b), kernel.saturation);\n"
         "auto e = build_lookahead_engine(ir, options);\n// el_saturate_abox(ir) reads the environment\n"
         'const char* text = "read_kernel_options()";\n'),
        ("native/saturation/saturation.h",
         "AboxElResult el_saturate_abox(const InternalOntology& ir);\n"
         "std::pair<ElResult, bool> el_saturate_with_deadline(const InternalOntology& ir, Deadline deadline);\n"
         "std::optional<bool> anywhere_blocking_from_switches();\n"),
        ("native/saturation/lookahead.cpp", "  return build_lookahead_engine(ir, read_saturation_options());\n"),
        ("native/reasoner/kernel/kernel_options.cpp", "o.saturation = sat::read_saturation_options();\n"),
        ("native/reasoner/kernel/options.cpp", "return {read_core_options(), read_kernel_options()};\n"),
        ("native/python/path_call.h", "const reasoner::CallOptions options = reasoner::read_call_options();\n"),
        ("tests/native/saturation/abox_test.cpp", "auto r = el_saturate_abox(ir);\nauto o = read_kernel_options();\n"),
    ],
)
def test_includes_of_the_same_or_lower_layers_pass(tmp_path, relative, text):
    write(tmp_path, relative, text)
    result = check(tmp_path)
    assert result.returncode == 0, result.stderr
