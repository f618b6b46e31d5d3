"""Small random OWL 2 DL ontologies in functional syntax, for differential runs.

An ontology is a list of axioms; an axiom or expression is a tuple (head, *children) and
an entity or literal is a two-tuple (kind, text) with kind one of "c" (class), "r" (object
property), "d" (data property), "i" (individual), "dt" (datatype), "lit" (literal), "n"
(a number). `render` writes the document; declarations are derived from what the axioms
use, so removing axioms (`shrink`) always leaves a well-formed document.

Every document satisfies the OWL 2 DL global restrictions: object properties get ranks,
hierarchy axioms never go down in rank, equivalences and inverses stay inside one rank,
chains only use properties of a lower rank besides their target in the regular places,
and only simple properties (no transitive or chain-defined property below them) appear
in cardinalities, HasSelf, keys, disjointness and the functional, inverse-functional,
irreflexive and asymmetric characteristics.
"""

import random

PREFIXES = (
    "Prefix(:=<http://ex.org/g#>)\n"
    "Prefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
    "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
    "Prefix(rdf:=<http://www.w3.org/1999/02/22-rdf-syntax-ns#>)\n"
)
NS = "http://ex.org/g#"

FEATURES = (
    "bool",      # intersection, union, complement
    "card",      # qualified cardinalities
    "nominal",   # ObjectOneOf, ObjectHasValue
    "self",      # ObjectHasSelf
    "inverse",   # ObjectInverseOf, InverseObjectProperties
    "roleaxioms",  # sub/equivalent properties and property characteristics
    "chain",     # property chains and transitivity
    "toprole",   # owl:top/bottomObjectProperty and owl:top/bottomDataProperty
    "abox",      # assertions, negative assertions, same/different individuals
    "data",      # data properties and data ranges with facets
    "keys",      # HasKey
    "dtdef",     # DatatypeDefinition
    "anon",      # anonymous individuals in assertions
    "widedata",  # booleans, date-times, string lengths, owl:real and owl:rational, DataOneOf over mixed types
)
# Features that only some documents take: the reader drops what they bring, and a document
# with a dropped axiom only checks entailments, so most documents leave them out. Drawn from
# a stream of their own, so the draw does not shift the rest of a seed's document.
SPARSE = {"keys": 0.15, "dtdef": 0.15, "widedata": 0.15}

THING = ("c", "owl:Thing")
NOTHING = ("c", "owl:Nothing")
TOP_ROLE = ("r", "owl:topObjectProperty")
BOTTOM_ROLE = ("r", "owl:bottomObjectProperty")
TOP_DATA = ("d", "owl:topDataProperty")
BOTTOM_DATA = ("d", "owl:bottomDataProperty")

CLASS_HEADS = frozenset((
    "ObjectIntersectionOf", "ObjectUnionOf", "ObjectComplementOf", "ObjectOneOf",
    "ObjectSomeValuesFrom", "ObjectAllValuesFrom", "ObjectHasValue", "ObjectHasSelf",
    "ObjectMinCardinality", "ObjectMaxCardinality", "ObjectExactCardinality",
    "DataSomeValuesFrom", "DataAllValuesFrom", "DataHasValue",
    "DataMinCardinality", "DataMaxCardinality", "DataExactCardinality",
))
RANGE_HEADS = frozenset(("DataIntersectionOf", "DataUnionOf", "DataComplementOf", "DataOneOf",
                         "DatatypeRestriction"))
CARD_HEADS = frozenset(("ObjectMinCardinality", "ObjectMaxCardinality", "ObjectExactCardinality",
                        "DataMinCardinality", "DataMaxCardinality", "DataExactCardinality"))

