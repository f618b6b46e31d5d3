"""Module start-up: version, exception classes, registered names and signatures."""

import inspect
import os
import shutil
import subprocess
import sys
import tomllib

import pytest

import kelmon
import kelmon._native as native

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

EXPECTED_ALL = [
    "__version__", "KelmonError", "ParseError", "UnsupportedAxiomError", "UnknownClassError",
    "UnknownIndividualError", "Classification", "classify", "classify_bytes", "is_consistent", "is_class_satisfiable",
    "is_subclass_of", "is_instance_of", "instances_of", "realize", "disjoint_classes",
    "disjoint_object_properties", "disjoint_data_properties", "object_property_hierarchy",
    "data_property_hierarchy", "same_individuals", "different_individuals",
    "object_property_values", "data_property_values", "class_expression_satisfiable",
    "class_expression_entailed_subclass", "class_expression_instances", "dropped_axioms",
    "materialize_inferred_subclass_axioms", "materialize_inferred_class_assertions",
    "materialize_inferred_property_assertions", "materialize_inferred_data_property_assertions",
    "materialize_inferred_subobjectproperty_axioms", "materialize_inferred_subdataproperty_axioms",
    "materialize_existential_successors", "justify", "justify_all", "diagnose", "repair",
    "render_manchester", "PreparedOntology", "prepare", "prepare_bytes",
]

SIGNATURES = {
    "classify": "(path, *, per_pair_timeout_ms=100, global_deadline_ms=60000, saturation_only=False)",
    "classify_bytes": "(data, *, format, per_pair_timeout_ms=100, global_deadline_ms=60000, saturation_only=False)",
    "is_consistent": "(path)",
    "is_class_satisfiable": "(path, class_iri)",
    "is_subclass_of": "(path, sub, sup)",
    "is_instance_of": "(path, class_iri, individual_iri)",
    "class_expression_entailed_subclass": "(path, sub_ce, sup_ce)",
    "justify": "(path, query)",
    "justify_all": "(path, query, max=10)",
    "repair": "(path, query, max=10)",
    "render_manchester": "(path)",
    "prepare_bytes": "(data, *, format)",
}


def test_version_is_the_one_written_in_pyproject():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        written = tomllib.load(f)["project"]["version"]
    assert native.__version__ == written
    assert kelmon.__version__ == written


def test_all_lists_the_43_names_in_registration_order():
    assert native.__all__ == EXPECTED_ALL
    for name in EXPECTED_ALL:
        assert hasattr(native, name), name


@pytest.mark.parametrize(
    "name, doc",
    [
        ("KelmonError", "Base exception for all kelmon errors."),
        ("ParseError", "OWL parser failure."),
        ("UnsupportedAxiomError", "Axiom or class expression kelmon can't represent."),
        ("UnknownClassError", "Class IRI not declared in the ontology."),
        ("UnknownIndividualError", "Individual IRI not in the ontology."),
    ],
)
def test_exception_classes_have_their_names_docs_and_bases(name, doc):
    cls = getattr(native, name)
    assert cls.__module__ == "kelmon"
    assert cls.__name__ == name
    assert cls.__doc__ == doc
    if name == "KelmonError":
        assert cls.__bases__ == (Exception,)
    else:
        assert cls.__bases__ == (native.KelmonError,)


def test_exception_classes_are_created_once_per_process():
    import importlib.util
    import sys

    spec = importlib.util.find_spec("kelmon._native")
    second = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(second)
    assert second.KelmonError is native.KelmonError
    assert second.Classification is native.Classification
    assert second.__all__ == EXPECTED_ALL
    assert "kelmon._native" in sys.modules


def test_import_leaves_out_the_pure_python_modules_it_needs_only_later():
    # Without site (which loads some of them itself), importing the package adds
    # neither functools (collections and more with it: milliseconds of every start)
    # nor warnings, needed only once an answer is flagged.
    parent = os.path.dirname(os.path.dirname(os.path.abspath(kelmon.__file__)))
    code = ("import sys; sys.path.insert(0, sys.argv[1]); import kelmon; "
            "print(' '.join(m for m in ('functools', 'collections', 'warnings') if m in sys.modules))")
    out = subprocess.run([sys.executable, "-S", "-c", code, parent], capture_output=True, text=True, check=True)
    assert out.stdout.split() == []


