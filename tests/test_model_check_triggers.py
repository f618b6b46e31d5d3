"""A hypertableau run whose clauses all have triggers that reach their centres checks a
would-be model only at the nodes outside the tree: the drain is trusted to have fired every
clause as its premises arrived. With the reseed probe on, the whole-graph pass runs after
that check as well and prints a line for anything it derives; on the corpus it must find
nothing (before the triggers walked deep bodies back to their centres, it found work on
galen's nested existentials)."""

import os

import pytest

import kelmon
from taxonomy_lines import CORPUS

# roberts-family needs minutes for a full classification; the rest take seconds.
FILES = sorted(f for f in os.listdir(os.path.join(CORPUS, "ontologies")) if not f.startswith("roberts-family"))


@pytest.mark.parametrize("file", FILES)
def test_whole_graph_pass_finds_nothing_the_triggers_missed(file, set_switch, capfd):
    set_switch("KELMON_RESEED_PROBE", "1")
    kelmon.classify(os.path.join(CORPUS, "ontologies", file))
    err = capfd.readouterr().err
    assert "no trigger reached" not in err, err[:500]
