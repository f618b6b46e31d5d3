// The reverse mapping works in passes over the subject-indexed graph: typing triples
// give the entity kinds and declarations; every other triple is read as the main
// triple of at most one axiom; reification nodes (owl:Axiom) give annotated copies of
// those axioms, which replace the plain ones; the blank nodes of multi-triple axioms
// (owl:AllDisjointClasses, owl:AllDifferent, owl:AllDisjointProperties,
// owl:NegativePropertyAssertion) give their axioms with the node's own annotations.
// Blank-node class expressions, data ranges and annotation sets are built bottom-up
// with an explicit stack and memoised, so neither deep nesting nor cycles can exhaust
// the stack or loop.
#include "owl/internal/rdf_mapping.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <tsl/robin_map.h>

#include "owl/facet.h"
#include "owl/structural.h"
#include "owl/vocabulary.h"

namespace kelmon::owl::rdf {

namespace {

// ---- Vocabulary ------------------------------------------------------------------
enum class V : uint8_t {
  // Each enumerator is an index into kVocab and vocab_, so the order here must match the order of
  // the strings in kVocab one for one; Count sizes both arrays and also serves class_parts as the
  // marker for "no kind seen yet".
  RdfType, RdfFirst, RdfRest, RdfNil, RdfList, RdfProperty,
  RdfsSubClassOf, RdfsSubPropertyOf, RdfsDomain, RdfsRange, RdfsDatatype, RdfsClass,
  RdfsLiteral,
  OwlOntology, OwlImports, OwlVersionIri, OwlClass, OwlRestriction, OwlObjectProperty,
  OwlDatatypeProperty, OwlAnnotationProperty, OwlOntologyProperty, OwlNamedIndividual,
  OwlDataRange, OwlDeprecatedClass, OwlDeprecatedProperty, OwlDeprecated, OwlThing,
  OwlNothing, OwlTopObjectProperty, OwlBottomObjectProperty, OwlTopDataProperty,
  OwlBottomDataProperty,
  OwlIntersectionOf, OwlUnionOf, OwlComplementOf, OwlOneOf, OwlDatatypeComplementOf,
  OwlOnDatatype, OwlWithRestrictions, OwlOnProperty, OwlOnProperties, OwlSomeValuesFrom,
  OwlAllValuesFrom, OwlHasValue, OwlHasSelf, OwlMinCardinality, OwlMaxCardinality,
  OwlCardinality, OwlMinQualifiedCardinality, OwlMaxQualifiedCardinality,
  OwlQualifiedCardinality, OwlOnClass, OwlOnDataRange, OwlInverseOf,
  OwlEquivalentClass, OwlDisjointWith, OwlDisjointUnionOf, OwlAllDisjointClasses,
  OwlMembers, OwlDistinctMembers, OwlPropertyChainAxiom, OwlEquivalentProperty,
  OwlPropertyDisjointWith, OwlAllDisjointProperties, OwlHasKey, OwlSameAs,
  OwlDifferentFrom, OwlAllDifferent, OwlNegativePropertyAssertion, OwlSourceIndividual,
  OwlAssertionProperty, OwlTargetIndividual, OwlTargetValue, OwlFunctionalProperty,
  OwlInverseFunctionalProperty, OwlTransitiveProperty, OwlSymmetricProperty,
  OwlAsymmetricProperty, OwlReflexiveProperty, OwlIrreflexiveProperty, OwlAxiom,
  OwlAnnotation, OwlAnnotatedSource, OwlAnnotatedProperty, OwlAnnotatedTarget,
  XsdBoolean, OwlDataComplementOf,
  Count,
};

// The namespace macros build each entry by adjacent string-literal concatenation, and they are
// undefined right after the tables so they do not reach any later code.
#define KELMON_RDF "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
#define KELMON_RDFS "http://www.w3.org/2000/01/rdf-schema#"
#define KELMON_OWL "http://www.w3.org/2002/07/owl#"
// The entries follow the enumerator order of V exactly; the last two, the XSD boolean IRI and
// owl:dataComplementOf, correspond to the last two enumerators, XsdBoolean and
// OwlDataComplementOf.
constexpr std::array<std::string_view, static_cast<size_t>(V::Count)> kVocab{
    KELMON_RDF "type", KELMON_RDF "first", KELMON_RDF "rest", KELMON_RDF "nil",
    KELMON_RDF "List", KELMON_RDF "Property",
    KELMON_RDFS "subClassOf", KELMON_RDFS "subPropertyOf", KELMON_RDFS "domain",
    KELMON_RDFS "range", KELMON_RDFS "Datatype", KELMON_RDFS "Class", KELMON_RDFS "Literal",
    KELMON_OWL "Ontology", KELMON_OWL "imports", KELMON_OWL "versionIRI", KELMON_OWL "Class",
    KELMON_OWL "Restriction", KELMON_OWL "ObjectProperty", KELMON_OWL "DatatypeProperty",
    KELMON_OWL "AnnotationProperty", KELMON_OWL "OntologyProperty",
    KELMON_OWL "NamedIndividual", KELMON_OWL "DataRange", KELMON_OWL "DeprecatedClass",
    KELMON_OWL "DeprecatedProperty", KELMON_OWL "deprecated", KELMON_OWL "Thing",
    KELMON_OWL "Nothing", KELMON_OWL "topObjectProperty", KELMON_OWL "bottomObjectProperty",
    KELMON_OWL "topDataProperty", KELMON_OWL "bottomDataProperty",
    KELMON_OWL "intersectionOf", KELMON_OWL "unionOf", KELMON_OWL "complementOf",
    KELMON_OWL "oneOf", KELMON_OWL "datatypeComplementOf", KELMON_OWL "onDatatype",
    KELMON_OWL "withRestrictions", KELMON_OWL "onProperty", KELMON_OWL "onProperties",
    KELMON_OWL "someValuesFrom", KELMON_OWL "allValuesFrom", KELMON_OWL "hasValue",
    KELMON_OWL "hasSelf", KELMON_OWL "minCardinality", KELMON_OWL "maxCardinality",
    KELMON_OWL "cardinality", KELMON_OWL "minQualifiedCardinality",
    KELMON_OWL "maxQualifiedCardinality", KELMON_OWL "qualifiedCardinality",
    KELMON_OWL "onClass", KELMON_OWL "onDataRange", KELMON_OWL "inverseOf",
    KELMON_OWL "equivalentClass", KELMON_OWL "disjointWith", KELMON_OWL "disjointUnionOf",
    KELMON_OWL "AllDisjointClasses", KELMON_OWL "members", KELMON_OWL "distinctMembers",
    KELMON_OWL "propertyChainAxiom", KELMON_OWL "equivalentProperty",
    KELMON_OWL "propertyDisjointWith", KELMON_OWL "AllDisjointProperties",
    KELMON_OWL "hasKey", KELMON_OWL "sameAs", KELMON_OWL "differentFrom",
    KELMON_OWL "AllDifferent", KELMON_OWL "NegativePropertyAssertion",
    KELMON_OWL "sourceIndividual", KELMON_OWL "assertionProperty",
    KELMON_OWL "targetIndividual", KELMON_OWL "targetValue", KELMON_OWL "FunctionalProperty",
    KELMON_OWL "InverseFunctionalProperty", KELMON_OWL "TransitiveProperty",
    KELMON_OWL "SymmetricProperty", KELMON_OWL "AsymmetricProperty",
    KELMON_OWL "ReflexiveProperty", KELMON_OWL "IrreflexiveProperty", KELMON_OWL "Axiom",
    KELMON_OWL "Annotation", KELMON_OWL "annotatedSource", KELMON_OWL "annotatedProperty",
    KELMON_OWL "annotatedTarget",
    "http://www.w3.org/2001/XMLSchema#boolean", KELMON_OWL "dataComplementOf",
};

// Annotation properties every ontology has without declaring them.
constexpr std::array<std::string_view, 9> kBuiltInAnnotationProperties{
    KELMON_RDFS "label", KELMON_RDFS "comment", KELMON_RDFS "seeAlso",
    KELMON_RDFS "isDefinedBy", KELMON_OWL "deprecated", KELMON_OWL "versionInfo",
    KELMON_OWL "priorVersion", KELMON_OWL "backwardCompatibleWith",
    KELMON_OWL "incompatibleWith",
};
// Datatypes outside the XSD namespace that every ontology has.
constexpr std::array<std::string_view, 6> kBuiltInDatatypes{
    KELMON_RDFS "Literal", KELMON_RDF "PlainLiteral", KELMON_RDF "XMLLiteral",
    KELMON_RDF "langString", KELMON_OWL "real", KELMON_OWL "rational",
};
#undef KELMON_RDF
#undef KELMON_RDFS
#undef KELMON_OWL

// ---- Term flags ------------------------------------------------------------------
enum : uint16_t {
  // Entity kinds come from declarations, built-ins and use, and one term may carry several at
  // once; the readers below settle conflicts (a property flagged both data and object, for
  // instance, is not read as a data property).
  kClassFlag = 1 << 0,
  kDatatypeFlag = 1 << 1,
  kObjectPropertyFlag = 1 << 2,
  kDataPropertyFlag = 1 << 3,
  kAnnotationPropertyFlag = 1 << 4,
  kIndividualFlag = 1 << 5,
  // A blank node that is part of the encoding (an expression, list, reification or
  // multi-triple axiom node), never an anonymous individual.
  kStructuralFlag = 1 << 6,
  // An IRI of the RDF, RDFS or OWL vocabulary.
  kReservedFlag = 1 << 7,
  // Set on subjects typed owl:Ontology; read_main_triples skips every triple about such a subject,
  // so header triples are read only by read_ontology.
  kOntologyFlag = 1 << 8,
  // build_class refuses any node with this flag, and looks_like_data_range accepts it, so a typed
  // range node never reads as a class expression.
  kDataRangeNodeFlag = 1 << 9,  // a blank node typed rdfs:Datatype or owl:DataRange
  // How a predicate outside the reserved vocabulary is used: with literal objects, or
  // with IRI or blank-node objects.
  kUsedWithLiteralFlag = 1 << 10,
  // Both usage flags are set in classify_terms for every IRI predicate; they decide
  // is_data_property only for predicates that carry no declared kind and are not reserved.
  kUsedWithNodeFlag = 1 << 11,
};

// What a memoised evaluation builds from a node.
enum class Want : uint8_t { Class, Range, Annotations };

// One unit of memoised work: a blank node and what it is read as. The same node can be evaluated
// separately as a class, a range and an annotation set, each with its own memo.
struct Item {
  TermId node;
  Want want;
};

// The memo is keyed by the raw term index. A present key means evaluation has finished even if the
// value is nullopt, so a node that built nothing is never evaluated again.
template <class T>
struct Memo {
  // nullopt: the node does not encode a T (or sits on a cycle).
  tsl::robin_map<uint32_t, std::optional<T>> done;
  // Null means the node has not been evaluated yet; a pointer to nullopt means it was evaluated
  // and encodes nothing. done() and the operand readers rely on this difference.
  const std::optional<T>* find(TermId t) const {
    auto it = done.find(t.v);
    return it == done.end() ? nullptr : &it->second;
  }
};

// The overload is picked by the type of the destination field, so the same call compiles whether a
// node id or a language tag is held as a string or as an interned Iri; [[maybe_unused]] keeps the
// overload that goes unused from raising a warning.
[[maybe_unused]] void set_node_id(std::string& out, IriTable&, std::string_view id) { out.assign(id); }
[[maybe_unused]] void set_node_id(Iri& out, IriTable& table, std::string_view id) { out = table.intern(id); }

// Decides from the IRI text alone: any IRI starting with vocab::kXsd counts, whether or not it
// names an actual datatype, and so do the six extra datatypes in kBuiltInDatatypes, such as
// rdfs:Literal.
bool is_xsd_or_builtin_datatype(std::string_view iri) {
  if (iri.starts_with(vocab::kXsd)) return true;
  for (auto d : kBuiltInDatatypes)
    if (iri == d) return true;
  return false;
}

// Trims spaces, tabs and newlines at both ends and one leading plus sign, then requires the rest
// to be entirely decimal digits that fit in uint32_t. Example: " +3\n" gives 3, while "-1", "3.0",
// "++3", "" and "4294967296" give nullopt.
std::optional<uint32_t> non_negative_int(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Converts every node with fn; fails as soon as one node does not convert.
template <class T, class Fn>
bool convert_all(const std::vector<TermId>& nodes, std::vector<T>& out, Fn&& fn) {
  // On failure, out keeps the items converted before the failing node; every caller drops the
  // whole result when this returns false, so that partial content is never used.
  out.reserve(out.size() + nodes.size());
  for (TermId n : nodes) {
    auto v = fn(n);
    if (!v) return false;
    out.push_back(std::move(*v));
  }
  return true;
}

// Holds all per-graph state for one mapping. run is meant to be called once, because it moves
// plain_ and annotated_ out and then resets them.
class Mapper {
 public:
  // Only a reference to the graph is kept, so the graph must outlive the Mapper; map_graph keeps
  // both within one call.
  explicit Mapper(const Graph& g) : g_(g) {}

  // The order of the passes matters. Vocabulary ids and flags must exist before typing, and typing
  // must be complete before any axiom is read, because the axiom readers choose class, data or
  // object readings from the flags. Reified axioms come after the main triples so that
  // reified_bare_ can cancel their plain copies at the end.
  std::expected<LoadedOntology, ParseError> run() {
    // Vocabulary terms absent from the graph stay as none ids; is() and object() treat a none id
    // as absent, so such a term never matches.
    for (size_t i = 0; i < kVocab.size(); ++i) vocab_[i] = g_.find_iri(kVocab[i]);
    // flags_ and iris_ are both indexed by TermId::v and sized to the term count, so every term
    // has one slot in each.
    flags_.assign(g_.term_count(), 0);
    iris_.resize(g_.term_count());
    classify_terms();
    index_reifications();

    read_typing();
    read_main_triples();
    read_reified_axioms();
    read_multi_triple_axioms();
    read_ontology();
    // Any pass can set too_deep_ during evaluation; the whole result is then discarded and an
    // error at position 0, 0 is returned instead of a partial ontology.
    if (too_deep_) {
      return std::unexpected(ParseError{
          0, 0, "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels"});
    }

    LoadedOntology out;
    // Annotated, multi-triple and header axioms go first, followed by the plain ones that survive
    // the filter below.
    std::vector<AnnotatedAxiom> all = std::move(annotated_);
    all.reserve(all.size() + plain_.size());
    for (auto& a : plain_) {
      // A reified axiom stands for its main triple: the plain reading is not kept.
      if (!reified_bare_.empty() && reified_bare_.contains(a)) continue;
      all.push_back(std::move(a));
    }
    // Both containers are reset to free their memory, since their contents have already been moved
    // into all.
    plain_ = {};
    reified_bare_ = AxiomSet{};
    out.axioms.insert_all(std::move(all));
    // Each lost axiom counts once: a kind recorded three times calls count_unread three times with
    // the same text.
    for (const auto& [text, count] : unread_)
      for (uint64_t i = 0; i < count; ++i) out.axioms.count_unread(text);
    return out;
  }

 private:
  // ---- Terms ---------------------------------------------------------------------
  TermId v(V which) const { return vocab_[static_cast<size_t>(which)]; }
  // The explicit none check keeps an absent vocabulary term, whose id is none, from matching a
  // none id.
  bool is(TermId t, V which) const { return !t.none() && t == v(which); }
  const Term& term(TermId t) const { return g_.term(t); }
  bool is_iri(TermId t) const { return term(t).kind == TermKind::Iri; }
  bool is_blank(TermId t) const { return term(t).kind == TermKind::Blank; }
  bool is_literal(TermId t) const { return term(t).kind == TermKind::Literal; }
  // True when any of the bits in f are set, so a mask of several flags asks "has any of these
  // kinds".
  bool has(TermId t, uint16_t f) const { return (flags_[t.v] & f) != 0; }

  // Interns each term's text at most once; an empty cached Iri means the term has not been
  // interned yet. The returned reference points into iris_, which is not resized after run's
  // setup.
  const Iri& iri(TermId t) {
    Iri& cached = iris_[t.v];
    if (cached.empty()) cached = table_.intern(term(t).text);
    return cached;
  }

  // The single object of (s, p, ?), or none when there is no such triple.
  TermId object(TermId s, V p) const {
    // When several triples match, the first one in g_.about's order wins and the rest are ignored;
    // callers that must reject duplicates, like read_list, scan the triples themselves.
    TermId want = v(p);
    if (want.none()) return {};
    for (const Triple& t : g_.about(s))
      if (t.p == want) return t.o;
    return {};
  }

  // Runs before any typing is read: it sets reserved and datatype flags from IRI text, kinds for
  // the built-in entities, usage flags for predicates, and the structural flag for blank nodes
  // that carry encoding predicates.
  void classify_terms() {
    for (size_t i = 0; i < g_.term_count(); ++i) {
      const Term& t = g_.term(TermId{static_cast<uint32_t>(i)});
      if (t.kind != TermKind::Iri) continue;
      std::string_view s = t.text;
      // Every IRI in the OWL, RDF or RDFS namespace is reserved, including ones that are not in
      // kVocab.
      if (s.starts_with(vocab::kOwl) || s.starts_with(vocab::kRdf) || s.starts_with(vocab::kRdfs))
        flags_[i] |= kReservedFlag;
      // Datatype kind comes from the name alone, so xsd:integer is a datatype even without a
      // declaration.
      if (is_xsd_or_builtin_datatype(s)) flags_[i] |= kDatatypeFlag;
    }
    // Built-in annotation properties are flagged only when the graph contains them; find_iri
    // returns none for the others.
    for (auto name : kBuiltInAnnotationProperties) {
      TermId t = g_.find_iri(name);
      if (!t.none()) flags_[t.v] |= kAnnotationPropertyFlag;
    }
    auto mark = [&](V which, uint16_t f) {
      if (!v(which).none()) flags_[v(which).v] |= f;
    };
    // The built-in top and bottom entities receive their kinds here, because graphs normally do
    // not declare them.
    mark(V::OwlThing, kClassFlag);
    mark(V::OwlNothing, kClassFlag);
    mark(V::OwlTopObjectProperty, kObjectPropertyFlag);
    mark(V::OwlBottomObjectProperty, kObjectPropertyFlag);
    mark(V::OwlTopDataProperty, kDataPropertyFlag);
    mark(V::OwlBottomDataProperty, kDataPropertyFlag);

    // Blank nodes that carry the encoding's own predicates are structural.
    std::array<V, 19> structural_predicates{
        V::RdfFirst, V::RdfRest, V::OwlIntersectionOf, V::OwlUnionOf, V::OwlComplementOf,
        V::OwlOneOf, V::OwlDatatypeComplementOf, V::OwlOnDatatype, V::OwlWithRestrictions,
        V::OwlOnProperty, V::OwlOnProperties, V::OwlInverseOf, V::OwlMembers,
        V::OwlDistinctMembers, V::OwlAnnotatedSource, V::OwlAnnotatedProperty,
        V::OwlAnnotatedTarget, V::OwlSourceIndividual, V::OwlAssertionProperty};
    // Reserved predicates also receive usage flags, but is_data_property looks at usage only for
    // predicates with no declared kind and no reserved flag, so those flags have no effect.
    for (const Triple& t : g_.triples()) {
      if (is_iri(t.p)) flags_[t.p.v] |= is_literal(t.o) ? kUsedWithLiteralFlag : kUsedWithNodeFlag;
      if (!is_blank(t.s)) continue;
      for (V p : structural_predicates) {
        if (t.p == v(p)) {
          // One structural predicate is enough to mark the node, so the scan of the remaining
          // predicates stops.
          flags_[t.s.v] |= kStructuralFlag;
          break;
        }
      }
      // Facet restrictions: a blank node whose predicate is a facet IRI.
      if (is_iri(t.p) && facet_from_iri(term(t.p).text)) flags_[t.s.v] |= kStructuralFlag;
    }
  }

  // ---- Typing and declarations ------------------------------------------------------
  void read_typing() {
    // Without rdf:type in the graph there is nothing to type, and every term keeps only the flags
    // classify_terms gave it.
    TermId type = v(V::RdfType);
    if (type.none()) return;
    // Blank-node types first, then the typing of IRIs, so that every kind is known
    // before any axiom is read.
    for (const Triple& t : g_.triples()) {
      if (t.p != type) continue;
      // Blank subjects never receive entity kinds. Structural types mark them as part of the
      // encoding, so that individual() does not read them as anonymous individuals.
      if (is_blank(t.s)) {
        if (is_structural_type(t.o)) flags_[t.s.v] |= kStructuralFlag;
        if (is(t.o, V::RdfsDatatype) || is(t.o, V::OwlDataRange)) flags_[t.s.v] |= kDataRangeNodeFlag;
        // A blank ontology node is structural so that its triples are not read as
        // anonymous-individual facts, and it carries the ontology flag so that read_main_triples
        // skips it.
        if (is(t.o, V::OwlOntology)) flags_[t.s.v] |= kOntologyFlag | kStructuralFlag;
        continue;
      }
      if (!is_iri(t.s)) continue;
      uint16_t& f = flags_[t.s.v];
      // Each typing triple sets at most one kind, but a term typed more than once collects every
      // kind its types give.
      if (is(t.o, V::OwlClass) || is(t.o, V::RdfsClass) || is(t.o, V::OwlDeprecatedClass)) {
        f |= kClassFlag;
      } else if (is(t.o, V::RdfsDatatype) || is(t.o, V::OwlDataRange)) {
        f |= kDatatypeFlag;
      } else if (is(t.o, V::OwlObjectProperty) || is(t.o, V::OwlInverseFunctionalProperty) ||
                 is(t.o, V::OwlTransitiveProperty) || is(t.o, V::OwlSymmetricProperty) ||
                 is(t.o, V::OwlAsymmetricProperty) || is(t.o, V::OwlReflexiveProperty) ||
                 is(t.o, V::OwlIrreflexiveProperty)) {
        // The characteristics listed here apply only to object properties, so they imply the kind;
        // owl:FunctionalProperty is not listed because it also applies to data properties.
        f |= kObjectPropertyFlag;
      } else if (is(t.o, V::OwlDatatypeProperty)) {
        f |= kDataPropertyFlag;
      } else if (is(t.o, V::OwlAnnotationProperty) || is(t.o, V::OwlOntologyProperty)) {
        f |= kAnnotationPropertyFlag;
      } else if (is(t.o, V::OwlNamedIndividual)) {
        f |= kIndividualFlag;
      } else if (is(t.o, V::OwlOntology)) {
        f |= kOntologyFlag;
      } else if (!has(t.o, kReservedFlag) || is(t.o, V::OwlThing)) {
        f |= kIndividualFlag;
        if (is_iri(t.o)) flags_[t.o.v] |= kClassFlag;
      }
    }
  }

  // Typing a blank node with any of these marks it as part of the encoding. owl:Class and
  // rdfs:Class are included so that a blank node typed as a class is not read as an anonymous
  // individual.
  bool is_structural_type(TermId o) const {
    for (V k : {V::OwlClass, V::OwlRestriction, V::RdfsDatatype, V::OwlDataRange, V::OwlAxiom,
                V::OwlAnnotation, V::OwlAllDisjointClasses, V::OwlAllDifferent,
                V::OwlAllDisjointProperties, V::OwlNegativePropertyAssertion, V::RdfList,
                V::RdfsClass})
      if (is(o, k)) return true;
    return false;
  }

  // ---- Lists ------------------------------------------------------------------------
  // The members of the rdf:List at head. Fails on a node that is not a blank list node
  // with exactly one rdf:first and one rdf:rest, and on cycles (two pointers, one
  // moving twice as fast).
  bool read_list(TermId head, std::vector<TermId>& out) {
    // out is cleared first, so callers can reuse one vector and never see members left from an
    // earlier list.
    out.clear();
    TermId nil = v(V::RdfNil);
    TermId slow = head;
    TermId cur = head;
    size_t steps = 0;
    // rdf:nil ends the list, so a head equal to rdf:nil gives an empty list and true.
    while (!(cur == nil)) {
      // A literal or IRI anywhere in the chain, other than rdf:nil, is not a list node and fails
      // the whole list.
      if (cur.none() || !is_blank(cur)) return false;
      TermId first, rest;
      for (const Triple& t : g_.about(cur)) {
        if (t.p == v(V::RdfFirst)) {
          // A second rdf:first or rdf:rest on the same node makes the list ambiguous, so it fails
          // rather than choosing one of them.
          if (!first.none()) return false;
          first = t.o;
        } else if (t.p == v(V::RdfRest)) {
          if (!rest.none()) return false;
          rest = t.o;
        }
      }
      if (first.none() || rest.none()) return false;
      out.push_back(first);
      cur = rest;
      // slow advances one node every second step. Example: for a→b→a, after step 4 slow has moved
      // a→b→a and cur is back at a, so the cycle is found; a node whose rest is itself is caught
      // at step 2.
      if (++steps % 2 == 0) {
        slow = next_in_list(slow);
        if (slow == cur) return false;
      }
    }
    return true;
  }
  // Takes the first rdf:rest; slow only visits nodes that cur has already checked for a single
  // rdf:rest, so the first is the only one.
  TermId next_in_list(TermId node) const {
    for (const Triple& t : g_.about(node))
      if (t.p == v(V::RdfRest)) return t.o;
    return {};
  }

  // ---- Entities and simple terms --------------------------------------------------------
  std::optional<Individual> individual(TermId t) {
    // IRIs always read as named individuals; blank nodes read as individuals only when they are
    // not part of the encoding, and literals never do.
    if (is_iri(t)) return NamedIndividual{iri(t)};
    if (is_blank(t) && !has(t, kStructuralFlag)) return anonymous(t);
    return std::nullopt;
  }
  // The node id is the blank node's label text from the graph.
  AnonymousIndividual anonymous(TermId t) {
    AnonymousIndividual a;
    set_node_id(a.node_id, table_, term(t).text);
    return a;
  }
  // A language tag takes precedence over a datatype; a literal with neither reads as a plain
  // literal.
  std::optional<Literal> literal(TermId t) {
    if (!is_literal(t)) return std::nullopt;
    const Term& l = term(t);
    std::string lexical(l.text);
    if (!l.language.empty()) {
      Literal out;
      out.form = LiteralForm::LanguageTagged;
      out.lexical = std::move(lexical);
      set_node_id(out.language, table_, l.language);
      return out;
    }
    if (l.datatype.none()) return Literal::plain(std::move(lexical));
    return Literal::typed(std::move(lexical), Datatype{iri(l.datatype)});
  }
  // Any IRI is accepted whatever its flags; a blank node reads only as the inverse of an IRI
  // property, so an inverse of an inverse gives nothing.
  std::optional<ObjectPropertyExpression> object_property(TermId t) {
    if (is_iri(t)) return ObjectProperty{iri(t)};
    if (is_blank(t)) {
      TermId inner = object(t, V::OwlInverseOf);
      if (!inner.none() && is_iri(inner)) return ObjectInverseOf{ObjectProperty{iri(inner)}};
    }
    return std::nullopt;
  }
  // Any IRI is accepted; deciding whether a property is a data property is left to the caller,
  // usually through is_data_property.
  std::optional<DataProperty> data_property(TermId t) {
    if (is_iri(t)) return DataProperty{iri(t)};
    return std::nullopt;
  }
  // Unlike individual(), a blank node here always reads as an anonymous individual; assertion()
  // filters out structural objects before calling this.
  std::optional<AnnotationValue> annotation_value(TermId t) {
    if (is_iri(t)) return AnnotationValue{iri(t)};
    if (is_literal(t)) return AnnotationValue{*literal(t)};
    if (is_blank(t)) return AnnotationValue{anonymous(t)};
    return std::nullopt;
  }
  // A declared data property, or an undeclared property used only with literals.
  bool is_data_property(TermId p) const {
    if (!is_iri(p)) return false;
    // Declared kinds and reserved status override usage. Example: a property declared both data
    // and object returns false, as does rdfs:label. An undeclared ex:age used only with literals
    // returns true; one further use with an IRI object makes it false.
    if (has(p, kDataPropertyFlag | kObjectPropertyFlag | kAnnotationPropertyFlag | kReservedFlag))
      return has(p, kDataPropertyFlag) && !has(p, kObjectPropertyFlag);
    return has(p, kUsedWithLiteralFlag) && !has(p, kUsedWithNodeFlag);
  }
  bool is_annotation_property(TermId p) const {
    // A property also declared object or data is not treated as an annotation property, so it
    // falls through to the property readings.
    return is_iri(p) && has(p, kAnnotationPropertyFlag) &&
           !has(p, kObjectPropertyFlag | kDataPropertyFlag);
  }
  // Whether t reads as a data range rather than a class expression.
  bool looks_like_data_range(TermId t) const {
    if (t.none()) return false;
    // A named datatype reads as a data range unless it is also flagged as a class, as when
    // rdfs:Literal is used as a class.
    if (is_iri(t)) return has(t, kDatatypeFlag) && !has(t, kClassFlag);
    if (!is_blank(t)) return false;
    // A blank node counts either when typed rdfs:Datatype or owl:DataRange, or when it carries
    // owl:datatypeComplementOf or owl:onDatatype; an untyped blank union or intersection is not
    // recognised here.
    if (has(t, kDataRangeNodeFlag)) return true;
    for (const Triple& x : g_.about(t))
      if (x.p == v(V::OwlDatatypeComplementOf) || x.p == v(V::OwlOnDatatype)) return true;
    return false;
  }
  // A restriction on p with the given filler is a data restriction.
  bool data_restriction(TermId p, TermId filler) const {
    // The property's kind decides first; only a property with no data or object reading is judged
    // by its filler. Example: an undeclared ex:p with filler xsd:integer gives a data restriction.
    if (p.none() || !is_iri(p)) return false;
    if (is_data_property(p)) return true;
    if (has(p, kObjectPropertyFlag)) return false;
    return looks_like_data_range(filler);
  }

  // ---- Memoised evaluation of blank-node structures -----------------------------------
  std::optional<ClassExpression> class_expression(TermId t) {
    // IRIs read directly as named classes; blank nodes go through evaluate and the memo. A result
    // of nullopt covers nodes that encode nothing, sit on a cycle, or were left unbuilt when
    // evaluation stopped on depth.
    if (t.none()) return std::nullopt;
    if (is_iri(t)) return ClassExpression(Class{iri(t)});
    if (!is_blank(t)) return std::nullopt;
    evaluate(Item{t, Want::Class});
    const auto* r = classes_.find(t);
    return r ? *r : std::nullopt;
  }
  std::optional<DataRange> data_range(TermId t) {
    // Mirrors class_expression: IRIs read directly as datatypes, blank nodes are evaluated and
    // read from the ranges memo.
    if (t.none()) return std::nullopt;
    if (is_iri(t)) return DataRange(Datatype{iri(t)});
    if (!is_blank(t)) return std::nullopt;
    evaluate(Item{t, Want::Range});
    const auto* r = ranges_.find(t);
    return r ? *r : std::nullopt;
  }
  AnnotationSet annotations_of(TermId t) {
    // Evaluation that failed or was stopped gives an empty set, so a reified axiom is still kept,
    // without annotations.
    evaluate(Item{t, Want::Annotations});
    const auto* r = annotation_sets_.find(t);
    return r && *r ? **r : AnnotationSet{};
  }
  // The class expression of one OWL 1 defining triple "C owl:intersectionOf (...)"
  // (or unionOf, complementOf, oneOf) of a named class C.
  std::optional<ClassExpression> owl1_definition(TermId p, TermId o) {
    // Unlike build_class, this evaluates operands fully through class_expression, since the
    // defining triple's object has not been evaluated yet. Every predicate other than
    // complementOf, oneOf and intersectionOf gives a union, so callers must pass only the four OWL
    // 1 predicates.
    if (p == v(V::OwlComplementOf)) {
      auto c = class_expression(o);
      if (!c) return std::nullopt;
      return ClassExpression(ObjectComplementOf{std::move(*c)});
    }
    if (p == v(V::OwlOneOf)) {
      std::vector<TermId> nodes;
      ObjectOneOf e;
      if (!read_list(o, nodes) || !convert_all(nodes, e.individuals, [&](TermId n) { return individual(n); }))
        return std::nullopt;
      return ClassExpression(std::move(e));
    }
    auto members = class_list(o);
    if (!members) return std::nullopt;
    if (p == v(V::OwlIntersectionOf)) return ClassExpression(ObjectIntersectionOf{std::move(*members)});
    return ClassExpression(ObjectUnionOf{std::move(*members)});
  }

  // Checks the memo that matches the kind of evaluation requested; the same node can be done as a
  // class but not yet as a range.
  bool done(const Item& it) const {
    switch (it.want) {
      case Want::Class: return classes_.find(it.node) != nullptr;
      case Want::Range: return ranges_.find(it.node) != nullptr;
      case Want::Annotations: return annotation_sets_.find(it.node) != nullptr;
    }
    return true;
  }
  // The node index shifted left two bits, with the Want value in the low two bits; Want has three
  // values, so they fit. Example: node 5 as Annotations (2) gives 22.
  static uint64_t key(const Item& it) { return (uint64_t{it.node.v} << 2) | static_cast<uint64_t>(it.want); }

  // Evaluates root after every blank node it depends on, deepest first.
  void evaluate(Item root) {
    // Skips work already memoised, and all further evaluation once the depth limit has been hit,
    // so later callers find the memo empty and read nothing.
    if (done(root) || too_deep_) return;
    struct Frame {
      Item item;
      uint32_t depth;
      bool expanded;
    };
    // Each frame is visited twice: first to expand it, pushing its unbuilt dependencies above it,
    // then to build it once those have been popped. Depth counts frames from the root, which is 1.
    std::vector<Frame> stack{Frame{root, 1, false}};
    std::vector<Item> deps;
    while (!stack.empty()) {
      Frame& f = stack.back();
      // A node reached through two parents is built once; the second frame for it is simply
      // dropped here.
      if (done(f.item)) {
        stack.pop_back();
        continue;
      }
      if (!f.expanded) {
        f.expanded = true;
        // Marks the item as in progress, so a dependency that leads back to it is seen as a cycle
        // instead of being pushed again.
        active_.emplace(key(f.item), true);
        deps.clear();
        dependencies(f.item, deps);
        // f refers into stack, and the push_back below can reallocate it, so depth is copied first
        // and f is not touched again in this visit.
        uint32_t depth = f.depth;
        for (const Item& d : deps) {
          // A dependency already on the stack is a cycle: it stays unevaluated and the
          // node that needs it does not encode anything.
          if (done(d) || active_.contains(key(d))) continue;
          // Going past kMaxNestingDepth abandons the whole evaluation at once; run then returns an
          // error instead of any result.
          if (depth + 1 > kMaxNestingDepth) {
            too_deep_ = true;
            return;
          }
          stack.push_back(Frame{d, depth + 1, false});
        }
        continue;
      }
      // The item is copied before pop_back destroys its frame.
      Item it = f.item;
      stack.pop_back();
      // build reads dependencies only from the memo; one skipped as a cycle has no entry there, so
      // the node that needs it builds nothing.
      build(it);
      // Removed only after building, so the node counts as active for its whole expansion.
      active_.erase(key(it));
    }
  }

  // The shape of a class-expression or data-range node: what kind it is and which
  // nodes it refers to.
  enum class Shape : uint8_t {
    // Class and range nodes share one shape set; Restriction and FacetsOnNode occur only for
    // ranges, and the restriction kinds only for classes.
    None, Intersection, Union, Complement, OneOf, Some, All, HasValue, HasSelf, MinCard,
    MaxCard, ExactCard, DataComplement, Restriction, FacetsOnNode,
  };
  // What class_parts or range_parts extracted from one node. Both dependencies and build call
  // them, so a node's triples are read twice, and each read must give the same parts.
  struct Parts {
    Shape shape = Shape::None;
    bool data = false;  // a data restriction (class expressions) or data-range kind
    // A filler left as none means an unqualified restriction; the builders then use owl:Thing or
    // rdfs:Literal.
    TermId property, filler, value;
    uint32_t cardinality = 0;
    std::vector<TermId> operands;
  };

  // Gathers the node's defining triples into slots, rejects nodes that mix defining triples, and
  // turns what remains into one shape. onProperty, onClass and onDataRange are supporting triples
  // and do not count toward defining.
  Parts class_parts(TermId x) {
    Parts p;
    TermId onp, some, all, has_value, has_self, card, on_class, on_range, boolean;
    // V::Count stands for "no boolean or cardinality predicate seen yet".
    V card_kind = V::Count, boolean_kind = V::Count;
    // One node means one expression. A node that carries two of its defining
    // triples (someValuesFrom and allValuesFrom, two fillers, two cardinalities,
    // two properties) matches no single expression: it reads as none, so its
    // axiom is lost and counted rather than read from whichever triple came first.
    bool clash = false;
    int defining = 0;
    // The first object fills the slot. A different second object sets clash, while the same object
    // repeated is tolerated. The return value is true only on the first fill, so defining counts
    // distinct defining predicates, not triples.
    auto take = [&](TermId& slot, TermId o) {
      if (slot.none()) {
        slot = o;
        return true;
      }
      if (slot != o) clash = true;
      return false;
    };
    for (const Triple& t : g_.about(x)) {
      bool is_boolean = false;
      // A node with two different boolean predicates is a clash even when their lists are equal.
      for (V k : {V::OwlIntersectionOf, V::OwlUnionOf, V::OwlComplementOf, V::OwlOneOf}) {
        if (t.p != v(k)) continue;
        is_boolean = true;
        if (boolean_kind != V::Count && boolean_kind != k) clash = true;
        boolean_kind = k;
        if (take(boolean, t.o)) ++defining;
      }
      if (is_boolean) continue;
      // onProperty does not count toward defining, so a restriction with one filler and one
      // property stays valid.
      if (t.p == v(V::OwlOnProperty)) take(onp, t.o);
      else if (t.p == v(V::OwlOnProperties)) {
        std::vector<TermId> props;
        // A one-element owl:onProperties list is read as owl:onProperty; longer lists are ignored,
        // which leaves onp none unless owl:onProperty is also present.
        if (read_list(t.o, props) && props.size() == 1) take(onp, props[0]);
      } else if (t.p == v(V::OwlSomeValuesFrom)) defining += take(some, t.o);
      else if (t.p == v(V::OwlAllValuesFrom)) defining += take(all, t.o);
      else if (t.p == v(V::OwlHasValue)) defining += take(has_value, t.o);
      else if (t.p == v(V::OwlHasSelf)) defining += take(has_self, t.o);
      else if (t.p == v(V::OwlOnClass)) take(on_class, t.o);
      else if (t.p == v(V::OwlOnDataRange)) take(on_range, t.o);
      else {
        // A node with two different cardinality predicates, for example min and max, is a clash.
        for (V k : {V::OwlMinCardinality, V::OwlMaxCardinality, V::OwlCardinality,
                    V::OwlMinQualifiedCardinality, V::OwlMaxQualifiedCardinality,
                    V::OwlQualifiedCardinality}) {
          if (t.p != v(k)) continue;
          if (card_kind != V::Count && card_kind != k) clash = true;
          card_kind = k;
          defining += take(card, t.o);
        }
      }
    }
    // Example: a node with both owl:intersectionOf and owl:someValuesFrom has defining 2 and reads
    // as Shape::None, so the axiom that needs it is lost and counted.
    if (clash || defining > 1) return p;
    switch (boolean_kind) {
      case V::OwlIntersectionOf:
      case V::OwlUnionOf:
      case V::OwlOneOf:
        p.shape = boolean_kind == V::OwlIntersectionOf ? Shape::Intersection
                  : boolean_kind == V::OwlUnionOf      ? Shape::Union
                                                       : Shape::OneOf;
        // A list that does not read, being malformed or cyclic, resets the shape, so the node
        // encodes nothing.
        if (!read_list(boolean, p.operands)) p.shape = Shape::None;
        return p;
      case V::OwlComplementOf:
        p.shape = Shape::Complement;
        p.filler = boolean;
        return p;
      default: break;
    }
    // Every restriction shape needs a property; without one the node reads as None.
    if (onp.none()) return p;
    p.property = onp;
    if (!some.none()) {
      p.shape = Shape::Some;
      p.filler = some;
      // For someValuesFrom and allValuesFrom the property and filler together decide between data
      // and object.
      p.data = data_restriction(onp, some);
    } else if (!all.none()) {
      p.shape = Shape::All;
      p.filler = all;
      p.data = data_restriction(onp, all);
    } else if (!has_value.none()) {
      p.shape = Shape::HasValue;
      p.value = has_value;
      // hasValue is a data restriction exactly when its value is a literal; the property is not
      // consulted.
      p.data = is_literal(has_value);
    } else if (!has_self.none()) {
      // Only the literals "true" and "1" make a self restriction; "false" or a non-literal leaves
      // the shape None.
      if (!is_literal(has_self)) return p;
      std::string_view s = term(has_self).text;
      if (s == "true" || s == "1") p.shape = Shape::HasSelf;
    } else if (!card.none()) {
      // A cardinality that is not a literal, or not a non-negative integer fitting in 32 bits,
      // leaves the shape None.
      if (!is_literal(card)) return p;
      auto n = non_negative_int(term(card).text);
      if (!n) return p;
      p.cardinality = *n;
      bool qualified = card_kind == V::OwlMinQualifiedCardinality ||
                       card_kind == V::OwlMaxQualifiedCardinality ||
                       card_kind == V::OwlQualifiedCardinality;
      // Older tools write a qualified restriction with the unqualified
      // predicates and owl:onClass / owl:onDataRange; the filler still counts.
      if (!on_class.none()) {
        p.filler = on_class;
      } else if (!on_range.none()) {
        p.filler = on_range;
        p.data = true;
      } else if (qualified) {
        return p;
      } else {
        // An unqualified cardinality leaves the filler none; whether it is data or object comes
        // from the property alone.
        p.data = is_data_property(onp);
      }
      // The unqualified and qualified predicates of each kind give the same shape; ExactCard
      // covers owl:cardinality and owl:qualifiedCardinality.
      p.shape = (card_kind == V::OwlMinCardinality || card_kind == V::OwlMinQualifiedCardinality)
                    ? Shape::MinCard
                : (card_kind == V::OwlMaxCardinality || card_kind == V::OwlMaxQualifiedCardinality)
                    ? Shape::MaxCard
                    : Shape::ExactCard;
    }
    return p;
  }

  // Unlike class_parts, no clash is detected: the first intersection, union, complement or oneOf
  // triple in g_.about's order decides the shape and ends the scan.
  Parts range_parts(TermId x) {
    Parts p;
    TermId on_datatype, with, on_range;
    for (const Triple& t : g_.about(x)) {
      if (t.p == v(V::OwlIntersectionOf)) {
        p.shape = Shape::Intersection;
        if (!read_list(t.o, p.operands)) p.shape = Shape::None;
        return p;
      }
      if (t.p == v(V::OwlUnionOf)) {
        p.shape = Shape::Union;
        if (!read_list(t.o, p.operands)) p.shape = Shape::None;
        return p;
      }
      // All three complement predicates are accepted for data ranges, so an owl:complementOf on a
      // range node also reads as a data complement.
      if (t.p == v(V::OwlDatatypeComplementOf) || t.p == v(V::OwlComplementOf) ||
          t.p == v(V::OwlDataComplementOf)) {
        p.shape = Shape::DataComplement;
        p.filler = t.o;
        return p;
      }
      if (t.p == v(V::OwlOneOf)) {
        p.shape = Shape::OneOf;
        if (!read_list(t.o, p.operands)) p.shape = Shape::None;
        return p;
      }
      // These are only collected; they decide the shape after the scan, when no boolean triple was
      // found.
      if (t.p == v(V::OwlOnDatatype)) on_datatype = t.o;
      if (t.p == v(V::OwlWithRestrictions)) with = t.o;
      if (t.p == v(V::OwlOnDataRange)) on_range = t.o;
    }
    // A datatype restriction needs a named base datatype and a facet list; a blank base datatype
    // gives no shape.
    if (!on_datatype.none() && !with.none() && is_iri(on_datatype)) {
      p.shape = Shape::Restriction;
      p.filler = on_datatype;
      if (!read_list(with, p.operands)) p.shape = Shape::None;
    } else if (!on_range.none() && is_iri(on_range)) {
      // The older vocabulary: the datatype under owl:onDataRange, the facets
      // on the range node itself.
      p.shape = Shape::FacetsOnNode;
      p.filler = on_range;
    }
    return p;
  }

  // Lists only blank nodes, since IRIs need no evaluation. It must name every blank node that
  // build_class or build_range later reads from the memo, since anything left out would have no
  // entry and read as nothing.
  void dependencies(const Item& it, std::vector<Item>& out) {
    auto need_class = [&](TermId t) {
      if (!t.none() && is_blank(t)) out.push_back(Item{t, Want::Class});
    };
    auto need_range = [&](TermId t) {
      if (!t.none() && is_blank(t)) out.push_back(Item{t, Want::Range});
    };
    switch (it.want) {
      case Want::Class: {
        Parts p = class_parts(it.node);
        switch (p.shape) {
          case Shape::Intersection:
          case Shape::Union:
            for (TermId o : p.operands) need_class(o);
            break;
          case Shape::Complement: need_class(p.filler); break;
          case Shape::Some:
          case Shape::All:
          case Shape::MinCard:
          case Shape::MaxCard:
          case Shape::ExactCard:
            // The data flag from class_parts decides whether a filler is evaluated as a range or
            // as a class.
            if (p.data) need_range(p.filler);
            else need_class(p.filler);
            break;
          // HasValue, HasSelf and OneOf refer only to properties, individuals or literals, which
          // the builders read directly.
          default: break;
        }
        break;
      }
      case Want::Range: {
        Parts p = range_parts(it.node);
        // Only intersection, union and complement ranges have range operands; oneOf holds literals
        // and restrictions hold facet nodes, which build_range reads directly.
        if (p.shape == Shape::Intersection || p.shape == Shape::Union)
          for (TermId o : p.operands) need_range(o);
        if (p.shape == Shape::DataComplement) need_range(p.filler);
        break;
      }
      case Want::Annotations:
        // Each annotation on the node may itself be reified, with annotations of its own; those
        // reification nodes are evaluated first so build_annotations finds their sets in the memo.
        for (const Triple& t : g_.about(it.node)) {
          if (!annotation_predicate(t.p)) continue;
          for (TermId r : reifications(it.node, t.p, t.o)) out.push_back(Item{r, Want::Annotations});
        }
        break;
    }
  }

  void build(const Item& it) {
    // The result is stored even when it is nullopt, which is what marks the item done.
    switch (it.want) {
      case Want::Class: classes_.done[it.node.v] = build_class(it.node); break;
      case Want::Range: ranges_.done[it.node.v] = build_range(it.node); break;
      case Want::Annotations: annotation_sets_.done[it.node.v] = build_annotations(it.node); break;
    }
  }

  // A built operand: IRIs directly, blank nodes from the memo (never evaluated here).
  std::optional<ClassExpression> operand_class(TermId t) {
    // Only IRIs and already-memoised blank nodes read; a blank node with no entry, as on a cycle,
    // gives nullopt.
    if (t.none()) return std::nullopt;
    if (is_iri(t)) return ClassExpression(Class{iri(t)});
    const auto* r = classes_.find(t);
    return r ? *r : std::nullopt;
  }
  // The range counterpart of operand_class: IRIs read as datatypes, blank nodes only from the
  // ranges memo.
  std::optional<DataRange> operand_range(TermId t) {
    if (t.none()) return std::nullopt;
    if (is_iri(t)) return DataRange(Datatype{iri(t)});
    const auto* r = ranges_.find(t);
    return r ? *r : std::nullopt;
  }

  std::optional<ClassExpression> build_class(TermId x) {
    // A node typed as a data range is never a class expression.
    if (is_blank(x) && has(x, kDataRangeNodeFlag)) return std::nullopt;
    // The node's triples are read again here; dependencies read them the same way, so every blank
    // operand used below is already in the memo.
    Parts p = class_parts(x);
    auto classes = [&](std::vector<ClassExpression>& out) {
      return convert_all(p.operands, out, [&](TermId o) { return operand_class(o); });
    };
    switch (p.shape) {
      case Shape::Intersection: {
        ObjectIntersectionOf e;
        if (!classes(e.operands)) return std::nullopt;
        return ClassExpression(std::move(e));
      }
      case Shape::Union: {
        ObjectUnionOf e;
        if (!classes(e.operands)) return std::nullopt;
        return ClassExpression(std::move(e));
      }
      case Shape::Complement: {
        auto c = operand_class(p.filler);
        if (!c) return std::nullopt;
        return ClassExpression(ObjectComplementOf{std::move(*c)});
      }
      case Shape::OneOf: {
        ObjectOneOf e;
        // Members are read with individual(), so a structural blank node or a literal in the list
        // fails the whole enumeration.
        if (!convert_all(p.operands, e.individuals, [&](TermId o) { return individual(o); }))
          return std::nullopt;
        return ClassExpression(std::move(e));
      }
      case Shape::HasSelf: {
        // object_property also accepts a blank inverse, so a self restriction on an inverse
        // property reads too.
        auto r = object_property(p.property);
        if (!r) return std::nullopt;
        return ClassExpression(ObjectHasSelf{std::move(*r)});
      }
      case Shape::HasValue: {
        // The data case needs an IRI property and a literal value; a language-tagged or typed
        // literal both read.
        if (p.data) {
          auto d = data_property(p.property);
          auto l = literal(p.value);
          if (!d || !l) return std::nullopt;
          return ClassExpression(DataHasValue{std::move(*d), std::move(*l)});
        }
        auto r = object_property(p.property);
        auto i = individual(p.value);
        if (!r || !i) return std::nullopt;
        return ClassExpression(ObjectHasValue{std::move(*r), std::move(*i)});
      }
      case Shape::Some:
      case Shape::All:
      case Shape::MinCard:
      case Shape::MaxCard:
      case Shape::ExactCard:
        return p.data ? build_data_restriction(p) : build_object_restriction(p);
      default:
        return std::nullopt;
    }
  }

  // A missing filler reads as owl:Thing. Example: a node with owl:onProperty ex:p and
  // owl:minCardinality "2" gives ObjectMinCardinality(2, ex:p, owl:Thing).
  std::optional<ClassExpression> build_object_restriction(const Parts& p) {
    auto r = object_property(p.property);
    if (!r) return std::nullopt;
    std::optional<ClassExpression> c =
        p.filler.none() ? std::optional<ClassExpression>(Class{iri_of(V::OwlThing)})
                        : operand_class(p.filler);
    if (!c) return std::nullopt;
    switch (p.shape) {
      case Shape::Some: return ClassExpression(ObjectSomeValuesFrom{std::move(*r), std::move(*c)});
      case Shape::All: return ClassExpression(ObjectAllValuesFrom{std::move(*r), std::move(*c)});
      case Shape::MinCard:
        return ClassExpression(ObjectMinCardinality{p.cardinality, std::move(*r), std::move(*c)});
      case Shape::MaxCard:
        return ClassExpression(ObjectMaxCardinality{p.cardinality, std::move(*r), std::move(*c)});
      // Only ExactCard reaches the default, since build_class sends just the five restriction
      // shapes here.
      default:
        return ClassExpression(ObjectExactCardinality{p.cardinality, std::move(*r), std::move(*c)});
    }
  }

  // The data counterpart of build_object_restriction: a missing filler reads as the datatype named
  // by vocab::kRdfsLiteral, and the property must be an IRI.
  std::optional<ClassExpression> build_data_restriction(const Parts& p) {
    auto d = data_property(p.property);
    if (!d) return std::nullopt;
    std::optional<DataRange> r =
        p.filler.none() ? std::optional<DataRange>(Datatype{table_.intern(vocab::kRdfsLiteral)})
                        : operand_range(p.filler);
    if (!r) return std::nullopt;
    switch (p.shape) {
      case Shape::Some: return ClassExpression(DataSomeValuesFrom{std::move(*d), std::move(*r)});
      case Shape::All: return ClassExpression(DataAllValuesFrom{std::move(*d), std::move(*r)});
      case Shape::MinCard:
        return ClassExpression(DataMinCardinality{p.cardinality, std::move(*d), std::move(*r)});
      case Shape::MaxCard:
        return ClassExpression(DataMaxCardinality{p.cardinality, std::move(*d), std::move(*r)});
      default:
        return ClassExpression(DataExactCardinality{p.cardinality, std::move(*d), std::move(*r)});
    }
  }

  // Interns the vocabulary string directly, for terms the graph may not contain, such as
  // owl:deprecated in an OWL 1 graph.
  Iri iri_of(V which) { return table_.intern(kVocab[static_cast<size_t>(which)]); }

  // A facet written in the older vocabulary: its XML Schema IRI, or the same
  // local name in the OWL namespace.
  static std::optional<Facet> old_facet(std::string_view predicate) {
    // For owl:minInclusive the second lookup is made with the XSD namespace and the same local
    // name, minInclusive.
    if (auto f = facet_from_iri(predicate)) return f;
    constexpr std::string_view owl_ns = "http://www.w3.org/2002/07/owl#";
    if (!predicate.starts_with(owl_ns)) return std::nullopt;
    const std::string xsd = "http://www.w3.org/2001/XMLSchema#" + std::string(predicate.substr(owl_ns.size()));
    return facet_from_iri(xsd);
  }

  // Built only after dependencies has evaluated every blank operand as a range, so operand_range
  // finds them in the memo.
  std::optional<DataRange> build_range(TermId x) {
    Parts p = range_parts(x);
    auto ranges = [&](std::vector<DataRange>& out) {
      return convert_all(p.operands, out, [&](TermId o) { return operand_range(o); });
    };
    switch (p.shape) {
      case Shape::Intersection: {
        DataIntersectionOf e;
        if (!ranges(e.operands)) return std::nullopt;
        return DataRange(std::move(e));
      }
      case Shape::Union: {
        DataUnionOf e;
        if (!ranges(e.operands)) return std::nullopt;
        return DataRange(std::move(e));
      }
      case Shape::DataComplement: {
        auto r = operand_range(p.filler);
        if (!r) return std::nullopt;
        return DataRange(DataComplementOf{std::move(*r)});
      }
      case Shape::OneOf: {
        DataOneOf e;
        // Every member must be a literal; an IRI or blank node in the list fails the whole
        // enumeration.
        if (!convert_all(p.operands, e.literals, [&](TermId o) { return literal(o); })) return std::nullopt;
        return DataRange(std::move(e));
      }
      case Shape::Restriction: {
        DatatypeRestriction e{Datatype{iri(p.filler)}, {}};
        for (TermId o : p.operands) {
          // Each member of the facet list must be a blank node; triples on it whose predicate is
          // not a facet, or whose object is not a literal, such as an rdf:type, are skipped.
          if (!is_blank(o)) return std::nullopt;
          // One facet a node is the mapping; a node written with several holds each
          // of them (the list is a conjunction), which is how other tools read it.
          const std::size_t before = e.restrictions.size();
          for (const Triple& t : g_.about(o)) {
            if (!is_iri(t.p)) continue;
            auto facet = facet_from_iri(term(t.p).text);
            auto l = literal(t.o);
            if (!facet || !l) continue;
            e.restrictions.push_back(FacetRestriction{*facet, std::move(*l)});
          }
          // A member that contributes no facet fails the whole range. Example: in the list (_:a
          // _:b), if _:b carries only rdf:type, the result is nullopt.
          if (e.restrictions.size() == before) return std::nullopt;
        }
        return DataRange(std::move(e));
      }
      case Shape::FacetsOnNode: {
        DatatypeRestriction e{Datatype{iri(p.filler)}, {}};
        // Facets are read from the range node itself, so its owl:onDataRange and rdf:type triples
        // are skipped as non-facets.
        for (const Triple& t : g_.about(x)) {
          if (!is_iri(t.p)) continue;
          auto facet = old_facet(term(t.p).text);
          if (!facet) continue;
          auto l = literal(t.o);
          // A facet triple whose object is not a literal fails the range rather than being
          // skipped.
          if (!l) return std::nullopt;
          e.restrictions.push_back(FacetRestriction{*facet, std::move(*l)});
        }
        // A bare owl:onDataRange restricts nothing: it is the datatype itself.
        if (e.restrictions.empty()) return DataRange(std::move(e.datatype));
        return DataRange(std::move(e));
      }
      default:
        return std::nullopt;
    }
  }

  // ---- Annotations --------------------------------------------------------------------
  // Predicates read as annotation properties on annotated nodes: anything outside the
  // reserved vocabulary, and the built-in annotation properties.
  bool annotation_predicate(TermId p) const {
    // A reserved predicate is accepted only when it is flagged as an annotation property, such as
    // rdfs:label, so rdf:type and owl:annotatedSource are excluded. Every non-reserved predicate
    // is accepted, declared object and data properties included.
    if (!is_iri(p)) return false;
    if (has(p, kAnnotationPropertyFlag)) return true;
    return !has(p, kReservedFlag);
  }

  // Identifies a reified triple by the term indices of its subject, predicate and object.
  struct TripleKey {
    uint32_t s, p, o;
    friend bool operator==(const TripleKey&, const TripleKey&) = default;
  };
  // Mixes s, then p, then o into one 64-bit value, and folds the high bits down before narrowing
  // to size_t.
  struct TripleKeyHash {
    size_t operator()(const TripleKey& k) const noexcept {
      uint64_t h = k.s * 0x9E3779B97F4A7C15ULL;
      h ^= (k.p + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2));
      h ^= (k.o * 0xBF58476D1CE4E5B9ULL + (h << 6) + (h >> 2));
      return static_cast<size_t>(h ^ (h >> 31));
    }
  };

  // owl:Annotation and owl:Axiom nodes by the triple they reify.
  void index_reifications() {
    // Without owl:annotatedSource in the graph no reification can be complete, so the index stays
    // empty.
    TermId type = v(V::RdfType);
    if (type.none() || v(V::OwlAnnotatedSource).none()) return;
    for (const Triple& t : g_.triples()) {
      // owl:Annotation and owl:Axiom nodes share one index, because both annotate the triple they
      // point at; only axiom nodes are also listed for read_reified_axioms.
      if (t.p != type || !(is(t.o, V::OwlAnnotation) || is(t.o, V::OwlAxiom))) continue;
      TermId s = object(t.s, V::OwlAnnotatedSource);
      TermId p = object(t.s, V::OwlAnnotatedProperty);
      TermId o = object(t.s, V::OwlAnnotatedTarget);
      // A node missing any of annotatedSource, annotatedProperty or annotatedTarget reifies
      // nothing and is skipped.
      if (s.none() || p.none() || o.none()) continue;
      auto& list = reifications_[TripleKey{s.v, p.v, o.v}];
      // The node is not added again when it was the last one added under this triple, as when one
      // node's two typing triples come one after the other.
      if (list.empty() || !(list.back() == t.s)) list.push_back(t.s);
      if (is(t.o, V::OwlAxiom)) axiom_nodes_.push_back(t.s);
    }
  }
  const std::vector<TermId>& reifications(TermId s, TermId p, TermId o) const {
    // A static empty vector lets callers hold the returned reference whether or not the triple is
    // reified.
    static const std::vector<TermId> kNone;
    auto it = reifications_.find(TripleKey{s.v, p.v, o.v});
    return it == reifications_.end() ? kNone : it->second;
  }

  // Each annotation triple on x gives one annotation per reification of that triple, each carrying
  // the nested set of its reification node, or a single annotation with no nested set when
  // unreified. Example: x rdfs:comment "c" with two owl:Annotation nodes yields two annotations
  // with the same value and different nested sets.
  std::optional<AnnotationSet> build_annotations(TermId x) {
    std::vector<Annotation> list;
    for (const Triple& t : g_.about(x)) {
      if (!annotation_predicate(t.p)) continue;
      auto value = annotation_value(t.o);
      // annotation_value fails only for a term that is none of IRI, literal or blank node; such a
      // triple is skipped rather than failing the set.
      if (!value) continue;
      AnnotationProperty ap{iri(t.p)};
      const auto& reifs = reifications(x, t.p, t.o);
      if (reifs.empty()) {
        list.push_back(Annotation{ap, *value, {}});
        continue;
      }
      for (TermId r : reifs) {
        // Nested sets are already memoised, because dependencies listed every reification node of
        // these triples before this node was built.
        const auto* nested = annotation_sets_.find(r);
        AnnotationSet set = nested && *nested ? **nested : AnnotationSet{};
        list.push_back(Annotation{ap, *value, std::move(set)});
      }
    }
    return AnnotationSet::from(std::move(list));
  }

  // ---- Axioms -------------------------------------------------------------------------
  void lose(std::string_view kind) { ++unread_[std::string(kind) + ": unreadable RDF structure"]; }

  // A part an axiom needs; a blank node that builds nothing loses the axiom.
  template <class T>
  std::optional<T> part(std::optional<T> built, TermId t, std::string_view kind) {
    // A loss is recorded only when a blank node fails to build; IRIs never fail here, and a
    // literal in a class position is ignored without being counted.
    if (!built && is_blank(t)) loss_ = kind;
    return built;
  }

  void emit(std::optional<Axiom> a) {
    // Only plain readings go through emit; annotated and multi-triple axioms are pushed directly
    // to annotated_.
    if (a) plain_.push_back(AnnotatedAxiom{std::move(*a), {}});
  }

  void read_main_triples() {
    // Every triple is tried once as a main triple; loss_ is reset for each, so one triple's failed
    // part is never charged to the next.
    for (const Triple& t : g_.triples()) {
      if (too_deep_) return;
      if (has(t.s, kOntologyFlag)) continue;
      loss_ = {};
      auto a = axiom_of_triple(t.s, t.p, t.o);
      // A triple that is simply not an axiom leaves loss_ empty and is not counted; only one whose
      // needed part failed is.
      if (!a && !loss_.empty()) lose(loss_);
      emit(std::move(a));
    }
  }

  std::optional<Axiom> declaration(TermId s, TermId o) {
    // Only IRI subjects are declared; the OWL 1 typings owl:DeprecatedClass, owl:OntologyProperty
    // and owl:DataRange are handled in typing_axiom instead.
    if (!is_iri(s)) return std::nullopt;
    if (is(o, V::OwlClass)) return DeclareClass{Class{iri(s)}};
    if (is(o, V::RdfsDatatype)) return DeclareDatatype{Datatype{iri(s)}};
    if (is(o, V::OwlObjectProperty)) return DeclareObjectProperty{ObjectProperty{iri(s)}};
    if (is(o, V::OwlDatatypeProperty)) return DeclareDataProperty{DataProperty{iri(s)}};
    if (is(o, V::OwlAnnotationProperty)) return DeclareAnnotationProperty{AnnotationProperty{iri(s)}};
    if (is(o, V::OwlNamedIndividual)) return DeclareNamedIndividual{NamedIndividual{iri(s)}};
    return std::nullopt;
  }

  // The axiom whose main triple is (s, p, o), if any.
  std::optional<Axiom> axiom_of_triple(TermId s, TermId p, TermId o) {
    // Dispatch is by predicate, in order; a triple matches at most one branch, so it gives at most
    // one axiom.
    if (p == v(V::RdfType)) return typing_axiom(s, o);
    if (p == v(V::RdfsSubClassOf)) {
      auto a = part(class_expression(s), s, "SubClassOf");
      auto b = part(class_expression(o), o, "SubClassOf");
      if (!a || !b) return std::nullopt;
      return SubClassOf{std::move(*a), std::move(*b)};
    }
    if (p == v(V::OwlEquivalentClass)) {
      // A named datatype on the left makes this a datatype definition. Example: ex:adult typed
      // rdfs:Datatype with owl:equivalentClass to a restriction node gives
      // DatatypeDefinition(ex:adult, that restriction).
      if (is_iri(s) && has(s, kDatatypeFlag) && !has(s, kClassFlag)) {
        auto r = part(data_range(o), o, "DatatypeDefinition");
        if (!r) return std::nullopt;
        return DatatypeDefinition{Datatype{iri(s)}, std::move(*r)};
      }
      auto a = part(class_expression(s), s, "EquivalentClasses");
      auto b = part(class_expression(o), o, "EquivalentClasses");
      if (!a || !b) return std::nullopt;
      return EquivalentClasses{{std::move(*a), std::move(*b)}};
    }
    if (p == v(V::OwlDisjointWith)) {
      auto a = part(class_expression(s), s, "DisjointClasses");
      auto b = part(class_expression(o), o, "DisjointClasses");
      if (!a || !b) return std::nullopt;
      return DisjointClasses{{std::move(*a), std::move(*b)}};
    }
    if (p == v(V::OwlDisjointUnionOf)) {
      // A blank subject is ignored without being counted; a list that fails, or has fewer than two
      // members, is counted as a lost DisjointUnion.
      if (!is_iri(s)) return std::nullopt;
      auto members = class_list(o);
      if (!members || members->size() < 2) {
        loss_ = "DisjointUnion";
        return std::nullopt;
      }
      return DisjointUnion{Class{iri(s)}, std::move(*members)};
    }
    if (p == v(V::OwlIntersectionOf) || p == v(V::OwlUnionOf) || p == v(V::OwlComplementOf) ||
        p == v(V::OwlOneOf)) {
      // OWL 1: a named class given by a boolean combination or an enumeration.
      // Each such triple defines the class on its own: a class may carry several.
      if (!is_iri(s) || looks_like_data_range(s)) return std::nullopt;
      auto c = part(owl1_definition(p, o), o, "EquivalentClasses");
      if (!c) return std::nullopt;
      return EquivalentClasses{{ClassExpression(Class{iri(s)}), std::move(*c)}};
    }
    if (p == v(V::RdfsSubPropertyOf)) return sub_property(s, o);
    if (p == v(V::OwlPropertyChainAxiom)) {
      auto sup = object_property(s);
      auto chain = property_list(o);
      // A loss is counted only when the super property reads but the chain does not, or is empty;
      // a non-property subject is skipped silently.
      if (sup && (!chain || chain->empty())) loss_ = "SubObjectPropertyOf";
      if (!sup || !chain || chain->empty()) return std::nullopt;
      return SubObjectPropertyOf{ObjectPropertyChain{std::move(*chain)}, std::move(*sup)};
    }
    if (p == v(V::OwlEquivalentProperty) || p == v(V::OwlPropertyDisjointWith)) {
      bool equivalent = p == v(V::OwlEquivalentProperty);
      // If either side reads as a data property, both must be IRIs read as data properties;
      // otherwise both are read as object property expressions.
      if (is_data_property(s) || is_data_property(o)) {
        auto a = data_property(s);
        auto b = data_property(o);
        if (!a || !b) return std::nullopt;
        if (equivalent) return EquivalentDataProperties{{std::move(*a), std::move(*b)}};
        return DisjointDataProperties{{std::move(*a), std::move(*b)}};
      }
      auto a = object_property(s);
      auto b = object_property(o);
      if (!a || !b) return std::nullopt;
      if (equivalent) return EquivalentObjectProperties{{std::move(*a), std::move(*b)}};
      return DisjointObjectProperties{{std::move(*a), std::move(*b)}};
    }
    if (p == v(V::RdfsDomain)) return domain_axiom(s, o);
    if (p == v(V::RdfsRange)) return range_axiom(s, o);
    if (p == v(V::OwlInverseOf)) {
      // A blank subject is the expression ObjectInverseOf, not an axiom.
      if (!is_iri(s)) return std::nullopt;
      auto a = object_property(s);
      auto b = object_property(o);
      if (!a || !b) return std::nullopt;
      return InverseObjectProperties{std::move(*a), std::move(*b)};
    }
    if (p == v(V::OwlHasKey)) {
      auto c = part(class_expression(s), s, "HasKey");
      std::vector<TermId> props;
      // A loss is counted only when the class reads but the key list does not; the list is read a
      // second time on the next line, with the same result.
      if (c && !read_list(o, props)) loss_ = "HasKey";
      if (!c || !read_list(o, props)) return std::nullopt;
      HasKey k{std::move(*c), {}, {}};
      for (TermId q : props) {
        // Each key property is sorted on its own, so one key can mix data and object properties; a
        // member that reads as neither fails the axiom.
        if (is_data_property(q)) {
          k.data_properties.push_back(DataProperty{iri(q)});
        } else {
          auto r = object_property(q);
          if (!r) return std::nullopt;
          k.object_properties.push_back(std::move(*r));
        }
      }
      return k;
    }
    if (p == v(V::OwlSameAs) || p == v(V::OwlDifferentFrom)) {
      // Structural blank nodes and literals are not individuals, so sameAs or differentFrom
      // involving them gives nothing.
      auto a = individual(s);
      auto b = individual(o);
      if (!a || !b) return std::nullopt;
      if (p == v(V::OwlSameAs)) return SameIndividual{{std::move(*a), std::move(*b)}};
      return DifferentIndividuals{{std::move(*a), std::move(*b)}};
    }
    if (!is_iri(p)) return std::nullopt;
    // The four universal and empty properties are the reserved names that assert facts.
    const bool extreme = p == v(V::OwlTopObjectProperty) || p == v(V::OwlBottomObjectProperty) ||
                         p == v(V::OwlTopDataProperty) || p == v(V::OwlBottomDataProperty);
    // Other reserved predicates, such as owl:onProperty on a restriction node, give no axiom,
    // while built-in annotation properties like rdfs:label go on to assertion.
    if (has(p, kReservedFlag) && !has(p, kAnnotationPropertyFlag) && !extreme) return std::nullopt;
    return assertion(s, p, o);
  }

  std::optional<Axiom> typing_axiom(TermId s, TermId o) {
    // Declarations are tried first, so an IRI typed owl:Class gives DeclareClass and never a class
    // assertion.
    if (auto d = declaration(s, o)) return d;
    if (is(o, V::OwlFunctionalProperty)) {
      // Functional applies to both property kinds, so the data reading is tried first and the
      // object reading is the fallback.
      if (is_data_property(s)) return FunctionalDataProperty{DataProperty{iri(s)}};
      if (auto r = object_property(s)) return FunctionalObjectProperty{std::move(*r)};
      return std::nullopt;
    }
    // The tag is used only for its type: decltype(tag) names the characteristic axiom, which is
    // built from the property expression.
    auto characteristic = [&](auto tag) -> std::optional<Axiom> {
      auto r = object_property(s);
      if (!r) return std::nullopt;
      return decltype(tag){std::move(*r)};
    };
    if (is(o, V::OwlInverseFunctionalProperty)) return characteristic(InverseFunctionalObjectProperty{});
    if (is(o, V::OwlTransitiveProperty)) return characteristic(TransitiveObjectProperty{});
    if (is(o, V::OwlSymmetricProperty)) return characteristic(SymmetricObjectProperty{});
    if (is(o, V::OwlAsymmetricProperty)) return characteristic(AsymmetricObjectProperty{});
    if (is(o, V::OwlReflexiveProperty)) return characteristic(ReflexiveObjectProperty{});
    if (is(o, V::OwlIrreflexiveProperty)) return characteristic(IrreflexiveObjectProperty{});
    if (is(o, V::OwlDeprecatedClass)) {
      // OWL 1: a deprecated class is a class annotated as deprecated.
      if (!is_iri(s)) return std::nullopt;
      // Two axioms come from one triple: the deprecation annotation goes straight into plain_, and
      // the declaration is returned as usual.
      deprecated(s);
      return DeclareClass{Class{iri(s)}};
    }
    if (is(o, V::OwlDeprecatedProperty)) {
      // A deprecated property gives only the deprecation annotation, with no declaration, since
      // its kind is unknown.
      if (is_iri(s)) deprecated(s);
      return std::nullopt;
    }
    if (is(o, V::OwlOntologyProperty)) {
      if (!is_iri(s)) return std::nullopt;
      return DeclareAnnotationProperty{AnnotationProperty{iri(s)}};
    }
    if (is(o, V::OwlDataRange)) {
      if (!is_iri(s)) return std::nullopt;
      return DeclareDatatype{Datatype{iri(s)}};
    }
    // Other reserved types, such as owl:Restriction, rdf:List or owl:Axiom, give nothing;
    // owl:Thing and owl:Nothing still make class assertions, so ex:a rdf:type owl:Thing gives
    // ClassAssertion(owl:Thing, ex:a).
    if (is_iri(o) && has(o, kReservedFlag) && !is(o, V::OwlThing) && !is(o, V::OwlNothing))
      return std::nullopt;
    // A structural blank subject is not an individual, so typing triples on expression nodes give
    // nothing here.
    auto i = individual(s);
    if (!i) return std::nullopt;
    auto c = part(class_expression(o), o, "ClassAssertion");
    if (!c) return std::nullopt;
    return ClassAssertion{std::move(*c), std::move(*i)};
  }

  void deprecated(TermId s) {
    // The OWL 1 form is turned into an owl:deprecated annotation with the value "true" typed as
    // xsd:boolean.
    plain_.push_back(AnnotatedAxiom{
        AnnotationAssertion{AnnotationProperty{iri_of(V::OwlDeprecated)}, AnnotationSubject{iri(s)},
                            AnnotationValue{Literal::typed("true", Datatype{iri_of(V::XsdBoolean)})}},
        {}});
  }

  std::optional<Axiom> sub_property(TermId s, TermId o) {
    // Annotation properties are tested first, then data properties, then object properties.
    // Example: ex:p rdfs:subPropertyOf rdfs:label gives SubAnnotationPropertyOf, since rdfs:label
    // is flagged as an annotation property.
    if (is_annotation_property(s) || is_annotation_property(o)) {
      if (!is_iri(s) || !is_iri(o)) return std::nullopt;
      return SubAnnotationPropertyOf{AnnotationProperty{iri(s)}, AnnotationProperty{iri(o)}};
    }
    if (is_data_property(s) || is_data_property(o)) {
      auto a = data_property(s);
      auto b = data_property(o);
      if (!a || !b) return std::nullopt;
      return SubDataPropertyOf{std::move(*a), std::move(*b)};
    }
    auto a = object_property(s);
    auto b = object_property(o);
    if (!a || !b) return std::nullopt;
    return SubObjectPropertyOf{SubObjectPropertyExpression{std::move(*a)}, std::move(*b)};
  }

  std::optional<Axiom> domain_axiom(TermId s, TermId o) {
    // An annotation property domain must be an IRI; a blank object gives nothing and is not
    // counted.
    if (is_annotation_property(s)) {
      if (!is_iri(o)) return std::nullopt;
      return AnnotationPropertyDomain{AnnotationProperty{iri(s)}, iri(o)};
    }
    // The loss kind follows the property reading, so a failed blank domain is counted under the
    // kind the axiom would have had.
    auto c = part(class_expression(o), o, is_data_property(s) ? "DataPropertyDomain" : "ObjectPropertyDomain");
    if (!c) return std::nullopt;
    if (is_data_property(s)) return DataPropertyDomain{DataProperty{iri(s)}, std::move(*c)};
    auto r = object_property(s);
    if (!r) return std::nullopt;
    return ObjectPropertyDomain{std::move(*r), std::move(*c)};
  }

  std::optional<Axiom> range_axiom(TermId s, TermId o) {
    if (is_annotation_property(s)) {
      if (!is_iri(o)) return std::nullopt;
      return AnnotationPropertyRange{AnnotationProperty{iri(s)}, iri(o)};
    }
    // A property not declared as an object property is read as a data property when its range
    // looks like a data range. Example: an undeclared ex:p with rdfs:range xsd:integer gives
    // DataPropertyRange.
    if (is_data_property(s) || (is_iri(s) && !has(s, kObjectPropertyFlag) && looks_like_data_range(o))) {
      auto d = data_property(s);
      auto r = part(data_range(o), o, "DataPropertyRange");
      if (!d || !r) return std::nullopt;
      return DataPropertyRange{std::move(*d), std::move(*r)};
    }
    auto r = object_property(s);
    auto c = part(class_expression(o), o, "ObjectPropertyRange");
    if (!r || !c) return std::nullopt;
    return ObjectPropertyRange{std::move(*r), std::move(*c)};
  }

  bool is_entity_other_than_individual(TermId t) const {
    // Reserved IRIs count too, so a vocabulary term never reads as an individual subject in an
    // undeclared-predicate assertion.
    return has(t, kClassFlag | kDatatypeFlag | kObjectPropertyFlag | kDataPropertyFlag |
                      kAnnotationPropertyFlag | kOntologyFlag | kReservedFlag);
  }

  // A triple with a non-reserved predicate: a property or annotation assertion.
  std::optional<Axiom> assertion(TermId s, TermId p, TermId o) {
    // Triples on structural blank nodes are part of the encoding, not facts about individuals.
    if (is_blank(s) && has(s, kStructuralFlag)) return std::nullopt;
    bool op = has(p, kObjectPropertyFlag);
    bool dp = has(p, kDataPropertyFlag);
    bool ap = has(p, kAnnotationPropertyFlag);
    if (!op && !dp && !ap) {
      // An undeclared predicate: a property assertion when the subject (and an IRI
      // object) may be individuals, an annotation when either is a known class,
      // property, datatype or ontology.
      bool subject_individual = is_blank(s) || !is_entity_other_than_individual(s);
      // Example: ex:rex ex:owner ex:alice with nothing declared gives an object property
      // assertion, while ex:Dog ex:note "x" with ex:Dog flagged as a class gives an annotation.
      if (is_literal(o)) dp = subject_individual;
      else op = subject_individual && (is_blank(o) || !is_entity_other_than_individual(o));
      ap = !op && !dp;
    }
    // An object property with a literal object, or a data property with a node object, reaches the
    // annotation case only when the property is also flagged as an annotation property; otherwise
    // it gives nothing.
    if (op && !is_literal(o)) {
      auto a = individual(s);
      auto b = individual(o);
      if (!a || !b) return std::nullopt;
      return ObjectPropertyAssertion{ObjectProperty{iri(p)}, std::move(*a), std::move(*b)};
    }
    if (dp && is_literal(o)) {
      auto a = individual(s);
      if (!a) return std::nullopt;
      // The literal check above guarantees that literal() returns a value here.
      return DataPropertyAssertion{DataProperty{iri(p)}, std::move(*a), *literal(o)};
    }
    if (ap) {
      // A structural blank object, such as a class expression, is not a valid annotation value, so
      // the triple gives nothing.
      if (is_blank(o) && has(o, kStructuralFlag)) return std::nullopt;
      auto value = annotation_value(o);
      if (!value) return std::nullopt;
      AnnotationSubject subject =
          is_iri(s) ? AnnotationSubject{iri(s)} : AnnotationSubject{anonymous(s)};
      return AnnotationAssertion{AnnotationProperty{iri(p)}, std::move(subject), std::move(*value)};
    }
    return std::nullopt;
  }

  // Each member is evaluated fully through class_expression, since list members of main triples
  // have not been evaluated yet; one failing member fails the list.
  std::optional<std::vector<ClassExpression>> class_list(TermId head) {
    std::vector<TermId> nodes;
    if (!read_list(head, nodes)) return std::nullopt;
    std::vector<ClassExpression> out;
    if (!convert_all(nodes, out, [&](TermId n) { return class_expression(n); })) return std::nullopt;
    return out;
  }
  // Members may be IRIs or blank inverse nodes; a literal or any other blank node fails the whole
  // chain.
  std::optional<std::vector<ObjectPropertyExpression>> property_list(TermId head) {
    std::vector<TermId> nodes;
    if (!read_list(head, nodes)) return std::nullopt;
    std::vector<ObjectPropertyExpression> out;
    if (!convert_all(nodes, out, [&](TermId n) { return object_property(n); })) return std::nullopt;
    return out;
  }

  // ---- Reified and multi-triple axioms -------------------------------------------------
  void read_reified_axioms() {
    // Only owl:Axiom nodes are read as axioms; owl:Annotation nodes are reached only as nested
    // sets through build_annotations.
    for (TermId r : axiom_nodes_) {
      if (too_deep_) return;
      TermId s = object(r, V::OwlAnnotatedSource);
      TermId p = object(r, V::OwlAnnotatedProperty);
      TermId o = object(r, V::OwlAnnotatedTarget);
      // A reification of an annotation (its source is another reification node or
      // the ontology) is read with the annotation it belongs to.
      if (is_blank(s) && has(s, kStructuralFlag) && !is_expression_node(s)) continue;
      // Reifications whose source is an ontology belong to the header, and read_ontology reads
      // them with the ontology's annotations.
      if (has(s, kOntologyFlag)) continue;
      auto a = axiom_of_triple(s, p, o);
      if (!a) continue;
      // The plain copy lets run drop the unannotated reading of the same main triple.
      reified_bare_.insert(AnnotatedAxiom{*a, {}});
      // The annotations come from the owl:Axiom node itself, with nested annotations on each of
      // them.
      annotated_.push_back(AnnotatedAxiom{std::move(*a), annotations_of(r)});
    }
  }
  // A blank class expression or data range (as opposed to a reification node).
  bool is_expression_node(TermId t) const {
    // A blank node counts as an expression unless it carries a reification or multi-triple marker
    // predicate; lists and other structural nodes also count as expressions.
    for (const Triple& x : g_.about(t))
      if (x.p == v(V::OwlAnnotatedSource) || x.p == v(V::OwlMembers) ||
          x.p == v(V::OwlDistinctMembers) || x.p == v(V::OwlSourceIndividual))
        return false;
    return true;
  }

  void read_multi_triple_axioms() {
    // Each blank node typed with one of the four multi-triple types gives one axiom, annotated
    // with the node's own annotations; a node typed with the same type twice is read twice.
    TermId type = v(V::RdfType);
    if (type.none()) return;
    for (const Triple& t : g_.triples()) {
      if (too_deep_) return;
      if (t.p != type || !is_blank(t.s)) continue;
      std::optional<Axiom> a;
      std::string_view kind;
      if (is(t.o, V::OwlAllDisjointClasses)) {
        a = all_disjoint_classes(t.s);
        kind = "DisjointClasses";
      } else if (is(t.o, V::OwlAllDisjointProperties)) {
        a = all_disjoint_properties(t.s);
        kind = "DisjointProperties";
      } else if (is(t.o, V::OwlAllDifferent)) {
        a = all_different(t.s);
        kind = "DifferentIndividuals";
      } else if (is(t.o, V::OwlNegativePropertyAssertion)) {
        a = negative_assertion(t.s);
        kind = "NegativePropertyAssertion";
      } else {
        continue;
      }
      // The node's type says which axiom it is: one that builds nothing is lost.
      if (!a) {
        lose(kind);
        continue;
      }
      annotated_.push_back(AnnotatedAxiom{std::move(*a), annotations_of(t.s)});
    }
  }

  std::optional<Axiom> all_disjoint_classes(TermId x) {
    auto members = class_list(object(x, V::OwlMembers));
    // Fewer than two members, or a member that is not a class expression, gives nothing, and the
    // node is counted as lost.
    if (!members || members->size() < 2) return std::nullopt;
    return DisjointClasses{std::move(*members)};
  }
  std::optional<Axiom> all_disjoint_properties(TermId x) {
    std::vector<TermId> nodes;
    if (!read_list(object(x, V::OwlMembers), nodes) || nodes.size() < 2) return std::nullopt;
    bool data = false;
    // A single data property among the members sends the whole list to the data reading, where
    // every member must be an IRI.
    for (TermId n : nodes) data = data || is_data_property(n);
    if (data) {
      DisjointDataProperties d;
      if (!convert_all(nodes, d.members, [&](TermId n) { return data_property(n); })) return std::nullopt;
      return d;
    }
    DisjointObjectProperties d;
    if (!convert_all(nodes, d.members, [&](TermId n) { return object_property(n); })) return std::nullopt;
    return d;
  }
  std::optional<Axiom> all_different(TermId x) {
    TermId list = object(x, V::OwlMembers);
    if (list.none()) list = object(x, V::OwlDistinctMembers);  // OWL 1
    std::vector<TermId> nodes;
    // Fewer than two members fails, and so does any member that is a structural blank node or a
    // literal.
    if (!read_list(list, nodes) || nodes.size() < 2) return std::nullopt;
    DifferentIndividuals d;
    if (!convert_all(nodes, d.members, [&](TermId n) { return individual(n); })) return std::nullopt;
    return d;
  }
  std::optional<Axiom> negative_assertion(TermId x) {
    auto source = individual(object(x, V::OwlSourceIndividual));
    TermId p = object(x, V::OwlAssertionProperty);
    TermId target = object(x, V::OwlTargetIndividual);
    TermId value = object(x, V::OwlTargetValue);
    // A target value takes precedence over a target individual; a node with neither gives nothing
    // and is counted as lost.
    if (!source || p.none()) return std::nullopt;
    if (!value.none()) {
      auto d = data_property(p);
      auto l = literal(value);
      if (!d || !l) return std::nullopt;
      return NegativeDataPropertyAssertion{std::move(*d), std::move(*source), std::move(*l)};
    }
    auto r = object_property(p);
    // A missing target individual is kept distinct from one that fails to read; both give nothing.
    auto b = target.none() ? std::nullopt : individual(target);
    if (!r || !b) return std::nullopt;
    return NegativeObjectPropertyAssertion{std::move(*r), std::move(*source), std::move(*b)};
  }

  // ---- The ontology header ------------------------------------------------------------
  void read_ontology() {
    TermId type = v(V::RdfType);
    // No header is read when either rdf:type or owl:Ontology is absent from the graph.
    if (type.none() || v(V::OwlOntology).none()) return;
    std::vector<TermId> ontologies;
    for (const Triple& t : g_.triples())
      if (t.p == type && is(t.o, V::OwlOntology)) ontologies.push_back(t.s);
    if (ontologies.empty()) return;
    // The document's own ontology: one that no other imports.
    TermId self = ontologies.front();
    for (TermId cand : ontologies) {
      bool imported = false;
      // Each candidate scans every triple, so the cost grows with the number of ontologies times
      // the number of triples.
      for (const Triple& t : g_.triples())
        if (t.p == v(V::OwlImports) && t.o == cand) imported = true;
      if (!imported) {
        self = cand;
        break;
      }
    }
    // A blank ontology node gives no header, but its imports and annotations are still read below.
    if (is_iri(self)) {
      OntologyHeader h{iri(self), {}};
      TermId version = object(self, V::OwlVersionIri);
      if (!version.none() && is_iri(version)) h.version_iri = iri(version);
      annotated_.push_back(AnnotatedAxiom{std::move(h), {}});
    }
    // Only IRI imports count; an import of a blank node or literal is dropped.
    for (const Triple& t : g_.about(self))
      if (t.p == v(V::OwlImports) && is_iri(t.o)) annotated_.push_back(AnnotatedAxiom{Import{iri(t.o)}, {}});
    // annotation_predicate excludes owl:imports, owl:versionIRI and rdf:type as reserved, so only
    // real annotations become ontology annotations.
    AnnotationSet set = annotations_of(self);
    for (const Annotation& a : set) annotated_.push_back(AnnotatedAxiom{OntologyAnnotation{a}, {}});
  }

  // Only referenced, never copied; all term ids below index into this graph.
  const Graph& g_;
  IriTable table_;
  // Filled once at the start of run; a none id means the term does not occur in the graph.
  std::array<TermId, static_cast<size_t>(V::Count)> vocab_{};
  // One bit set per term, combining the Term flags enumerators.
  std::vector<uint16_t> flags_;
  // Lazily interned IRIs per term; an empty entry means not yet interned.
  std::vector<Iri> iris_;
  // Every owl:Annotation and owl:Axiom node keyed by the triple it reifies, in the order found.
  tsl::robin_map<TripleKey, std::vector<TermId>, TripleKeyHash> reifications_;
  // The owl:Axiom nodes in typing-triple order; read_reified_axioms walks them.
  std::vector<TermId> axiom_nodes_;
  Memo<ClassExpression> classes_;
  Memo<DataRange> ranges_;
  Memo<AnnotationSet> annotation_sets_;
  // Keys of items currently being expanded in evaluate; only presence matters, and the bool value
  // is never read.
  tsl::robin_map<uint64_t, bool> active_;
  // Once set, all further evaluation and the axiom passes stop, and run returns an error.
  bool too_deep_ = false;
  // Axioms whose main triple was found but whose blank-node structure reads as no
  // expression: lost, and so counted by kind.
  std::map<std::string, uint64_t> unread_;
  std::string_view loss_;  // the kind of the axiom being read, once a needed part failed
  // Axioms read from main triples, all with empty annotation sets, before reified duplicates are
  // removed.
  std::vector<AnnotatedAxiom> plain_;
  // Axioms with annotations, multi-triple axioms and the ontology header, all kept as they are.
  std::vector<AnnotatedAxiom> annotated_;
  // Plain forms of reified axioms; run drops any entry of plain_ that equals one of these.
  AxiomSet reified_bare_;
};

}  // namespace

// Prefixes are copied from the graph only on success; an error is returned as it is.
std::expected<LoadedOntology, ParseError> map_graph(const Graph& graph) {
  Mapper m(graph);
  auto loaded = m.run();
  if (loaded) loaded->prefixes = graph.prefixes();
  return loaded;
}

}  // namespace kelmon::owl::rdf