@pytest.mark.parametrize("name, sig", sorted(SIGNATURES.items()))
def test_functions_carry_their_signature(name, sig):
    fn = getattr(native, name)
    assert str(inspect.signature(fn)) == sig
    assert fn.__module__ == "kelmon._native"
    # the Python layer keeps the native signature, wrapped or not
    assert str(inspect.signature(getattr(kelmon, name))) == sig


def test_manchester_and_dropped_axiom_docs_are_exact():
    assert native.render_manchester.__doc__ == (
        "Every logical axiom of the ontology at `path`, rendered as Manchester\n"
        "syntax strings (declarations, imports, and ontology annotations are\n"
        "skipped as non-logical noise). Same renderer `justify` uses."
    )
    assert native.dropped_axioms.__doc__.startswith("Kinds and counts of axioms conversion could not represent (a sound\n")


@pytest.mark.parametrize(
    "name, doc",
    [
        ("is_class_satisfiable", "True iff `class_iri` is satisfiable (not ⊑ ⊥)."),
        ("justify", "One minimal justification of an entailment, as a list of Manchester axiom\n"
                    "strings; an empty list if the entailment does not hold.\n"
                    "`query` is a list of str, a keyword and then the IRIs it is about (full IRIs):\n"
                    '  ["subclass", SUB, SUP]          SUB ⊑ SUP\n'
                    '  ["equivalent", A, B]            A ≡ B\n'
                    '  ["disjoint", A, B]              A ⊓ B ⊑ ⊥\n'
                    '  ["unsat", C]                    C ⊑ ⊥\n'
                    '  ["instance", INDIVIDUAL, CLASS] INDIVIDUAL : CLASS (individual FIRST,\n'
                    "                                   the opposite of `is_instance_of`)\n"
                    '  ["inconsistent"]                the ontology is inconsistent\n'
                    '  ["subproperty", P, Q]           object property P ⊑ Q\n'
                    '  ["equiv-property", P, Q]        object properties P ≡ Q\n'
                    '  ["disjoint-property", P, Q]     object properties P and Q disjoint\n'
                    '  ["property", SUBJECT, P, OBJECT] the assertion P(SUBJECT, OBJECT)\n'
                    '  ["same", A, B]                  individuals A = B\n'
                    '  ["different", A, B]             individuals A ≠ B\n'
                    '  ["subdata-property", DP, DQ]    data property DP ⊑ DQ\n'
                    '  ["equiv-data-property", DP, DQ] data properties DP ≡ DQ\n'
                    '  ["disjoint-data-property", DP, DQ] data properties DP and DQ disjoint\n'
                    '  ["data-value", SUBJECT, DP, VALUE] the data assertion DP(SUBJECT, VALUE); VALUE is\n'
                    "                                   a lexical form, optionally with ^^<datatype IRI>\n"
                    "                                   (xsd:string without)\n"
                    "A class the ontology does not have in a subclass, equivalent, disjoint, unsat or\n"
                    "instance query raises UnknownClassError, and such an individual in an instance\n"
                    "query UnknownIndividualError; in the other forms a name the ontology does not use\n"
                    "makes the entailment false (no error).\n"
                    "A malformed query raises ValueError listing these forms.\n"
                    "The search is bounded: 60 s in all (KELMON_JUSTIFY_SEARCH_MS), 10 s for each\n"
                    "entailment test (KELMON_JUSTIFY_ORACLE_MS) and, when KELMON_JUSTIFY_SEARCH_CALLS\n"
                    "is set, that many tests; 0 lifts a bound. A search they cut before it settles a\n"
                    'minimal justification raises KelmonError ("could not decide").'),
        ("prepare_bytes", "`kelmon.prepare_bytes(data, *, format)` — same, from in-memory bytes.\n"
                          "`format` is required and keyword-only (as on `classify_bytes`): one of\n"
                          '`"ofn"`, `"owx"`, `"rdf-xml"`, `"omn"`.'),
        ("materialize_inferred_subclass_axioms", "Returns every (sub, sup) class IRI pair `(sub, sup)` such that\n"
                                                 "`sub ⊑ sup` is entailed. Excludes:\n"
                                                 "- Reflexive pairs (`sub == sup`)\n"
                                                 "- Pairs involving `owl:Thing` or `owl:Nothing`\n"
                                                 "- Pairs from unsatisfiable classes (which trivially subsume all)\n"
                                                 "Raises if the ontology is inconsistent."),
    ],
)
def test_function_docs_keep_their_exact_text(name, doc):
    assert getattr(native, name).__doc__ == doc


