"""Reasoner errors become the module's exceptions; invariant failures become the internal-failure class."""

import pytest

import kelmon
import kelmon._native as native


@pytest.mark.parametrize(
    "variant, detail, cls, message",
    [
        ("UnsupportedConcept", "ObjectHasSelf(p)", "UnsupportedAxiomError", "unsupported concept: ObjectHasSelf(p)"),
        ("UnsupportedAxiom", "HasKey", "UnsupportedAxiomError", "unsupported axiom: HasKey"),
        ("AnonymousIndividual", "", "UnsupportedAxiomError", "anonymous individuals are not supported"),
        ("UnsupportedDataRange", "", "UnsupportedAxiomError", "data ranges and data properties are not supported"),
        ("UnknownClass", "http://example.org/A", "UnknownClassError", "http://example.org/A"),
        ("UnknownIndividual", "http://example.org/a", "UnknownIndividualError",
         "individual IRI not in ontology: http://example.org/a"),
        ("NoVerdict", "", "KelmonError", "internal: tableau returned NoVerdict (please file a bug)"),
        ("RoleChainTooLong", "", "UnsupportedAxiomError", "role chain longer than length 2 (unsupported)"),
        ("Inconsistent", "", "KelmonError", "ontology is inconsistent; every assertion is trivially entailed"),
    ],
)
def test_every_reasoner_error_maps_to_its_class_and_message(variant, detail, cls, message):
    with pytest.raises(native.KelmonError) as info:
        native._raise_reasoner_error(variant, detail)
    assert type(info.value) is getattr(native, cls)
    assert info.value.args == (message,)
    assert str(info.value) == message


def test_unknown_class_message_is_the_iri_alone_even_with_odd_characters():
    iri = "  urn:x:ä b  "
    with pytest.raises(native.UnknownClassError) as info:
        native._raise_reasoner_error("UnknownClass", iri)
    assert str(info.value) == iri


def test_invariant_failure_surfaces_as_base_exception_and_interpreter_stays_usable():
    with pytest.raises(BaseException) as info:
        native._fail_invariant("class count fits in u32")
    failure = type(info.value)
    assert not issubclass(failure, Exception)
    assert issubclass(failure, BaseException)
    assert not issubclass(failure, native.KelmonError)
    assert str(info.value) == "class count fits in u32"
    assert failure.__name__ not in native.__all__
    # the next call works normally, and the class is the same one every time
    assert native._bind_probe("p", [])[0] == "p"
    with pytest.raises(BaseException) as again:
        native._fail_invariant("TableauContext: branch id counter overflowed u32 — pathological search tree")
    assert type(again.value) is failure
    assert str(again.value).endswith("pathological search tree")


@pytest.mark.parametrize("on", ["worker", "thread"])
def test_invariant_failure_off_the_calling_thread_reaches_python_with_its_message(on):
    with pytest.raises(kelmon.InternalFailure, match="^role count fits in u32$"):
        native._fail_invariant("role count fits in u32", on=on)
    # the pool and the process survive: the same call fails the same way again
    with pytest.raises(kelmon.InternalFailure, match="^again$"):
        native._fail_invariant("again", on=on)


@pytest.mark.parametrize("name", [n for n in native.__all__ if callable(getattr(native, n))
                                  and not isinstance(getattr(native, n), type)])
def test_functions_of_unbuilt_subsystems_refuse_instead_of_answering(name):
    fn = getattr(native, name)
    try:
        fn("/nonexistent/x.ofn")
    except NotImplementedError as e:
        assert str(e) == f"{name} is not available yet"
    except (TypeError, kelmon.KelmonError, ValueError, FileNotFoundError):
        pass  # built: it checks its arguments or reports the missing file
    else:
        pytest.fail(f"{name} answered for a file that does not exist")


READER_DOCUMENTS = [
    ("ofn", b"Ontology(<http://x/o> SubClassOf(<http://x/A> <http://x/B>))"),
    ("owx", b'<?xml version="1.0"?>\n<Ontology xmlns="http://www.w3.org/2002/07/owl#" ontologyIRI="http://x/o">'
            b'<SubClassOf><Class IRI="http://x/A"/><Class IRI="http://x/B"/></SubClassOf></Ontology>'),
    ("rdf-xml", b'<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" '
                b'xmlns:rdfs="http://www.w3.org/2000/01/rdf-schema#" xmlns:owl="http://www.w3.org/2002/07/owl#">'
                b'<owl:Class rdf:about="http://x/A"><rdfs:subClassOf rdf:resource="http://x/B"/></owl:Class>'
                b'</rdf:RDF>'),
    ("omn", b"Ontology: <http://x/o>\nClass: <http://x/A>\n  SubClassOf: <http://x/B>\n"),
]


@pytest.mark.parametrize("fmt, data", READER_DOCUMENTS, ids=[f for f, _ in READER_DOCUMENTS])
def test_invariant_failure_inside_a_reader_is_an_internal_failure_not_a_parse_error(fmt, data):
    def classify():
        return native.classify_bytes(data, format=fmt, saturation_only=True)

    assert classify().is_subclass("http://x/A", "http://x/B")
    with pytest.raises(kelmon.InternalFailure) as info:
        native._call_with_reader_fault(classify)
    assert not isinstance(info.value, native.ParseError)
    assert str(info.value) == "reader fault set by a test"
    assert classify().is_subclass("http://x/A", "http://x/B")


