"""Family trees whose oldest members have no asserted parents, beside the peer: every
Person must have a father and a mother, so the model of the facts carries trees of
made-up ancestors above those members, and each made-up ancestor joins the blood
relation (a symmetric transitive super-role of the parent roles) of its family.
This is the shape of roberts-family cut down; each variant adds one kind of axiom, to
show which one the search for the facts' model cannot carry.

Run: build/venv/bin/python bench/made_up_ancestors.py [FAMILIES ...]   (default 1 3 10)
Variants: base (parents, gender, the two clique roles), defs (+ Grandparent, Ancestor,
Descendent, BloodRelation), and defs plus one of hasvalue (AncestorOfZ), deep
(GreatGrandparent), small (ParentOfSmallFamily: at least one and at most two children,
the one disjunction), all. is_consistent, whole process; "decided" is no
IncompleteQueryWarning.
"""

import os
import sys
import tempfile

from whole_process import measured, peer_binary

LIMIT = 120

BASE = [
    "SubClassOf(:Person ObjectIntersectionOf(ObjectSomeValuesFrom(:hasFather :Man) "
    "ObjectSomeValuesFrom(:hasMother :Woman) ObjectSomeValuesFrom(:hasGender :Sex)))",
    "EquivalentClasses(:Man ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasGender :Male)))",
    "EquivalentClasses(:Woman ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasGender :Female)))",
    "SubClassOf(:Male :Sex)", "SubClassOf(:Female :Sex)", "DisjointClasses(:Male :Female)",
    "DisjointClasses(:Person :Sex)",
    "FunctionalObjectProperty(:hasFather)", "FunctionalObjectProperty(:hasMother)",
    "FunctionalObjectProperty(:hasGender)",
    "SubObjectPropertyOf(:hasFather :hasParent)", "SubObjectPropertyOf(:hasMother :hasParent)",
    "SubObjectPropertyOf(:hasParent :hasAncestor)", "TransitiveObjectProperty(:hasAncestor)",
    "InverseObjectProperties(:hasParent :isParentOf)", "InverseObjectProperties(:hasAncestor :isAncestorOf)",
    "SubObjectPropertyOf(:hasAncestor :isBloodRelationOf)", "SymmetricObjectProperty(:isBloodRelationOf)",
    "TransitiveObjectProperty(:isBloodRelationOf)", "SubObjectPropertyOf(:isBloodRelationOf :isRelationOf)",
    "SymmetricObjectProperty(:isRelationOf)", "TransitiveObjectProperty(:isRelationOf)",
    "ObjectPropertyDomain(:isRelationOf :Person)", "ObjectPropertyRange(:isRelationOf :Person)",
    "ObjectPropertyRange(:hasFather :Man)", "ObjectPropertyRange(:hasMother :Woman)",
]

DEFS = [
    "EquivalentClasses(:Grandparent ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isParentOf "
    "ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isParentOf :Person)))))",
    "EquivalentClasses(:Ancestor ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isAncestorOf :Person)))",
    "EquivalentClasses(:Descendent ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:hasAncestor :Person)))",
    "EquivalentClasses(:BloodRelation ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isBloodRelationOf :Person)))",
]

EXTRA = {
    "hasvalue": "EquivalentClasses(:AncestorOfZ ObjectIntersectionOf(:Person ObjectHasValue(:isAncestorOf :z)))",
    "deep": "EquivalentClasses(:GreatGrandparent ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isParentOf "
            "ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:isParentOf ObjectIntersectionOf(:Person "
            "ObjectSomeValuesFrom(:isParentOf :Person)))))))",
    "small": "EquivalentClasses(:ParentOfSmallFamily ObjectIntersectionOf(:Person ObjectMinCardinality(1 :isParentOf "
             ":Person) ObjectMaxCardinality(2 :isParentOf :Person)))",
}

VARIANTS = {
    "base": BASE,
    "defs": BASE + DEFS,
    "defs+hasvalue": BASE + DEFS + [EXTRA["hasvalue"]],
    "defs+deep": BASE + DEFS + [EXTRA["deep"]],
    "defs+small": BASE + DEFS + [EXTRA["small"]],
    "all": BASE + DEFS + list(EXTRA.values()),
}


def families(count, axioms):
    """`count` families of a root couple, two children and four grandchildren, the roots
    joined by the relation role, and one more individual below the first grandchild."""
    lines = ["Prefix(:=<http://example.org/anc#>)", "Ontology(<http://example.org/anc>", *axioms]
    names = []
    for f in range(count):
        names += [f"gf{f}", f"gm{f}"]
        lines.append(f"ObjectPropertyAssertion(:isRelationOf :gf{f} :gm{f})")
        if f > 0:
            lines.append(f"ObjectPropertyAssertion(:isRelationOf :gf{f} :gf{f - 1})")
        for c in range(2):
            child = f"c{f}_{c}"
            names.append(child)
            lines += [f"ObjectPropertyAssertion(:hasFather :{child} :gf{f})",
                      f"ObjectPropertyAssertion(:hasMother :{child} :gm{f})"]
            for g in range(2):
                grandchild = f"g{f}_{c}_{g}"
                names.append(grandchild)
                lines.append(f"ObjectPropertyAssertion(:hasParent :{grandchild} :{child})")
    lines.append("ObjectPropertyAssertion(:hasParent :z :g0_0_0)")
    names.append("z")
    lines.append("DifferentIndividuals(" + " ".join(":" + n for n in names) + "))")
    return "\n".join(lines) + "\n"


def main():
    counts = [int(a) for a in sys.argv[1:]] or [1, 3, 10]
    konclude = peer_binary()
    code = ("import sys, warnings, kelmon; warnings.simplefilter('error', kelmon.IncompleteQueryWarning); "
            "print(kelmon.is_consistent(sys.argv[1]))")
    print("| families | individuals | variant | kelmon wall s | CPU s | peak MiB | decided | peer wall s |")
    print("| ---: | ---: | --- | ---: | ---: | ---: | --- | ---: |")
    with tempfile.TemporaryDirectory() as tmp:
        for count in counts:
            for name, axioms in VARIANTS.items():
                path = os.path.join(tmp, f"ancestors-{count}-{name}.ofn")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(families(count, axioms))
                wall, cpu, mib, ok, _ = measured([sys.executable, "-c", code, path], LIMIT)
                out = os.path.join(tmp, "peer.out")
                peer_wall, _, _, peer_ok, _ = measured([konclude, "consistency", "-w", "AUTO", "-i", path, "-o", out],
                                                      LIMIT)
                print(f"| {count} | {8 * count + 1} | {name} | {wall:.2f} | {cpu:.2f} | {mib:.0f} | "
                      f"{'yes' if ok else 'no'} | {peer_wall:.2f}{'' if peer_ok else ' (failed)'} |", flush=True)


if __name__ == "__main__":
    main()