# Literal pools per datatype: few values, so that values collide and ranges touch.
NUMERIC_FACETS = ("xsd:minInclusive", "xsd:maxInclusive", "xsd:minExclusive", "xsd:maxExclusive")
DATATYPES = {
    "xsd:integer": ["-1", "0", "1", "2", "3", "5"],
    "xsd:decimal": ["0.5", "1.0", "1.5", "2", "-0.25"],
    "xsd:float": ["0.0", "-0.0", "1.5", "2.0", "-1.0", "INF", "-INF", "NaN", "1.4E-45", "1.0E1"],
    "xsd:double": ["0.0", "-0.0", "1.5", "2.0", "-1.0", "INF", "NaN", "4.9E-324", "1.0E1"],
    "xsd:string": ["", "a", "b", "ab", "abc"],
    "xsd:boolean": ["true", "false", "1", "0"],
    "xsd:dateTime": ["2020-01-01T00:00:00Z", "2020-01-01T01:00:00+01:00", "2021-06-15T12:30:00Z",
                     "2019-12-31T23:59:59.5Z"],
    "xsd:nonNegativeInteger": ["0", "1", "2", "7"],
    "owl:real": [],
    "owl:rational": [],
}
# Facets each datatype takes, with the datatype of their values.
FACETS = {
    "xsd:integer": NUMERIC_FACETS, "xsd:decimal": NUMERIC_FACETS, "xsd:float": NUMERIC_FACETS,
    "xsd:double": NUMERIC_FACETS, "xsd:dateTime": NUMERIC_FACETS,
    "xsd:nonNegativeInteger": NUMERIC_FACETS, "owl:real": NUMERIC_FACETS,
    "owl:rational": NUMERIC_FACETS,
    "xsd:string": ("xsd:length", "xsd:minLength", "xsd:maxLength"),
    "xsd:boolean": (),
}
COMMON_TYPES = ("xsd:integer", "xsd:decimal", "xsd:float", "xsd:double", "xsd:string", "xsd:boolean",
                "xsd:dateTime")
RARE_TYPES = ("xsd:nonNegativeInteger", "owl:real", "owl:rational")
WIDE_TYPES = frozenset(("xsd:boolean", "xsd:dateTime", "owl:real", "owl:rational"))


def render(node):
    kind = node[0]
    if kind in ("c", "r", "d", "i", "dt", "lit", "n"):
        return str(node[1])
    if kind == "()":
        return "(" + " ".join(render(c) for c in node[1:]) + ")"
    if kind == "":
        return " ".join(render(c) for c in node[1:])
    return kind + "(" + " ".join(render(c) for c in node[1:]) + ")"


def entities(node, out):
    """Adds every named (non-builtin) entity of `node` to `out` as (kind, text)."""
    kind = node[0]
    if kind in ("c", "r", "d", "i", "dt"):
        if node[1].startswith(":"):
            out.add((kind, node[1]))
        return
    if kind in ("lit", "n"):
        return
    for child in node[1:]:
        entities(child, out)


DECLARATION = {"c": "Class", "r": "ObjectProperty", "d": "DataProperty", "i": "NamedIndividual",
               "dt": "Datatype"}


def document(axioms, extra_entities=()):
    """The functional-syntax document of `axioms`, with a declaration for every entity they
    use and for `extra_entities`."""
    used = set(extra_entities)
    for a in axioms:
        entities(a, used)
    order = {"c": 0, "r": 1, "d": 2, "dt": 3, "i": 4}
    lines = [PREFIXES + "Ontology(<http://ex.org/g>"]
    for kind, text in sorted(used, key=lambda e: (order[e[0]], e[1])):
        lines.append(f"Declaration({DECLARATION[kind]}({text}))")
    for a in axioms:
        lines.append(render(a))
    lines.append(")")
    return "\n".join(lines) + "\n"


def literal(lexical, datatype):
    escaped = lexical.replace("\\", "\\\\").replace('"', '\\"')
    return ("lit", f'"{escaped}"^^{datatype}')


