"""A guess of which named individual a node is comes before the two-way choices below it.

In tests/data/nominal_guess_put_off.ofn E is empty (DisjointClasses(E A E)), so every
element has a q-successor outside E, and a D is one of a, b, c. D ⊓ ¬B has a model (one
element a = b = c, a q- and p-loop, B empty). The hypertableau took the root's three-way
guess after the two-way choices (∀p⁻.D or ∃p⁻.¬D, B or ∃q.¬B) of every new q-successor;
it failed at the bottom resting on all of them, and the search went through them again
and again: is_subclass_of(D, B) never returned. The peer agrees: D ⊄ B, only E is
unsatisfiable.
"""

import os

import kelmon
from answer_checks import UNBOUNDED, quiet

PATH = os.path.join(os.path.dirname(__file__), "data", "nominal_guess_put_off.ofn")
NS = "http://ex.org/g#"


def test_d_is_not_a_subclass_of_b():
    assert quiet(kelmon.is_subclass_of, PATH, NS + "D", NS + "B") == (False, [])


def test_classification_leaves_only_e_unsatisfiable():
    c = kelmon.classify(PATH, **UNBOUNDED)
    assert c.complete and not c.inconsistent
    assert c.unsatisfiable == [NS + "E"]
    # Every other class sits right under owl:Thing (no named subsumer).
    for name in "ABDFG":
        assert list(c.direct_subsumers(NS + name)) == [], name
