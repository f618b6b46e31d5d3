"""examples/demo.py prints the whole hierarchy: every class under each direct superclass."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "examples", "demo.py")


def demo_lines(path):
    out = subprocess.run([sys.executable, DEMO, path], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def test_a_class_with_two_superclasses_shows_under_both_and_expands_once():
    lines = demo_lines(os.path.join(ROOT, "tests", "data", "demo_tree.ofn"))
    assert lines[2] == "complete: every subsumption was decided, so this taxonomy is exact."
    assert lines[4:] == [
        "Animal",
        "  Mammal = Mammalia",
        "    Dog",
        "      Puppy",
        "  Pet",
        "    Dog  [see above]",
        "unsatisfiable: Ghost, Poltergeist",
    ]


def children(lines, parent):
    """The names shown directly under the line `parent` (with its indentation)."""
    start = lines.index(parent)
    depth = len(parent) - len(parent.lstrip()) + 2
    under = []
    for line in lines[start + 1:]:
        if not line.startswith(" " * depth):
            break
        if len(line) - len(line.lstrip()) == depth:
            under.append(line.strip().removesuffix("  [see above]"))
    return under


def test_the_bundled_pizza_shows_the_full_taxonomy():
    lines = demo_lines(os.path.join(ROOT, "examples", "pizza.ofn"))
    assert lines[1] == "Classification(classes=99, unsatisfiable=2, inconsistent=false, complete=true)"
    named = children(lines, "      NamedPizza")
    assert len(named) == 23
    assert "FruttiDiMare" in named and "Margherita" in named
    # Subsumptions that saturation alone misses: the demo must not show a partial taxonomy.
    assert "American" in children(lines, "      InterestingPizza")
    assert "Margherita" in children(lines, "        VegetarianPizzaEquivalent1 = VegetarianPizzaEquivalent2")
    assert lines[-1] == "unsatisfiable: CheeseyVegetableTopping, IceCream"
