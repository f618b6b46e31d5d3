"""Blocking shapes: small random ontologies built to cut endless chains by blocking
where the chain is reached from two or more branches, answered by kelmon's routes and
the peer.

The documents of bench/differential.py seldom reach past a blocked node. These do: a
class B starts branches over different roles that meet the same chain classes at
different depths under different ancestors (so a blocker is met first on another
branch), the chain ends in a loop, and random axioms add disjunctions, universals over
inverse roles and over the super role of a transitive role or a chain, existential
subclass sides, at-most restrictions, functional roles and nominals. The feature
"chains" (in place of "chain") builds a random regular RBox of chains instead.

With "roles", t's transitivity is written in other ways (over its inverse, as t ∘ t ⊑ t,
through an equivalent or inverse role), t may be symmetric or reflexive, a base role
may sit below t reversed, carry a characteristic of a simple role, or be met under
HasSelf, disjointness and owl:top/bottomObjectProperty. With "abox", individuals get
class and role assertions, so realization and instance checks meet the same shapes.
"nonsimple" lets at-most restrictions and functional roles count t (outside OWL 2 DL;
the peer ignores what it cannot handle there, so compare kelmon's routes).

Two shapes: "loop" (E ⊑ ∃ρ.E reached from B by two branches, random axioms of any
nesting) and "chain" (C1 ⊑ ∃ρ.C2 … C4 ⊑ ∃ρ.Ci, entered from B at two depths, one-level
axioms). No cardinality is put on a subclass side: the peer has given wrong answers for
`≤n` there (and for `≥2` at an individual of a functional role), so such findings are
noise. Every document is run through tests/differential_routes.py (main, tableau,
pairs and the peer); a document with a disagreement is kept in the output folder and
printed. Findings are not shrunk here: bench/differential.py --recheck answers a kept
document again, and its shrinking works on these documents too (random_ontology.parse).

Run: python bench/blocking_shapes.py [--shape loop|chain] [--seeds 0:200]
                                     [--features inverse,nominal,card,chain,roles,abox,nonsimple]
                                     [--workers 2]
                                     [--out DIR]
"""

import argparse
import concurrent.futures
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import differential_routes as routes  # noqa: E402

PREFIX = ("Prefix(:=<http://ex.org/g#>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
          "Ontology(<http://ex.org/g>\n")
FEATURES = ("inverse", "nominal", "card", "chain", "chains", "roles", "abox", "nonsimple")