class Generator:
    """One random ontology per seed; `features` is a subset of FEATURES."""

    def __init__(self, seed, features=FEATURES, sparse=True):
        self.rng = random.Random(seed)
        draw = random.Random(f"sparse-{seed}")
        self.f = frozenset(f for f in features
                           if not sparse or f not in SPARSE or draw.random() < SPARSE[f])
        wide = self.has("widedata")
        self.common_types = tuple(t for t in COMMON_TYPES if wide or t not in WIDE_TYPES)
        self.rare_types = tuple(t for t in RARE_TYPES if wide or t not in WIDE_TYPES)
        # Bases of restrictions: without wide data, numeric bases only (no string lengths).
        self.facet_bases = tuple(t for t in self.common_types + self.rare_types
                                 if FACETS[t] and (wide or FACETS[t] is NUMERIC_FACETS)
                                 and (wide or t != "xsd:dateTime"))
        rng = self.rng
        self.classes = [("c", ":" + n) for n in "ABCDEFGH"[: rng.randint(3, 7)]]
        self.roles = [("r", ":" + n) for n in "pqrst"[: rng.randint(1, 4)]]
        self.data_roles = [("d", ":" + n) for n in "uv"[: rng.randint(1, 2)]] if "data" in self.f else []
        n_ind = rng.randint(1, 5) if "abox" in self.f or "nominal" in self.f else 0
        self.individuals = [("i", ":" + n) for n in "abcde"[:n_ind]]
        self.anon = 0
        self.defined_types = []
        # Ranks of the object properties: equal ranks may be equivalent or inverse.
        self.rank = {}
        for r in self.roles:
            self.rank[r[1]] = rng.randint(0, len(self.roles))
        self.non_simple = set()

    # --- helpers
    def chance(self, p):
        return self.rng.random() < p

    def pick(self, seq):
        return self.rng.choice(list(seq))

    def has(self, feature):
        return feature in self.f

    def role_expr(self, role, allow_inverse=True):
        if allow_inverse and self.has("inverse") and self.chance(0.3):
            return ("ObjectInverseOf", role)
        return role

    def any_role(self, simple=False):
        pool = [r for r in self.roles if not simple or r[1] not in self.non_simple]
        if self.has("toprole") and not simple and self.chance(0.08):
            return self.pick((TOP_ROLE, BOTTOM_ROLE))
        if not pool:
            return None
        return self.role_expr(self.pick(pool))

    def data_role(self):
        if self.has("toprole") and self.chance(0.06):
            return self.pick((TOP_DATA, BOTTOM_DATA))
        return self.pick(self.data_roles)

    def individual(self, allow_anon=False):
        if allow_anon and self.has("anon") and self.chance(0.15):
            self.anon += 1
            return ("i", f"_:x{self.anon}")
        return self.pick(self.individuals)

    # --- data
    def datatype(self):
        if self.defined_types and self.chance(0.15):
            return self.pick(self.defined_types)
        if self.chance(0.1):
            return ("dt", self.pick(self.rare_types))
        return ("dt", self.pick(self.common_types))

    def value(self, datatype=None):
        """A literal; of `datatype` when given (a builtin datatype with a pool)."""
        if datatype is None:
            if self.chance(0.05):
                return ("lit", '"a"@en')
            datatype = self.pick(self.common_types + ("xsd:nonNegativeInteger",))
        if datatype in ("owl:real", "owl:rational"):
            datatype = self.pick(("xsd:integer", "xsd:decimal"))
        return literal(self.pick(DATATYPES[datatype]), datatype)

    def facet_value(self, base, facet):
        if facet in ("xsd:length", "xsd:minLength", "xsd:maxLength"):
            return literal(str(self.rng.randint(0, 3)), "xsd:nonNegativeInteger")
        if base == "xsd:float" or base == "xsd:double":
            return self.value(base)
        if base in ("owl:real", "owl:rational", "xsd:nonNegativeInteger"):
            return self.value(self.pick(("xsd:integer", "xsd:decimal")) if base != "xsd:nonNegativeInteger"
                              else "xsd:nonNegativeInteger")
        return self.value(base)

    def restriction(self, base):
        facets = FACETS[base]
        chosen = self.rng.sample(facets, min(len(facets), self.rng.randint(1, 2)))
        parts = [("dt", base)]
        for facet in chosen:
            parts.append(("", ("dt", facet), self.facet_value(base, facet)))
        return ("DatatypeRestriction", *parts)

    def data_range(self, depth=1):
        roll = self.rng.random()
        # Nested ranges often combine value spaces the reader does not take yet: rarer
        # without wide data.
        nested = (0.12, 0.22) if self.has("widedata") else (0.04, 0.08)
        if depth > 0 and roll < nested[0]:
            return ("DataComplementOf", self.data_range(depth - 1))
        if depth > 0 and roll < nested[1]:
            head = self.pick(("DataIntersectionOf", "DataUnionOf"))
            return (head, self.data_range(depth - 1), self.data_range(depth - 1))
        if roll < 0.35:
            n = self.rng.randint(1, 3)
            if self.has("widedata"):
                return ("DataOneOf", *[self.value() for _ in range(n)])
            datatype = self.pick(self.common_types)
            return ("DataOneOf", *[self.value(datatype) for _ in range(n)])
        if roll < 0.7:
            return self.restriction(self.pick(self.facet_bases))
        return self.datatype()

    # --- class expressions
    def class_name(self):
        roll = self.rng.random()
        if roll < 0.02:
            return THING
        if roll < 0.04:
            return NOTHING
        return self.pick(self.classes)

    def class_expr(self, depth=2):
        if depth <= 0 or self.chance(0.35):
            return self.class_name()
        options = ["some", "all"]
        if self.has("bool"):
            options += ["and", "or", "not", "and", "or", "not"]
        if self.has("card"):
            options += ["min", "max", "exact"]
        if self.has("nominal") and self.individuals:
            options += ["oneof", "hasvalue"]
        if self.has("self"):
            options += ["self"]
        if self.data_roles:
            options += ["dsome", "dall", "dhas", "dcard"]
        kind = self.pick(options)
        sub = depth - 1
        if kind == "and" or kind == "or":
            head = "ObjectIntersectionOf" if kind == "and" else "ObjectUnionOf"
            return (head, *[self.class_expr(sub) for _ in range(self.rng.randint(2, 3))])
        if kind == "not":
            return ("ObjectComplementOf", self.class_expr(sub))
        if kind in ("some", "all"):
            head = "ObjectSomeValuesFrom" if kind == "some" else "ObjectAllValuesFrom"
            return (head, self.any_role(), self.class_expr(sub))
        if kind in ("min", "max", "exact"):
            role = self.any_role(simple=True)
            if role is None:
                return self.class_name()
            head = {"min": "ObjectMinCardinality", "max": "ObjectMaxCardinality",
                    "exact": "ObjectExactCardinality"}[kind]
            n = ("n", self.rng.randint(0, 3) if kind != "min" else self.rng.randint(1, 3))
            if self.chance(0.2):
                return (head, n, role)
            return (head, n, role, self.class_expr(sub))
        if kind == "oneof":
            members = self.rng.sample(self.individuals, self.rng.randint(1, min(3, len(self.individuals))))
            return ("ObjectOneOf", *members)
        if kind == "hasvalue":
            return ("ObjectHasValue", self.any_role(), self.individual())
        if kind == "self":
            role = self.any_role(simple=True)
            if role is None:
                return self.class_name()
            return ("ObjectHasSelf", role)
        if kind == "dsome":
            return ("DataSomeValuesFrom", self.data_role(), self.data_range())
        if kind == "dall":
            return ("DataAllValuesFrom", self.data_role(), self.data_range())
        if kind == "dhas":
            return ("DataHasValue", self.data_role(), self.value())
        head = self.pick(("DataMinCardinality", "DataMaxCardinality", "DataExactCardinality"))
        n = ("n", self.rng.randint(0, 3) if head != "DataMinCardinality" else self.rng.randint(1, 3))
        if self.chance(0.25):
            return (head, n, self.data_role())
        return (head, n, self.data_role(), self.data_range())

    # --- axioms
    def role_hierarchy(self):
        axioms = []
        rng = self.rng
        named = self.roles
        for _ in range(rng.randint(0, 4) if self.has("roleaxioms") or self.has("chain") else 0):
            kinds = []
            if self.has("roleaxioms"):
                kinds += ["sub", "sub", "equiv", "symmetric", "reflexive"]
                if self.has("inverse"):
                    kinds += ["inverse"]
                if self.has("toprole"):
                    kinds += ["subbottom", "toptosub"]
            if self.has("chain"):
                kinds += ["chain", "chain", "transitive"]
            kind = self.pick(kinds)
            if kind == "sub":
                a, b = self.pick(named), self.pick(named)
                if a == b:
                    continue
                if self.rank[a[1]] > self.rank[b[1]]:
                    a, b = b, a
                axioms.append(("SubObjectPropertyOf", self.role_expr(a), self.role_expr(b)))
            elif kind in ("equiv", "inverse"):
                same = [(a, b) for a in named for b in named if self.rank[a[1]] == self.rank[b[1]]
                        and (a != b or kind == "inverse")]
                if not same:
                    continue
                a, b = self.pick(same)
                head = "EquivalentObjectProperties" if kind == "equiv" else "InverseObjectProperties"
                axioms.append((head, a, b))
            elif kind == "symmetric":
                axioms.append(("SymmetricObjectProperty", self.role_expr(self.pick(named))))
            elif kind == "reflexive":
                axioms.append(("ReflexiveObjectProperty", self.role_expr(self.pick(named))))
            elif kind == "subbottom":
                axioms.append(("SubObjectPropertyOf", self.role_expr(self.pick(named)), BOTTOM_ROLE))
            elif kind == "toptosub":
                # The reader drops it (the property becomes universal): keep it rare.
                if not self.chance(0.25):
                    continue
                axioms.append(("SubObjectPropertyOf", TOP_ROLE, self.pick(named)))
            elif kind == "transitive":
                axioms.append(("TransitiveObjectProperty", self.role_expr(self.pick(named))))
            elif kind == "chain":
                target = self.pick(named)
                lower = [r for r in named if self.rank[r[1]] < self.rank[target[1]]]
                form = rng.randint(0, 3)
                if form == 0 or not lower:
                    chain = [target, target]
                else:
                    middle = [self.role_expr(self.pick(lower)) for _ in range(rng.randint(1, 2))]
                    if form == 1:
                        chain = [target] + middle
                    elif form == 2:
                        chain = middle + [target]
                    else:
                        chain = middle + ([self.role_expr(self.pick(lower))] if len(middle) == 1 else [])
                axioms.append(("SubObjectPropertyOf", ("ObjectPropertyChain", *chain), target))
        return axioms

    def compute_non_simple(self, axioms):
        """Names of the object properties that are not simple: a transitive or
        chain-defined property, or one with such a property below it (either direction)."""
        def key(e):
            if e[0] == "ObjectInverseOf":
                return (e[1][1], True)
            return (e[1], False)

        def inv(k):
            return (k[0], not k[1])

        edges = set()
        composite = set()
        for a in axioms:
            head = a[0]
            if head == "SubObjectPropertyOf":
                if a[1][0] == "ObjectPropertyChain":
                    composite.add(key(a[2]))
                else:
                    edges.add((key(a[1]), key(a[2])))
            elif head in ("EquivalentObjectProperties",):
                edges.add((key(a[1]), key(a[2])))
                edges.add((key(a[2]), key(a[1])))
            elif head == "InverseObjectProperties":
                edges.add((key(a[1]), inv(key(a[2]))))
                edges.add((inv(key(a[2])), key(a[1])))
            elif head == "SymmetricObjectProperty":
                edges.add((key(a[1]), inv(key(a[1]))))
            elif head == "TransitiveObjectProperty":
                composite.add(key(a[1]))
        edges |= {(inv(x), inv(y)) for x, y in edges}
        composite |= {inv(c) for c in composite}
        reach = set(composite)
        changed = True
        while changed:
            changed = False
            for x, y in edges:
                if x in reach and y not in reach:
                    reach.add(y)
                    changed = True
        return {k[0] for k in reach}

    def characteristics(self):
        axioms = []
        simple = [r for r in self.roles if r[1] not in self.non_simple]
        if not self.has("roleaxioms") or not simple:
            return axioms
        for _ in range(self.rng.randint(0, 3)):
            kind = self.pick(("FunctionalObjectProperty", "InverseFunctionalObjectProperty",
                              "IrreflexiveObjectProperty", "AsymmetricObjectProperty", "disjoint"))
            if kind == "disjoint":
                if len(simple) < 2:
                    continue
                a, b = self.rng.sample(simple, 2)
                axioms.append(("DisjointObjectProperties", self.role_expr(a), self.role_expr(b)))
            else:
                axioms.append((kind, self.role_expr(self.pick(simple))))
        return axioms

    def class_axiom(self):
        rng = self.rng
        roll = rng.random()
        if roll < 0.45:
            lhs = self.pick(self.classes) if self.chance(0.7) else self.class_expr(2)
            return ("SubClassOf", lhs, self.class_expr(2))
        if roll < 0.7:
            return ("EquivalentClasses", self.pick(self.classes), self.class_expr(2))
        if roll < 0.85:
            n = rng.randint(2, 3)
            return ("DisjointClasses", *[self.pick(self.classes) if self.chance(0.6) else self.class_expr(1)
                                         for _ in range(n)])
        if roll < 0.9:
            return ("DisjointUnion", self.pick(self.classes), self.class_expr(1), self.class_expr(1))
        if roll < 0.95:
            role = self.any_role()
            return ("ObjectPropertyDomain", role, self.class_expr(1))
        return ("ObjectPropertyRange", self.any_role(), self.class_expr(1))

    def data_axioms(self):
        axioms = []
        if not self.data_roles:
            return axioms
        for _ in range(self.rng.randint(0, 3)):
            kind = self.pick(("FunctionalDataProperty", "DataPropertyDomain", "DataPropertyRange",
                              "SubDataPropertyOf", "EquivalentDataProperties", "DisjointDataProperties"))
            if kind == "FunctionalDataProperty":
                axioms.append((kind, self.pick(self.data_roles)))
            elif kind == "DataPropertyDomain":
                axioms.append((kind, self.data_role(), self.class_expr(1)))
            elif kind == "DataPropertyRange":
                axioms.append((kind, self.pick(self.data_roles), self.data_range()))
            else:
                if len(self.data_roles) < 2:
                    continue
                a, b = self.rng.sample(self.data_roles, 2)
                if kind == "SubDataPropertyOf" and self.has("toprole") and self.chance(0.2):
                    b = BOTTOM_DATA
                axioms.append((kind, a, b))
        return axioms

    def abox(self):
        axioms = []
        if not self.has("abox") or not self.individuals:
            return axioms
        for _ in range(self.rng.randint(1, 5)):
            kinds = ["class", "class", "class", "role", "role", "role", "negrole", "same", "different"]
            if self.data_roles:
                kinds += ["data", "data", "negdata"]
            kind = self.pick(kinds)
            if kind == "class":
                ce = self.pick(self.classes) if self.chance(0.6) else self.class_expr(1)
                axioms.append(("ClassAssertion", ce, self.individual(True)))
            elif kind == "role":
                role = self.any_role()
                obj = self.individual(True)
                subj = self.individual(not obj[1].startswith("_:"))
                axioms.append(("ObjectPropertyAssertion", role, subj, obj))
            elif kind == "negrole":
                axioms.append(("NegativeObjectPropertyAssertion", self.any_role(), self.individual(),
                               self.individual()))
            elif kind in ("same", "different"):
                if len(self.individuals) < 2:
                    continue
                members = self.rng.sample(self.individuals, 2)
                head = "SameIndividual" if kind == "same" else "DifferentIndividuals"
                axioms.append((head, *members))
            elif kind == "data":
                axioms.append(("DataPropertyAssertion", self.data_role(), self.individual(True), self.value()))
            else:
                axioms.append(("NegativeDataPropertyAssertion", self.data_role(), self.individual(),
                               self.value()))
        return axioms

    def keys(self):
        if not self.has("keys") or self.chance(0.7):
            return []
        simple = [r for r in self.roles if r[1] not in self.non_simple]
        objs = self.rng.sample(simple, min(len(simple), self.rng.randint(0, 1)))
        datas = self.rng.sample(self.data_roles, min(len(self.data_roles), self.rng.randint(0, 1)))
        if not objs and not datas:
            return []
        return [("HasKey", self.class_expr(1), ("()", *objs), ("()", *datas))]

    def generate(self):
        rng = self.rng
        axioms = []
        if self.has("dtdef") and self.data_roles and self.chance(0.3):
            base = self.pick(("xsd:integer", "xsd:decimal", "xsd:string", "xsd:dateTime"))
            self.defined_types = [("dt", ":DT")]
            axioms.append(("DatatypeDefinition", ("dt", ":DT"), self.restriction(base)))
        hierarchy = self.role_hierarchy()
        self.non_simple = self.compute_non_simple(hierarchy)
        axioms += hierarchy
        axioms += self.characteristics()
        for _ in range(rng.randint(3, 10)):
            axioms.append(self.class_axiom())
        axioms += self.data_axioms()
        axioms += self.keys()
        axioms += self.abox()
        rng.shuffle(axioms)
        return axioms


