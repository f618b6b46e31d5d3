"""An at-least label beside an at-most label the same node cannot meet both
of is a clash on the labels alone: ≥n R.C and ≤m S.D with m < n, R below S,
and D either ⊤ or C. Anything else (D another class, S below R, n ≤ m) is no
clash there. The tableau answers alone, its work pinned."""

import pytest

from clockless_calls import answer_without_clock, with_axioms

HEADER = """Prefix(:=<http://ex.org/c#>)
Prefix(owl:=<http://www.w3.org/2002/07/owl#>)
Ontology(<http://ex.org/c>
Declaration(Class(:C)) Declaration(Class(:D)) Declaration(Class(:X))
Declaration(ObjectProperty(:r)) Declaration(ObjectProperty(:p)) Declaration(ObjectProperty(:s))
SubObjectPropertyOf(:r :p) SubObjectPropertyOf(:s ObjectInverseOf(:p))
)
"""
ENV = {"KELMON_HYPERTABLEAU": "0", "KELMON_MAX_TABLEAU_WORK": "200000"}


@pytest.mark.parametrize("definition, satisfiable", [
    # ≥2 r.C under ≤1 p.⊤: r lies below p.
    ("ObjectMinCardinality(2 :r :C) ObjectMaxCardinality(1 :p owl:Thing)", False),
    # The same filler on both sides.
    ("ObjectMinCardinality(3 :p :C) ObjectMaxCardinality(2 :p :C)", False),
    # s is below p⁻, so an s-successor is a p⁻-neighbour.
    ("ObjectMinCardinality(2 :s :C) ObjectMaxCardinality(1 ObjectInverseOf(:p) owl:Thing)", False),
    # p is not below r: the p-successors need not be r-successors.
    ("ObjectMinCardinality(2 :p :C) ObjectMaxCardinality(1 :r owl:Thing)", True),
    # D is neither ⊤ nor C: the C-successors need not be D.
    ("ObjectMinCardinality(2 :p :C) ObjectMaxCardinality(1 :p :D)", True),
    # As many as allowed.
    ("ObjectMinCardinality(2 :p :C) ObjectMaxCardinality(2 :p owl:Thing)", True),
], ids=["sub-role", "same-filler", "inverse-sub-role", "super-role", "other-filler", "as-many"])
def test_at_least_beside_at_most(tmp_path, definition, satisfiable):
    path = tmp_path / "base.ofn"
    path.write_text(HEADER)
    path = with_axioms(str(path), f"EquivalentClasses(:X ObjectIntersectionOf({definition}))", tmp_path)
    answer, warned = answer_without_clock(f"kelmon.is_class_satisfiable(path, {'http://ex.org/c#X'!r})", path,
                                          None, ENV)
    assert (answer, warned) == (satisfiable, [])