class Shape:
    def __init__(self, seed, features, classes):
        self.rng = random.Random(seed)
        self.features = features
        self.classes = classes
        self.base = ["r", "s"]
        self.roles = list(self.base)
        self.individuals = ["o", "p"] if "nominal" in features or "abox" in features else []
        self.axioms = []

    def pick(self, seq):
        return self.rng.choice(list(seq))

    def chance(self, p):
        return self.rng.random() < p

    def role_axioms(self):
        """A super role t of a transitive role or of a chain: never counted, so never non-simple under a number."""
        if "chains" in self.features:
            self.chain_axioms()
            return
        if "chain" not in self.features:
            return
        self.roles.append("t")
        below = self.pick(self.base)
        if "roles" in self.features and self.chance(0.25):
            self.axioms.append(f"SubObjectPropertyOf(ObjectInverseOf(:{below}) :t)")
        else:
            self.axioms.append(f"SubObjectPropertyOf(:{below} :t)")
        roll = self.rng.random()
        if "roles" in self.features and roll < 0.5:
            self.axioms += self.transitivity()
        elif roll < 0.5:
            self.axioms.append("TransitiveObjectProperty(:t)")
        elif roll < 0.75:
            self.axioms.append(f"SubObjectPropertyOf(ObjectPropertyChain(:t :{self.pick(self.base)}) :t)")
        else:
            self.axioms.append(f"SubObjectPropertyOf(ObjectPropertyChain(:{self.pick(self.base)} "
                               f":{self.pick(self.base)}) :t)")

    def transitivity(self):
        """t transitive, written one of several ways, and at times symmetric or reflexive."""
        roll = self.rng.random()
        if roll < 0.2:
            out = ["TransitiveObjectProperty(:t)"]
        elif roll < 0.35:
            out = ["TransitiveObjectProperty(ObjectInverseOf(:t))"]
        elif roll < 0.55:
            out = [self.pick(("SubObjectPropertyOf(ObjectPropertyChain(:t :t) :t)",
                              "SubObjectPropertyOf(ObjectPropertyChain(ObjectInverseOf(:t) ObjectInverseOf(:t)) "
                              "ObjectInverseOf(:t))"))]
        elif roll < 0.75:
            self.roles.append("u")
            out = ["EquivalentObjectProperties(:t :u)",
                   self.pick(("TransitiveObjectProperty(:u)", "SubObjectPropertyOf(ObjectPropertyChain(:u :t) :t)",
                              "SubObjectPropertyOf(ObjectPropertyChain(:t :u) :u)"))]
        else:
            self.roles.append("ti")
            out = [self.pick(("InverseObjectProperties(:t :ti)", "InverseObjectProperties(:ti :t)")),
                   self.pick(("TransitiveObjectProperty(:ti)", "SubObjectPropertyOf(ObjectPropertyChain(:ti :ti) :ti)"))]
        if self.chance(0.15):
            out.append("SymmetricObjectProperty(:t)")
        if self.chance(0.1):
            out.append("ReflexiveObjectProperty(:t)")
        return out

    def simple_role_axiom(self):
        """A characteristic or axiom that only a simple role may carry, or one over the extreme roles."""
        r = self.pick(self.base)
        return self.pick((f"AsymmetricObjectProperty(:{r})", f"IrreflexiveObjectProperty(:{r})",
                          f"FunctionalObjectProperty(:{r})", f"InverseFunctionalObjectProperty(:{r})",
                          "DisjointObjectProperties(:r :s)", f"SubObjectPropertyOf(owl:bottomObjectProperty :{r})",
                          "SubObjectPropertyOf(:t owl:topObjectProperty)" if "t" in self.roles else
                          f"SubObjectPropertyOf(:{r} owl:topObjectProperty)",
                          f"SubClassOf({self.cls()} ObjectHasSelf(:{r}))",
                          f"SubClassOf(ObjectHasSelf(:{r}) {self.cls()})"))

    def assertions(self):
        """Facts about the individuals: classes, edges over the roles, and one that two differ."""
        # The peer leaves facts against asymmetric, irreflexive and disjoint roles
        # unseen (it calls such documents consistent), which would hide the rest.
        touchy = {r for a in self.axioms for r in self.base
                  if a.startswith(("Asymmetric", "Irreflexive", "DisjointObjectProperties")) and f":{r}" in a}
        roles = [r for r in self.roles if r not in touchy]
        out = []
        for i in self.individuals:
            out.append(f"ClassAssertion({self.cls()} :{i})")
        for _ in range(self.rng.randint(1, 3) if roles else 0):
            a, b = self.pick(self.individuals), self.pick(self.individuals)
            if a == b and self.chance(0.8):
                b = self.individuals[self.individuals.index(a) - 1]
            out.append(f"ObjectPropertyAssertion(:{self.pick(roles)} :{a} :{b})")
        if len(self.individuals) > 1 and self.chance(0.3):
            out.append("DifferentIndividuals(:o :p)")
        return out

    def role_and_fact_axioms(self):
        if "roles" in self.features:
            self.axioms += [self.simple_role_axiom() for _ in range(self.rng.randint(1, 2))]
        if "abox" in self.features:
            self.axioms += self.assertions()

    def chain_axioms(self):
        """A random small regular RBox of chains over the base roles: t (and sometimes v
        between a base role and t) built by left- or right-recursive chains, t ∘ t ⊑ t
        written as a chain, chains of two base roles and of three, inverses inside."""
        self.roles.append("t")

        def base():
            name = ":" + self.pick(self.base)
            return f"ObjectInverseOf({name})" if "inverse" in self.features and self.chance(0.25) else name

        below = "t"
        if self.chance(0.3):
            self.roles.append("v")
            self.axioms.append("SubObjectPropertyOf(:v :t)")
            below = "v"
        if self.chance(0.8):
            self.axioms.append(f"SubObjectPropertyOf({base()} :{below})")
        for _ in range(self.rng.randint(1, 2)):
            sup = self.pick(["t", below])
            roll = self.rng.random()
            if roll < 0.25:
                chain = f":{sup} {base()}"
            elif roll < 0.5:
                chain = f"{base()} :{sup}"
            elif roll < 0.6:
                chain = f":{sup} :{sup}"
            elif roll < 0.8:
                chain = f"{base()} {base()}"
            else:
                chain = f"{base()} {base()} {base()}"
            self.axioms.append(f"SubObjectPropertyOf(ObjectPropertyChain({chain}) :{sup})")

    def role(self, simple=False, inverse=True):
        # "nonsimple" lets a number restriction count t: outside OWL 2 DL, where an
        # answer must still never be wrong (undecided is fine).
        simple = simple and "nonsimple" not in self.features
        name = ":" + self.pick(self.base if simple else self.roles)
        if inverse and "inverse" in self.features and self.chance(0.3):
            return f"ObjectInverseOf({name})"
        return name

    def cls(self):
        return ":" + self.pick(self.classes)

    def concept(self, depth=0, sub_side=False):
        roll = self.rng.random()
        if depth >= 2 or roll < 0.35:
            return f"ObjectComplementOf({self.cls()})" if self.chance(0.12) else self.cls()
        inner = lambda: self.concept(depth + 1, sub_side)  # noqa: E731
        if roll < 0.5:
            return f"ObjectSomeValuesFrom({self.role()} {inner()})"
        if roll < 0.65:
            return f"ObjectAllValuesFrom({self.role()} {inner()})"
        if roll < 0.73:
            return f"ObjectUnionOf({inner()} {inner()})"
        if roll < 0.8:
            return f"ObjectIntersectionOf({inner()} {inner()})"
        if "roles" in self.features and roll < 0.83:
            if self.chance(0.5):
                return f"ObjectHasSelf(:{self.pick(self.base)})"
            return f"ObjectAllValuesFrom(owl:topObjectProperty {inner()})"
        if self.individuals and roll < 0.88:
            return f"ObjectSomeValuesFrom({self.role()} ObjectOneOf(:{self.pick(self.individuals)}))"
        if "card" in self.features and not sub_side:
            if roll < 0.96:
                return f"ObjectMaxCardinality({self.pick((0, 1, 1, 2))} {self.role(True)} {inner()})"
            return f"ObjectMinCardinality({self.pick((1, 2))} {self.role(True)} {inner()})"
        return self.cls()

    def document(self):
        lines = [f"Declaration(Class(:{c}))" for c in self.classes]
        lines += [f"Declaration(ObjectProperty(:{r}))" for r in self.roles]
        lines += [f"Declaration(NamedIndividual(:{i}))" for i in self.individuals]
        return PREFIX + "\n".join(lines + self.axioms) + "\n)\n"