def generate(seed, features=FEATURES, sparse=True):
    """The axioms of the random ontology of `seed` over `features`; with `sparse`, each
    feature of SPARSE is only drawn for some documents."""
    return Generator(seed, features, sparse).generate()


# --- shrinking helpers


def sort_of(node):
    """"class", "range" or None: what a node may be replaced by in shrinking."""
    head = node[0]
    if head == "c" or head in CLASS_HEADS:
        return "class"
    if head == "dt" or head in RANGE_HEADS:
        return "range"
    return None


def _simpler(node):
    """Candidates that replace `node` by something smaller of the same sort."""
    sort = sort_of(node)
    out = []
    head = node[0]
    if sort == "class":
        if node not in (THING, NOTHING):
            out += [THING, NOTHING]
        for child in node[1:]:
            if sort_of(child) == "class":
                out.append(child)
        if head in ("ObjectIntersectionOf", "ObjectUnionOf") and len(node) > 3:
            for i in range(1, len(node)):
                out.append(node[:i] + node[i + 1:])
        if head in ("ObjectOneOf",) and len(node) > 2:
            for i in range(1, len(node)):
                out.append(node[:i] + node[i + 1:])
        if head in CARD_HEADS:
            n = node[1][1]
            if n > 0:
                out.append((head, ("n", n - 1)) + node[2:])
            if len(node) == 4:
                out.append(node[:3])
    elif sort == "range":
        if head == "DatatypeRestriction":
            out.append(node[1])
            if len(node) > 3:
                for i in range(2, len(node)):
                    out.append(node[:i] + node[i + 1:])
        for child in node[1:]:
            if sort_of(child) == "range":
                out.append(child)
        if head in ("DataIntersectionOf", "DataUnionOf", "DataOneOf") and len(node) > (3 if head != "DataOneOf" else 2):
            for i in range(1, len(node)):
                out.append(node[:i] + node[i + 1:])
    return out