# What a user gets wrong, and the exception that says so. Each case is one call on a
# small ontology with the class A, the individual a and the object property r.
USER_DOCUMENT = "Declaration(Class(:A)) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :a)"
X = "http://x/"
THING = "http://www.w3.org/2002/07/owl#Thing"
BOUNDED = ["classify", "disjoint_classes", "same_individuals", "different_individuals", "object_property_values"]
USER_ERRORS = [
    *[pytest.param(lambda p, n=n, b=b: getattr(kelmon, n)(p, **{b: -1}), ValueError,
                   f"argument '{b}' must not be negative, got -1", id=f"negative-{b}-{n}")
      for n in BOUNDED for b in ("per_pair_timeout_ms", "global_deadline_ms")],
    pytest.param(lambda p: kelmon.is_instance_of(p, X + "A", X + "nobody"), kelmon.UnknownIndividualError,
                 f"{X}nobody$", id="unknown-individual-is_instance_of"),
    pytest.param(lambda p: kelmon.is_instance_of(p, X + "Nope", X + "a"), kelmon.UnknownClassError,
                 f"^{X}Nope$", id="unknown-class-is_instance_of"),
    pytest.param(lambda p: kelmon.is_class_satisfiable(p, X + "Nope"), kelmon.UnknownClassError,
                 f"^{X}Nope$", id="unknown-class-is_class_satisfiable"),
    pytest.param(lambda p: kelmon.is_subclass_of(p, X + "A", X + "Nope"), kelmon.UnknownClassError,
                 f"^{X}Nope$", id="unknown-class-is_subclass_of"),
    pytest.param(lambda p: kelmon.classify(p).direct_subsumers(X + "a"), kelmon.UnknownClassError,
                 f"^{X}a$", id="individual-as-class-in-a-classification"),
    pytest.param(lambda p: kelmon.class_expression_instances(p, "Nope"), ValueError,
                 "unknown name 'Nope'", id="unknown-name-in-a-class-expression"),
    # The instance kind takes the individual first: the other order names a class that is not one.
    *[pytest.param(lambda p, f=f: getattr(kelmon, f)(p, ["instance", X + "A", X + "a"]), kelmon.UnknownClassError,
                   f"^{X}a$", id=f"instance-query-in-is_instance_of-order-{f}") for f in ("justify", "justify_all",
                                                                                           "repair")],
]


@pytest.mark.parametrize("call, error, message", USER_ERRORS)
def test_a_mistake_raises_the_exception_that_names_it(write_document, call, error, message):
    with pytest.raises(error, match=message) as raised:
        call(write_document(USER_DOCUMENT))
    assert type(raised.value) is error or error is ValueError


# Every function that reads a document raises FileNotFoundError for a missing one,
# given otherwise valid arguments.
MISSING_FILE_CALLS = {
    "justify": (["unsat", X + "A"],), "justify_all": (["unsat", X + "A"],), "repair": (["unsat", X + "A"],),
    "is_class_satisfiable": (X + "A",), "is_subclass_of": (X + "A", X + "A"), "instances_of": (X + "A",),
    "is_instance_of": (X + "A", X + "a"), "class_expression_satisfiable": ("A",),
    "class_expression_entailed_subclass": ("A", "A"), "class_expression_instances": ("A",),
}
PATH_FUNCTIONS = sorted(n for n in native.__all__ if callable(getattr(native, n)) and not isinstance(
    getattr(native, n), type) and "path" in (getattr(native, n).__text_signature__ or "").split(",")[0])


@pytest.mark.parametrize("name", PATH_FUNCTIONS)
def test_a_missing_file_is_file_not_found_for_every_reader(tmp_path, name):
    missing = str(tmp_path / "missing.ofn")
    with pytest.raises(FileNotFoundError) as raised:
        getattr(kelmon, name)(missing, *MISSING_FILE_CALLS.get(name, ()))
    assert not isinstance(raised.value, native.KelmonError)
    assert "missing.ofn" in str(raised.value)


# A NUL in a path would make the OS open the shorter path before it, another
# file that may well exist: every reader refuses it, as Python's open() does.
@pytest.mark.parametrize("name", PATH_FUNCTIONS)
def test_a_path_with_a_nul_is_refused_not_cut_short(write_document, name):
    existing = write_document(USER_DOCUMENT)
    with pytest.raises(ValueError, match="embedded null byte"):
        getattr(kelmon, name)(existing + "\0.ofn", *MISSING_FILE_CALLS.get(name, ()))


def test_owl_thing_is_a_class_wherever_a_class_is_asked_for(write_document):
    path = write_document(USER_DOCUMENT)
    assert kelmon.is_class_satisfiable(path, THING) is True
    assert kelmon.is_subclass_of(path, X + "A", THING) is True
    assert kelmon.is_subclass_of(path, THING, X + "A") is False
    assert kelmon.instances_of(path, THING) == [X + "a"]
    assert kelmon.is_instance_of(path, THING, X + "a") is True
    assert kelmon.class_expression_instances(path, "owl:Thing") == [X + "a"]
    assert kelmon.classify(path).is_subclass(X + "A", THING)
    # Entailed by the declarations alone: one empty justification.
    assert kelmon.justify_all(path, ["instance", X + "a", THING]) == [[]]