def loop_shape(seed, features):
    g = Shape(seed, features, ["E", "F", "B", "A", "A2", "X", "Y", "M", "Q", "G"])
    g.role_axioms()
    ax = g.axioms
    ax.append(f"SubClassOf(:E ObjectSomeValuesFrom({g.role()} :E))")
    if g.chance(0.7):
        ax.append("SubClassOf(:E ObjectUnionOf(:A :A2))")
    ax.append(f"SubClassOf(:B ObjectSomeValuesFrom({g.role()} :E))")
    ax.append(f"SubClassOf(:B ObjectSomeValuesFrom({g.role()} :F))")
    ax.append(f"SubClassOf(:F ObjectSomeValuesFrom({g.role()} :E))")
    for _ in range(g.rng.randint(3, 7)):
        roll = g.rng.random()
        if roll < 0.55:
            ax.append(f"SubClassOf({g.concept(sub_side=True)} {g.concept()})")
        elif roll < 0.7:
            ax.append(f"SubClassOf({g.cls()} {g.concept()})")
        elif roll < 0.8:
            ax.append(f"SubClassOf({g.concept(sub_side=True)} {g.cls()})")
        elif roll < 0.85 and "card" in features:
            ax.append(f"FunctionalObjectProperty(:{g.pick(g.base)})")
        elif roll < 0.95 and g.individuals:
            ax.append(f"SubClassOf(ObjectOneOf(:{g.pick(g.individuals)}) {g.concept()})")
        else:
            ax.append(f"DisjointClasses({g.cls()} {g.cls()})")
    g.role_and_fact_axioms()
    return g.document()