def variants(axiom):
    """Every axiom obtained from `axiom` by replacing one sub-expression with a simpler one,
    largest sub-expressions first."""
    results = []

    def walk(node, rebuild):
        if node[0] in ("c", "r", "d", "i", "dt", "lit", "n"):
            if sort_of(node) == "class":
                for s in _simpler(node):
                    results.append(rebuild(s))
            return
        if sort_of(node):
            for s in _simpler(node):
                results.append(rebuild(s))
        for i in range(1, len(node)):
            def sub_rebuild(new, i=i, node=node, rebuild=rebuild):
                return rebuild(node[:i] + (new,) + node[i + 1:])
            walk(node[i], sub_rebuild)

    for i in range(1, len(axiom)):
        def top(new, i=i):
            return axiom[:i] + (new,) + axiom[i + 1:]
        walk(axiom[i], top)
    # Axioms whose list shrinks keep their arity rules.
    if axiom[0] in ("EquivalentClasses", "DisjointClasses", "SameIndividual", "DifferentIndividuals") \
            and len(axiom) > 3:
        for i in range(1, len(axiom)):
            results.append(axiom[:i] + axiom[i + 1:])
    return [r for r in results if r != axiom]


def parse(text):
    """The axioms of a document written by `document` (or any functional-syntax document
    in the same simple shape: one axiom a line, prefixed names, no annotations)."""
    axioms = []
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(("Prefix(", "Ontology(", "Declaration(", ")", "#")):
            continue
        node, rest = _parse_node(line, 0)
        axioms.append(node)
    return axioms


