"""Writes the LUBM TBox (lubm-univ-bench.owx) with k renamed copies of the assertions of
lubm-university0.rdf as one OWL/XML document: copy j renames every individual
http://www.X... to http://cj.www.X..., so the copies share no individual and the
ABox grows linearly in k while its shape stays that of LUBM.

Run: python3 bench/lubm_copies.py K OUT.owx
"""

import os
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr, escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))
from shared_paths import CORPUS as _SHARED_CORPUS  # noqa: E402

ONTOLOGIES = os.path.join(_SHARED_CORPUS, "ontologies")
TBOX = os.path.join(ONTOLOGIES, "lubm-univ-bench.owx")
ABOX = os.path.join(ONTOLOGIES, "lubm-university0.rdf")

RDF = "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}"


def _iri(tag):
    """An ElementTree tag {ns}local as the IRI ns+local."""
    ns, local = tag[1:].split("}")
    return ns + local


def read_assertions(path=ABOX):
    """The assertions of an RDF/XML document of typed nodes (the shape LUBM's generator
    writes): a list of ("class", C, a), ("object", P, a, b) and ("data", P, a, text)."""
    out = []

    def node(element):
        subject = element.get(RDF + "about")
        if element.tag != RDF + "Description":
            out.append(("class", _iri(element.tag), subject))
        for prop in element:
            target = prop.get(RDF + "resource")
            if target is not None:
                out.append(("object", _iri(prop.tag), subject, target))
            elif len(prop):
                for inner in prop:
                    out.append(("object", _iri(prop.tag), subject, node(inner)))
            else:
                out.append(("data", _iri(prop.tag), subject, prop.text or ""))
        return subject

    for element in ET.parse(path).getroot():
        if element.get(RDF + "about") is not None:
            node(element)
    return out


def renamed(iri, copy):
    return iri.replace("http://www.", f"http://c{copy}.www.", 1) if copy else iri


def assertion_xml(assertion, copy):
    kind = assertion[0]
    if kind == "class":
        _, cls, a = assertion
        return (f"<ClassAssertion><Class IRI={quoteattr(cls)}/>"
                f"<NamedIndividual IRI={quoteattr(renamed(a, copy))}/></ClassAssertion>")
    if kind == "object":
        _, prop, a, b = assertion
        return (f"<ObjectPropertyAssertion><ObjectProperty IRI={quoteattr(prop)}/>"
                f"<NamedIndividual IRI={quoteattr(renamed(a, copy))}/>"
                f"<NamedIndividual IRI={quoteattr(renamed(b, copy))}/></ObjectPropertyAssertion>")
    _, prop, a, text = assertion
    return (f"<DataPropertyAssertion><DataProperty IRI={quoteattr(prop)}/>"
            f"<NamedIndividual IRI={quoteattr(renamed(a, copy))}/>"
            f"<Literal>{escape(text)}</Literal></DataPropertyAssertion>")


def write_copies(k, out_path, tbox=TBOX, abox=ABOX):
    """Writes the TBox with k copies of the ABox to out_path; returns the number of
    assertions written."""
    with open(tbox, encoding="utf-8") as f:
        text = f.read()
    end = text.rindex("</Ontology>")
    assertions = read_assertions(abox)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text[:end])
        for copy in range(k):
            for assertion in assertions:
                f.write("    " + assertion_xml(assertion, copy) + "\n")
        f.write(text[end:])
    return k * len(assertions)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: lubm_copies.py K OUT.owx")
    count = write_copies(int(sys.argv[1]), sys.argv[2])
    print(f"{count} assertions written to {sys.argv[2]}")


if __name__ == "__main__":
    main()
