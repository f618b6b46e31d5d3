"""Ctrl-C stops a long call: the engines stop at their next deadline check and the
call raises KeyboardInterrupt instead of running on (or returning a cut answer)."""

import signal
import subprocess
import sys
import textwrap
import time

import pytest

# Ten pigeons, nine holes: an unbounded tableau test of X runs for minutes.
HOLES = 9


def pigeonhole(path):
    holes = " ".join(f":H{j}" for j in range(HOLES))
    axioms = [f"SubClassOf(:P{i} ObjectUnionOf({holes}))" for i in range(HOLES + 1)]
    axioms.append("DisjointClasses(" + " ".join(f":P{i}" for i in range(HOLES + 1)) + ")")
    some = " ".join(f"ObjectSomeValuesFrom(:r :P{i})" for i in range(HOLES + 1))
    at_most = " ".join(f"ObjectMaxCardinality(1 :r :H{j})" for j in range(HOLES))
    axioms.append(f"SubClassOf(:X ObjectIntersectionOf({some} {at_most}))")
    path.write_text("Prefix(:=<http://x/>)\nOntology(<http://x/o>\n" + "\n".join(axioms) + "\n)\n", encoding="utf-8")
    return str(path)


@pytest.mark.parametrize("call", [
    "kelmon.is_class_satisfiable(PATH, 'http://x/X')",
    "kelmon.classify(PATH, per_pair_timeout_ms=0, global_deadline_ms=0)",
    "kelmon.disjoint_classes(PATH, per_pair_timeout_ms=None, global_deadline_ms=None)",
])
def test_sigint_interrupts_a_long_call(tmp_path, call):
    path = pigeonhole(tmp_path / "php.ofn")
    program = textwrap.dedent(f"""
        import signal, sys, kelmon
        # A SIGINT ignored by whoever started us (nohup, a background job) would be
        # inherited; Ctrl-C at a terminal reaches Python's own handler.
        signal.signal(signal.SIGINT, signal.default_int_handler)
        PATH = {path!r}
        print("started", flush=True)
        try:
            {call}
        except KeyboardInterrupt:
            print("interrupted", flush=True)
            sys.exit(0)
        print("returned", flush=True)
    """)
    proc = subprocess.Popen([sys.executable, "-c", program], stdout=subprocess.PIPE, text=True)
    try:
        assert proc.stdout.readline() == "started\n"
        # Let the native call get going, then interrupt it as Ctrl-C would.
        time.sleep(1.0)
        proc.send_signal(signal.SIGINT)
        out, _ = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
    assert out == "interrupted\n" and proc.returncode == 0


def test_a_call_after_an_interrupt_answers_normally(tmp_path):
    # The stop request belongs to the interrupted call only.
    path = tmp_path / "small.ofn"
    path.write_text("Prefix(:=<http://x/>)\nOntology(<http://x/o> SubClassOf(:A :B))\n", encoding="utf-8")
    program = textwrap.dedent(f"""
        import os, signal, kelmon
        try:
            os.kill(os.getpid(), signal.SIGINT)
        except KeyboardInterrupt:
            pass
        print(kelmon.is_subclass_of({str(path)!r}, 'http://x/A', 'http://x/B'))
    """)
    out = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, timeout=60, check=True)
    assert out.stdout == "True\n"