_ENTITY_KIND = {}


def _parse_node(text, pos):
    # Functional syntax: Head(args) | "lexical"^^dt | "lexical"@lang | name | number | (list)
    while text[pos] == " ":
        pos += 1
    if text[pos] == '"':
        end = pos + 1
        while text[end] != '"':
            end += 2 if text[end] == "\\" else 1
        end += 1
        if text.startswith("^^", end):
            end += 2
            while end < len(text) and text[end] not in " )":
                end += 1
        elif text[end] == "@":
            while end < len(text) and text[end] not in " )":
                end += 1
        return ("lit", text[pos:end]), end
    if text[pos] == "(":
        items = []
        pos += 1
        while True:
            while text[pos] == " ":
                pos += 1
            if text[pos] == ")":
                return ("()", *items), pos + 1
            item, pos = _parse_node(text, pos)
            items.append(item)
    end = pos
    while end < len(text) and text[end] not in " ()":
        end += 1
    word = text[pos:end]
    if end < len(text) and text[end] == "(":
        items = []
        pos = end + 1
        while True:
            while text[pos] == " ":
                pos += 1
            if text[pos] == ")":
                break
            item, pos = _parse_node(text, pos)
            items.append(item)
        pos += 1
        node = (word, *items)
        return _retag(node), pos
    if word.isdigit():
        return ("n", int(word)), end
    return ("?", word), end