def chain_shape(seed, features):
    chain = ["C1", "C2", "C3", "C4"]
    g = Shape(seed, features, ["B"] + chain + ["K1", "K2", "M", "N", "Q"])
    g.individuals = g.individuals[:1]
    g.role_axioms()
    ax = g.axioms
    down = g.role(inverse=False)
    for a, b in zip(chain, chain[1:]):
        ax.append(f"SubClassOf(:{a} ObjectSomeValuesFrom({down if g.chance(0.7) else g.role()} :{b}))")
    ax.append(f"SubClassOf(:C4 ObjectSomeValuesFrom({down if g.chance(0.6) else g.role()} :{g.pick(chain[1:])}))")
    ax.append(f"SubClassOf(:B ObjectSomeValuesFrom({g.role()} :{g.pick(chain[1:3])}))")
    ax.append(f"SubClassOf(:B ObjectSomeValuesFrom({g.role()} :C1))")
    if g.chance(0.5):
        ax.append(f"SubClassOf(:B ObjectSomeValuesFrom({g.role()} :{g.pick(chain)}))")
    for _ in range(g.rng.randint(1, 2)):
        ax.append(f"SubClassOf(:{g.pick(chain)} ObjectUnionOf(:K1 :K2))")

    def filler():
        roll = g.rng.random()
        if roll < 0.7:
            return g.cls()
        if roll < 0.85:
            return f"ObjectIntersectionOf({g.cls()} {g.cls()})"
        return f"ObjectComplementOf({g.cls()})"

    for _ in range(g.rng.randint(4, 8)):
        roll = g.rng.random()
        if roll < 0.35:
            ax.append(f"SubClassOf({g.cls()} ObjectAllValuesFrom({g.role()} {filler()}))")
        elif roll < 0.5:
            ax.append(f"SubClassOf(ObjectSomeValuesFrom({g.role()} {g.cls()}) {g.cls()})")
        elif roll < 0.6:
            ax.append(f"DisjointClasses({g.cls()} {g.cls()})")
        elif roll < 0.7:
            ax.append(f"SubClassOf({g.cls()} {g.cls()})")
        elif roll < 0.8 and "card" in features:
            ax.append(f"SubClassOf({g.cls()} ObjectMaxCardinality({g.pick((1, 1, 2))} {g.role(True)} {filler()}))")
        elif roll < 0.85 and "card" in features:
            ax.append(f"FunctionalObjectProperty({g.role(True, False)})")
        elif roll < 0.92 and g.individuals:
            ax.append(f"SubClassOf({g.cls()} ObjectSomeValuesFrom({g.role()} ObjectOneOf(:o)))")
        elif g.individuals:
            ax.append(f"SubClassOf(ObjectOneOf(:o) ObjectAllValuesFrom({g.role()} {filler()}))")
        else:
            ax.append(f"SubClassOf({g.cls()} ObjectUnionOf({g.cls()} {g.cls()}))")
    g.role_and_fact_axioms()
    return g.document()


SHAPES = {"loop": loop_shape, "chain": chain_shape}


def run_one(args):
    shape, seed, features, out, route_names = args
    text = SHAPES[shape](seed, features)
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, f"{shape}-s{seed}.ofn")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    answers = {r: routes.run_route(r, path, 120) for r in route_names}
    found = routes.disagreements(answers)
    if not found:
        os.remove(path)
    return seed, path, found


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--shape", choices=sorted(SHAPES), default="loop")
    p.add_argument("--seeds", default="0:200", help="first:last (last excluded)")
    p.add_argument("--features", default="inverse,nominal,card,chain", help=",".join(FEATURES))
    p.add_argument("--workers", type=int, default=2)
    p.add_argument("--out", default="blocking-findings")
    args = p.parse_args()
    features = tuple(f for f in args.features.split(",") if f)
    unknown = [f for f in features if f not in FEATURES]
    if unknown:
        sys.exit(f"unknown features {unknown}; known: {', '.join(FEATURES)}")
    first, _, last = args.seeds.partition(":")
    route_names = ["main", "tableau", "pairs"] + ([routes.PEER] if routes.peer_available() else [])
    jobs = [(args.shape, s, features, args.out, route_names) for s in range(int(first), int(last or int(first) + 1))]
    found_count = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.workers) as pool:
        for seed, path, found in pool.map(run_one, jobs):
            if not found:
                continue
            found_count += 1
            print(f"seed {seed}: {path}", flush=True)
            for item, sources in found[:4]:
                print(f"    {item}: " + ", ".join(f"{s}={v}" for s, v in sorted(sources.items())), flush=True)
    print(f"{len(jobs)} documents, {found_count} with disagreements, routes {route_names}")


if __name__ == "__main__":
    main()