@pytest.mark.parametrize("cls", ["Classification", "PreparedOntology"])
def test_classes_are_heap_types_that_cannot_be_called(cls):
    t = getattr(native, cls)
    assert isinstance(t, type)
    assert t.__module__ == "kelmon"
    with pytest.raises(TypeError):
        t()


def test_python_layer_reexports_everything_and_adds_the_warning_class():
    for name in EXPECTED_ALL:
        assert hasattr(kelmon, name)
    assert issubclass(kelmon.IncompleteQueryWarning, UserWarning)
    assert "IncompleteQueryWarning" in kelmon.__all__


# Raptor (and the ~35 libraries it links) is loaded only for an RDF/XML document that the
# common reader leaves to it, never at import nor for the RDF/XML that ontologies commonly use.
RAPTOR_PROBE = """
import sys, kelmon
def raptor_loaded():
    with open("/proc/self/maps") as maps:
        return "libraptor2" in maps.read()
def read(path):
    if how == "path":
        return kelmon.classify(path, saturation_only=True)
    with open(path, "rb") as f:
        return kelmon.classify_bytes(f.read(), format="rdf-xml", saturation_only=True)
owx, rdf, full, how = sys.argv[1:]
seen = [raptor_loaded()]
before = kelmon.classify(owx, saturation_only=True)
seen.append(raptor_loaded())
after = read(rdf)
seen.append(raptor_loaded())
full_reading = read(full)
seen.append(raptor_loaded())
print(seen, sorted(before.classes) == sorted(after.classes) and len(after.classes) > 3,
      full_reading.is_subclass("http://example.org/full#A", "http://example.org/full#B"))
"""


@pytest.mark.skipif(not os.path.exists("/proc/self/maps"), reason="needs /proc/self/maps")
@pytest.mark.parametrize("how", ["path", "bytes"])
def test_raptor_is_loaded_only_when_rdf_xml_needs_it(how):
    data = os.path.join(ROOT, "tests", "data")
    done = subprocess.run([sys.executable, "-c", RAPTOR_PROBE, os.path.join(data, "family_small.owx"),
                           os.path.join(data, "family_small.rdf"), os.path.join(data, "rdf_full_parser.rdf"), how],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split("\n")[0] == "[False, False, False, True] True True"


def test_missing_rdf_xml_parser_library_is_a_parse_error_naming_it(tmp_path):
    # The package copied without its parser library: other formats and the RDF/XML that
    # the common reader takes still read.
    package = os.path.dirname(kelmon.__file__)
    shutil.copytree(package, tmp_path / "kelmon", ignore=shutil.ignore_patterns("libkelmon_rdf_xml*"))
    data = os.path.join(ROOT, "tests", "data")
    probe = (
        "import sys, kelmon\n"
        "print(len(kelmon.classify(sys.argv[1], saturation_only=True).classes))\n"
        "print(len(kelmon.classify(sys.argv[2], saturation_only=True).classes))\n"
        "try:\n"
        "    kelmon.classify(sys.argv[3], saturation_only=True)\n"
        "except kelmon.ParseError as e:\n"
        "    print(e)\n"
    )
    env = dict(os.environ, PYTHONPATH=str(tmp_path))
    done = subprocess.run([sys.executable, "-c", probe, os.path.join(data, "family_small.owx"),
                           os.path.join(data, "family_small.rdf"), os.path.join(data, "rdf_full_parser.rdf")],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    owx_classes, rdf_classes, message = done.stdout.strip().split("\n")
    assert int(owx_classes) > 3 and rdf_classes == owx_classes
    assert message.startswith("parse rdf-xml: cannot load the RDF/XML parser library: ")
    assert str(tmp_path / "kelmon" / "libkelmon_rdf_xml.so") in message