def _retag(node):
    """Gives the untyped names of a parsed node their kinds from their positions."""
    head = node[0]
    kids = list(node[1:])

    def cls(x):
        return ("c", x[1]) if x[0] == "?" else x

    def role(x):
        return ("r", x[1]) if x[0] == "?" else x

    def data(x):
        return ("d", x[1]) if x[0] == "?" else x

    def ind(x):
        return ("i", x[1]) if x[0] == "?" else x

    def rng_(x):
        return ("dt", x[1]) if x[0] == "?" else x

    if head in ("SubClassOf", "EquivalentClasses", "DisjointClasses", "DisjointUnion",
                "ObjectIntersectionOf", "ObjectUnionOf", "ObjectComplementOf"):
        kids = [cls(k) for k in kids]
    elif head in ("ObjectSomeValuesFrom", "ObjectAllValuesFrom"):
        kids = [role(kids[0]), cls(kids[1])]
    elif head == "ObjectHasValue":
        kids = [role(kids[0]), ind(kids[1])]
    elif head in ("ObjectHasSelf", "ObjectInverseOf", "FunctionalObjectProperty",
                  "InverseFunctionalObjectProperty", "IrreflexiveObjectProperty", "AsymmetricObjectProperty",
                  "SymmetricObjectProperty", "ReflexiveObjectProperty", "TransitiveObjectProperty",
                  "SubObjectPropertyOf", "EquivalentObjectProperties", "InverseObjectProperties",
                  "DisjointObjectProperties", "ObjectPropertyChain"):
        kids = [role(k) for k in kids]
    elif head in ("ObjectMinCardinality", "ObjectMaxCardinality", "ObjectExactCardinality"):
        kids = [kids[0], role(kids[1])] + [cls(k) for k in kids[2:]]
    elif head in ("DataMinCardinality", "DataMaxCardinality", "DataExactCardinality"):
        kids = [kids[0], data(kids[1])] + [rng_(k) for k in kids[2:]]
    elif head in ("DataSomeValuesFrom", "DataAllValuesFrom"):
        kids = [data(kids[0]), rng_(kids[1])]
    elif head == "DataHasValue":
        kids = [data(kids[0]), kids[1]]
    elif head == "ObjectOneOf" or head in ("SameIndividual", "DifferentIndividuals"):
        kids = [ind(k) for k in kids]
    elif head in ("DataIntersectionOf", "DataUnionOf", "DataComplementOf", "DataPropertyRange"):
        kids = [data(kids[0])] + [rng_(k) for k in kids[1:]] if head == "DataPropertyRange" \
            else [rng_(k) for k in kids]
    elif head == "DatatypeRestriction":
        out = [rng_(kids[0])]
        for i in range(1, len(kids), 2):
            out.append(("", ("dt", kids[i][1]), kids[i + 1]))
        kids = out
    elif head == "DatatypeDefinition":
        kids = [rng_(k) for k in kids]
    elif head in ("ObjectPropertyDomain", "ObjectPropertyRange"):
        kids = [role(kids[0]), cls(kids[1])]
    elif head == "DataPropertyDomain":
        kids = [data(kids[0]), cls(kids[1])]
    elif head in ("FunctionalDataProperty", "SubDataPropertyOf", "EquivalentDataProperties",
                  "DisjointDataProperties"):
        kids = [data(k) for k in kids]
    elif head == "ClassAssertion":
        kids = [cls(kids[0]), ind(kids[1])]
    elif head in ("ObjectPropertyAssertion", "NegativeObjectPropertyAssertion"):
        kids = [role(kids[0]), ind(kids[1]), ind(kids[2])]
    elif head in ("DataPropertyAssertion", "NegativeDataPropertyAssertion"):
        kids = [data(kids[0]), ind(kids[1]), kids[2]]
    elif head == "HasKey":
        kids = [cls(kids[0]), ("()", *[role(k) for k in kids[1][1:]]), ("()", *[data(k) for k in kids[2][1:]])]
    return (head, *kids)
