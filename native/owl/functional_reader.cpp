/*
 * Parses an OWL 2 functional-syntax document into a LoadedOntology with a recursive-descent reader
 * over FnLexer tokens, keeping one token of lookahead in cur_. Nested class expressions, data
 * ranges and annotations are read with explicit stacks bounded by kMaxNestingDepth, so nesting
 * depth is limited by that constant and not by recursion. Axioms collect in pending_ and reach the
 * AxiomSet through one insert_all at the end, which keeps the first of any structurally equal
 * axioms. Each error is thrown as a Failure carrying a byte offset, which read_functional turns
 * into a ParseError.
 */
#include "owl/functional_reader.h"

#include <charconv>
#include <string>
#include <vector>

#include <tsl/robin_map.h>

#include "owl/axiom_set.h"
#include "owl/facet.h"
#include "owl/internal/functional_lexer.h"
#include "owl/reader_fault.h"
#include "owl/vocabulary.h"

namespace kelmon::owl {

namespace {

using internal::FnLexeme;
using internal::FnLexer;
using internal::FnToken;


// Keywords by name; one table lookup instead of a chain of string comparisons.
enum class Kw : uint8_t {
  // Returned for any word missing from kKeywords, so each caller falls through to its own
  // "expected ..." failure.
  Other,
  AnnotationAssertion,
  AnnotationProperty,
  AnnotationPropertyDomain,
  AnnotationPropertyRange,
  AsymmetricObjectProperty,
  BuiltInAtom,
  Class,
  ClassAssertion,
  ClassAtom,
  DLSafeRule,
  DataComplementOf,
  DataHasValue,
  DataIntersectionOf,
  DataOneOf,
  DataProperty,
  DataPropertyAssertion,
  DataPropertyAtom,
  DataPropertyDomain,
  DataPropertyRange,
  DataRangeAtom,
  DataUnionOf,
  Datatype,
  DatatypeDefinition,
  DatatypeRestriction,
  Declaration,
  DifferentIndividuals,
  DifferentIndividualsAtom,
  DisjointClasses,
  DisjointDataProperties,
  DisjointObjectProperties,
  DisjointUnion,
  EquivalentClasses,
  EquivalentDataProperties,
  EquivalentObjectProperties,
  FunctionalDataProperty,
  FunctionalObjectProperty,
  HasKey,
  InverseFunctionalObjectProperty,
  InverseObjectProperties,
  IrreflexiveObjectProperty,
  NamedIndividual,
  NegativeDataPropertyAssertion,
  NegativeObjectPropertyAssertion,
  ObjectHasSelf,
  ObjectHasValue,
  ObjectOneOf,
  ObjectProperty,
  ObjectPropertyAssertion,
  ObjectPropertyAtom,
  ObjectPropertyDomain,
  ObjectPropertyRange,
  ReflexiveObjectProperty,
  SameIndividual,
  SameIndividualAtom,
  SubAnnotationPropertyOf,
  SubClassOf,
  SubDataPropertyOf,
  SubObjectPropertyOf,
  SymmetricObjectProperty,
  TransitiveObjectProperty,
  DataAllValuesFrom,
  DataExactCardinality,
  DataMaxCardinality,
  DataMinCardinality,
  DataSomeValuesFrom,
  ObjectAllValuesFrom,
  ObjectComplementOf,
  ObjectExactCardinality,
  ObjectIntersectionOf,
  ObjectMaxCardinality,
  ObjectMinCardinality,
  ObjectSomeValuesFrom,
  ObjectUnionOf,
};
// A keyword left out of this table reads as Other and fails as an unknown axiom, expression or
// atom.
constexpr std::pair<std::string_view, Kw> kKeywords[] = {
    {"AnnotationAssertion", Kw::AnnotationAssertion},
    {"AnnotationProperty", Kw::AnnotationProperty},
    {"AnnotationPropertyDomain", Kw::AnnotationPropertyDomain},
    {"AnnotationPropertyRange", Kw::AnnotationPropertyRange},
    {"AsymmetricObjectProperty", Kw::AsymmetricObjectProperty},
    {"BuiltInAtom", Kw::BuiltInAtom},
    {"Class", Kw::Class},
    {"ClassAssertion", Kw::ClassAssertion},
    {"ClassAtom", Kw::ClassAtom},
    {"DLSafeRule", Kw::DLSafeRule},
    {"DataComplementOf", Kw::DataComplementOf},
    {"DataHasValue", Kw::DataHasValue},
    {"DataIntersectionOf", Kw::DataIntersectionOf},
    {"DataOneOf", Kw::DataOneOf},
    {"DataProperty", Kw::DataProperty},
    {"DataPropertyAssertion", Kw::DataPropertyAssertion},
    {"DataPropertyAtom", Kw::DataPropertyAtom},
    {"DataPropertyDomain", Kw::DataPropertyDomain},
    {"DataPropertyRange", Kw::DataPropertyRange},
    {"DataRangeAtom", Kw::DataRangeAtom},
    {"DataUnionOf", Kw::DataUnionOf},
    {"Datatype", Kw::Datatype},
    {"DatatypeDefinition", Kw::DatatypeDefinition},
    {"DatatypeRestriction", Kw::DatatypeRestriction},
    {"Declaration", Kw::Declaration},
    {"DifferentIndividuals", Kw::DifferentIndividuals},
    {"DifferentIndividualsAtom", Kw::DifferentIndividualsAtom},
    {"DisjointClasses", Kw::DisjointClasses},
    {"DisjointDataProperties", Kw::DisjointDataProperties},
    {"DisjointObjectProperties", Kw::DisjointObjectProperties},
    {"DisjointUnion", Kw::DisjointUnion},
    {"EquivalentClasses", Kw::EquivalentClasses},
    {"EquivalentDataProperties", Kw::EquivalentDataProperties},
    {"EquivalentObjectProperties", Kw::EquivalentObjectProperties},
    {"FunctionalDataProperty", Kw::FunctionalDataProperty},
    {"FunctionalObjectProperty", Kw::FunctionalObjectProperty},
    {"HasKey", Kw::HasKey},
    {"InverseFunctionalObjectProperty", Kw::InverseFunctionalObjectProperty},
    {"InverseObjectProperties", Kw::InverseObjectProperties},
    {"IrreflexiveObjectProperty", Kw::IrreflexiveObjectProperty},
    {"NamedIndividual", Kw::NamedIndividual},
    {"NegativeDataPropertyAssertion", Kw::NegativeDataPropertyAssertion},
    {"NegativeObjectPropertyAssertion", Kw::NegativeObjectPropertyAssertion},
    {"ObjectHasSelf", Kw::ObjectHasSelf},
    {"ObjectHasValue", Kw::ObjectHasValue},
    {"ObjectOneOf", Kw::ObjectOneOf},
    {"ObjectProperty", Kw::ObjectProperty},
    {"ObjectPropertyAssertion", Kw::ObjectPropertyAssertion},
    {"ObjectPropertyAtom", Kw::ObjectPropertyAtom},
    {"ObjectPropertyDomain", Kw::ObjectPropertyDomain},
    {"ObjectPropertyRange", Kw::ObjectPropertyRange},
    {"ReflexiveObjectProperty", Kw::ReflexiveObjectProperty},
    {"SameIndividual", Kw::SameIndividual},
    {"SameIndividualAtom", Kw::SameIndividualAtom},
    {"SubAnnotationPropertyOf", Kw::SubAnnotationPropertyOf},
    {"SubClassOf", Kw::SubClassOf},
    {"SubDataPropertyOf", Kw::SubDataPropertyOf},
    {"SubObjectPropertyOf", Kw::SubObjectPropertyOf},
    {"SymmetricObjectProperty", Kw::SymmetricObjectProperty},
    {"TransitiveObjectProperty", Kw::TransitiveObjectProperty},
    {"DataAllValuesFrom", Kw::DataAllValuesFrom},
    {"DataExactCardinality", Kw::DataExactCardinality},
    {"DataMaxCardinality", Kw::DataMaxCardinality},
    {"DataMinCardinality", Kw::DataMinCardinality},
    {"DataSomeValuesFrom", Kw::DataSomeValuesFrom},
    {"ObjectAllValuesFrom", Kw::ObjectAllValuesFrom},
    {"ObjectComplementOf", Kw::ObjectComplementOf},
    {"ObjectExactCardinality", Kw::ObjectExactCardinality},
    {"ObjectIntersectionOf", Kw::ObjectIntersectionOf},
    {"ObjectMaxCardinality", Kw::ObjectMaxCardinality},
    {"ObjectMinCardinality", Kw::ObjectMinCardinality},
    {"ObjectSomeValuesFrom", Kw::ObjectSomeValuesFrom},
    {"ObjectUnionOf", Kw::ObjectUnionOf},
};

struct KwHash {
  size_t operator()(std::string_view v) const noexcept {
    return static_cast<size_t>(kelmon::owl::internal::hash_text(v));
  }
};

Kw keyword(std::string_view word) {
  // The table is built on the first call; its string_view keys point at the literals in kKeywords,
  // which live for the whole program.
  static const tsl::robin_map<std::string_view, Kw, KwHash> table = [] {
    tsl::robin_map<std::string_view, Kw, KwHash> t;
    for (const auto& [name, kw] : kKeywords) t.emplace(name, kw);
    return t;
  }();
  auto it = table.find(word);
  return it == table.end() ? Kw::Other : it->second;
}

// Thrown inside the reader only; read_functional turns it into the error value.
struct Failure {
  // A byte offset into the document text, which parse_error_at is given to locate the error.
  size_t offset;
  std::string message;
};

class FunctionalParser {
 public:
  explicit FunctionalParser(std::string_view text) : lex_(text) {
    // Room for one axiom per 40 bytes; capacity that is never written costs no memory.
    pending_.reserve(text.size() / 40 + 16);
    // These prefixes are always known; a document's Prefix declaration with the same name replaces
    // the IRI, because prefix_declaration assigns rather than emplaces.
    prefixes_.emplace("owl", std::string(vocab::kOwl));
    prefixes_.emplace("rdf", std::string(vocab::kRdf));
    prefixes_.emplace("rdfs", std::string(vocab::kRdfs));
    prefixes_.emplace("xsd", std::string(vocab::kXsd));
    prefixes_.emplace("xml", "http://www.w3.org/XML/1998/namespace");
    // Loads the first token into cur_, since every method reads the current token before
    // advancing.
    advance();
  }

  LoadedOntology document() {
    while (is_word("Prefix")) prefix_declaration();
    expect_word("Ontology", "'Prefix' or 'Ontology'");
    expect(FnToken::LParen, "'('");
    OntologyHeader header;
    // A version IRI is only read after an ontology IRI, and the header axiom is recorded only when
    // an ontology IRI is present.
    if (is_iri_token()) {
      header.ontology_iri = iri();
      if (is_iri_token()) header.version_iri = iri();
      pending_.push_back(AnnotatedAxiom{std::move(header), {}});
    }
    while (is_word("Import")) {
      advance();
      expect(FnToken::LParen, "'('");
      Iri imported = iri();
      expect(FnToken::RParen, "')'");
      pending_.push_back(AnnotatedAxiom{Import{std::move(imported)}, {}});
    }
    while (is_word("Annotation")) {
      pending_.push_back(AnnotatedAxiom{OntologyAnnotation{annotation()}, {}});
    }
    while (cur_.type != FnToken::RParen) axiom();
    // Consumes the ')' that closes Ontology; anything after it is an error.
    advance();
    if (cur_.type != FnToken::End) fail("expected end of input after the ontology");
    // Duplicate axioms are dropped here, in a single pass, rather than checked as each axiom is
    // read.
    out_.axioms.insert_all(std::move(pending_));
    for (auto& [name, iri] : prefixes_) out_.prefixes.emplace(name, iri);
    return std::move(out_);
  }

 private:
  // ---- tokens ------------------------------------------------------------------
  void advance() { cur_ = lex_.next(); }
  // Failures point at the current token's offset; callers that need the start of a construct throw
  // Failure with their saved offset instead.
  [[noreturn]] void fail(std::string message) { throw Failure{cur_.offset, std::move(message)}; }
  [[noreturn]] void fail_expected(std::string_view what) {
    fail("expected " + std::string(what) + ", found " + internal::describe(cur_));
  }
  bool is_word(std::string_view w) const { return cur_.type == FnToken::Word && cur_.text == w; }
  void expect(FnToken t, std::string_view what) {
    if (cur_.type != t) fail_expected(what);
    advance();
  }
  void expect_word(std::string_view w, std::string_view what) {
    if (!is_word(w)) fail_expected(what);
    advance();
  }
  void open() { expect(FnToken::LParen, "'('"); }
  void close() { expect(FnToken::RParen, "')'"); }
  bool at_close() const { return cur_.type == FnToken::RParen; }
  bool is_iri_token() const {
    return cur_.type == FnToken::FullIri || cur_.type == FnToken::PrefixedName;
  }

  // ---- prefixes and IRIs --------------------------------------------------------
  void prefix_declaration() {
    advance();
    open();
    // Only a prefixed-name token whose single colon is its last character is accepted: "ex:"
    // passes, "ex:a" fails. A lone ":" declares the default prefix with the empty name.
    if (cur_.type != FnToken::PrefixedName || cur_.text.back() != ':' ||
        cur_.text.find(':') != cur_.text.size() - 1)
      fail_expected("a prefix name ending in ':'");
    std::string name(cur_.text.substr(0, cur_.text.size() - 1));
    advance();
    expect(FnToken::Equals, "'='");
    if (cur_.type != FnToken::FullIri) fail_expected("a full IRI in angle brackets");
    // A later declaration of the same name replaces the earlier one.
    prefixes_[name] = std::string(cur_.text);
    advance();
    close();
  }

  struct Name {
    Iri iri;
    // Empty until named_class first uses the name as a class.
    ClassExpression cls;  // made on first use as a class
  };
  // The entry of the IRI token under the cursor. Names repeat, and prefixes are fixed
  // before the first axiom, so each distinct spelling is resolved and stored once.
  Name& name() {
    std::string_view key = cur_.text;
    if (cur_.type == FnToken::FullIri) {
      // Stepping back one byte brings in the '<' (as the comment above says), so <ex:a> and the
      // prefixed name ex:a get different keys. The key views point into the document text.
      key = std::string_view(key.data() - 1, key.size() + 1);  // with '<': apart from prefixed names
    } else if (cur_.type != FnToken::PrefixedName) {
      fail_expected("an IRI");
    }
    auto it = names_.find(key);
    if (it == names_.end()) {
      // Full IRIs go to the table as written; prefixed names are expanded against prefixes_ first.
      Iri r = cur_.type == FnToken::FullIri ? table_.numbered(cur_.text) : expand(cur_);
      it = names_.emplace(key, Name{std::move(r), {}}).first;
    }
    advance();
    // The returned reference stays valid only until the next insertion into names_, which may
    // rehash; each caller uses it before reading another name.
    return it.value();
  }
  Iri iri() { return name().iri; }

  Iri expand(const FnLexeme& l) {
    // The prefix is everything before the first colon, so for "ex:a:b" the prefix is "ex" and the
    // local part is "a:b".
    size_t colon = l.text.find(':');
    std::string_view prefix = l.text.substr(0, colon);
    std::string_view local = l.text.substr(colon + 1);
    auto it = prefixes_.find(prefix);
    if (it == prefixes_.end()) fail("unknown prefix '" + std::string(prefix) + ":'");
    // buf_ is reused as scratch space for each expansion.
    buf_.assign(it->second);
    if (l.has_escape) {
      for (size_t i = 0; i < local.size(); ++i) {
        // Inside a local part, a backslash keeps the character after it and drops itself; for
        // example "ex:a\,b" appends "a,b" to the prefix IRI.
        if (local[i] == '\\' && i + 1 < local.size()) ++i;
        buf_.push_back(local[i]);
      }
    } else {
      buf_.append(local);
    }
    return table_.numbered(buf_);
  }

  // ---- entities, individuals, literals -------------------------------------------
  Class class_entity() { return Class{iri()}; }
  Datatype datatype() { return Datatype{iri()}; }
  DataProperty data_property() { return DataProperty{iri()}; }
  AnnotationProperty annotation_property() { return AnnotationProperty{iri()}; }

  ClassExpression named_class() {
    if (!is_iri_token()) fail_expected("a class expression");
    Name& n = name();
    // The Class expression is built once per name and copied out on later uses.
    if (!n.cls) n.cls = Class{n.iri};
    return n.cls;
  }

  Individual individual() {
    if (cur_.type == FnToken::NodeId) {
      AnonymousIndividual a{table_.intern(cur_.text)};
      advance();
      return a;
    }
    if (is_iri_token()) return NamedIndividual{iri()};
    fail_expected("an individual (IRI or _:node id)");
  }

  ObjectPropertyExpression object_property() {
    // ObjectInverseOf only wraps a named property; an inverse of an inverse fails at iri().
    if (is_word("ObjectInverseOf")) {
      advance();
      open();
      ObjectProperty p{iri()};
      close();
      return ObjectInverseOf{std::move(p)};
    }
    if (!is_iri_token()) fail_expected("an object property expression");
    return ObjectProperty{iri()};
  }

  std::string unescape(const FnLexeme& l) {
    // Text without escapes is copied as is; the loop below runs only when the lexer flagged an
    // escape.
    if (!l.has_escape) return std::string(l.text);
    std::string s;
    s.reserve(l.text.size());
    for (size_t i = 0; i < l.text.size(); ++i) {
      char c = l.text[i];
      if (c == '\\') {
        char e = l.text[i + 1];
        if (e != '"' && e != '\\')
          throw Failure{l.offset + 1 + i, "invalid escape '\\" + std::string(1, e) +
                                              "' in string (only \\\" and \\\\ are allowed)"};
        s.push_back(e);
        ++i;
      } else {
        s.push_back(c);
      }
    }
    return s;
  }

  Literal literal() {
    if (cur_.type != FnToken::String) fail_expected("a literal");
    std::string lexical = unescape(cur_);
    advance();
    // The token after the string selects the form: "^^" for a typed literal, a language tag, or
    // otherwise a plain literal.
    if (cur_.type == FnToken::Caret2) {
      advance();
      return Literal::typed(std::move(lexical), datatype());
    }
    if (cur_.type == FnToken::LangTag) {
      // A language tag token with no text fails here rather than producing an empty tag.
      if (cur_.text.empty()) fail_expected("a language tag");
      InternedString tag = table_.intern(cur_.text);
      advance();
      return Literal::language_tagged(std::move(lexical), std::move(tag));
    }
    return Literal::plain(std::move(lexical));
  }

  uint32_t cardinality() {
    if (cur_.type != FnToken::Word) fail_expected("a non-negative integer");
    uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(cur_.text.data(), cur_.text.data() + cur_.text.size(), v);
    // from_chars rejects signs for an unsigned type, and the explicit checks make that certain.
    // "007" reads as 7, while "4294967296" and "12abc" fail.
    if (ec != std::errc() || ptr != cur_.text.data() + cur_.text.size() || v > UINT32_MAX ||
        cur_.text[0] == '-' || cur_.text[0] == '+')
      fail_expected("a non-negative integer below 2^32");
    advance();
    return static_cast<uint32_t>(v);
  }

  // ---- annotations ----------------------------------------------------------------
  // Annotation(annotations property value), read with an explicit stack because
  // annotations of annotations nest.
  Annotation annotation() {
    // One list per unfinished Annotation(. For Annotation(Annotation(p1 v1) p2 v2), both opens
    // push, giving two lists. "p1 v1 )" finishes the inner annotation and adds it to the outer
    // list. "p2 v2 )" then finishes the outer one, the stack empties, and the outer annotation is
    // returned.
    std::vector<std::vector<Annotation>> open_sets;  // one per unfinished Annotation(
    for (;;) {
      while (is_word("Annotation")) {
        // Only nested Annotation( openings count toward the depth limit; each one adds a list.
        if (open_sets.size() >= kMaxNestingDepth) fail_too_deep();
        advance();
        open();
        open_sets.emplace_back();
      }
      for (;;) {
        Annotation a;
        a.property = annotation_property();
        a.value = annotation_value();
        close();
        // The annotations collected for the frame being closed become this annotation's own
        // annotations.
        a.annotations = AnnotationSet::from(std::move(open_sets.back()));
        open_sets.pop_back();
        if (open_sets.empty()) return a;
        open_sets.back().push_back(std::move(a));
        // Another nested annotation of the same outer one follows, so control goes back to open
        // it; otherwise the outer annotation's property and value come next.
        if (is_word("Annotation")) break;
      }
    }
  }

  AnnotationSet annotations() {
    // The usual case of no annotations returns without allocating a list.
    if (!is_word("Annotation")) return {};
    std::vector<Annotation> list;
    while (is_word("Annotation")) list.push_back(annotation());
    return AnnotationSet::from(std::move(list));
  }

  AnnotationValue annotation_value() {
    if (cur_.type == FnToken::String) return literal();
    if (cur_.type == FnToken::NodeId) {
      AnonymousIndividual a{table_.intern(cur_.text)};
      advance();
      return a;
    }
    if (is_iri_token()) return iri();
    fail_expected("an annotation value (IRI, _:node id or literal)");
  }

  AnnotationSubject annotation_subject() {
    if (cur_.type == FnToken::NodeId) {
      AnonymousIndividual a{table_.intern(cur_.text)};
      advance();
      return a;
    }
    if (is_iri_token()) return iri();
    fail_expected("an annotation subject (IRI or _:node id)");
  }

  // ---- data ranges and class expressions ---------------------------------------------
  // Both nest, so they are read with an explicit stack of unfinished constructors.
  enum class Ctor : uint8_t {
    ObjectIntersectionOf, ObjectUnionOf, ObjectComplementOf, ObjectSomeValuesFrom,
    ObjectAllValuesFrom, ObjectMinCardinality, ObjectMaxCardinality, ObjectExactCardinality,
    DataSomeValuesFrom, DataAllValuesFrom, DataMinCardinality, DataMaxCardinality,
    DataExactCardinality, DataIntersectionOf, DataUnionOf, DataComplementOf,
  };
  struct Frame {
    Ctor ctor;
    // The offset of the constructor's keyword.
    size_t at;
    uint32_t cardinality = 0;
    ObjectPropertyExpression object_property;
    DataProperty data_property;
    std::vector<ClassExpression> classes;
    std::vector<DataRange> ranges;
  };
  static bool is_list(Ctor c) {
    return c == Ctor::ObjectIntersectionOf || c == Ctor::ObjectUnionOf ||
           c == Ctor::DataIntersectionOf || c == Ctor::DataUnionOf;
  }
  // True for data restrictions and data-range constructors: their operands are data ranges, not
  // class expressions.
  static bool wants_data(Ctor c) { return c >= Ctor::DataSomeValuesFrom; }
  static bool builds_data_range(Ctor c) { return c >= Ctor::DataIntersectionOf; }

  [[noreturn]] void fail_too_deep() {
    fail("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
  }

  DataRange data_range() { return std::get<DataRange>(nested(true)); }
  ClassExpression class_expression() {
    // A named class is returned directly, without setting up a stack.
    if (is_iri_token()) return named_class();
    return std::get<ClassExpression>(nested(false));
  }

  ClassExpression thing() {
    // owl:Thing is interned on first use and then shared as the default filler of object
    // cardinalities.
    if (!thing_) thing_ = Class{table_.intern(vocab::kOwlThing)};
    return thing_;
  }
  DataRange literal_range() {
    // rdfs:Literal is the default filler of data cardinalities, interned on first use.
    if (!rdfs_literal_) rdfs_literal_ = Datatype{table_.intern(vocab::kRdfsLiteral)};
    return rdfs_literal_;
  }

  // Items up to the closing parenthesis, each read by `read`; fewer than
  // `at_least` fail, naming the items as `what`.
  template <class Read>
  auto list_of(size_t at_least, std::string_view what, Read read) {
    std::vector<decltype(read())> v;
    while (!at_close()) v.push_back(read());
    if (v.size() < at_least)
      fail_expected("at least " + std::to_string(at_least) + " " + std::string(what));
    return v;
  }

  std::vector<ClassExpression> class_expressions(size_t at_least) {
    return list_of(at_least, "class expressions", [&] { return class_expression(); });
  }

  using Value = std::variant<ClassExpression, DataRange>;

  // Reads one class expression (or data range, with `want_data`).
  Value nested(bool want_data) {
    // Each pass starts one operand, which is either a finished value or a new frame that waits for
    // its own operands. A finished value joins the top frame. A list keeps reading until ')', and
    // any other frame closes after its single operand. The built value then becomes an operand of
    // the frame below. For ObjectIntersectionOf(A ObjectComplementOf(B)), A joins the
    // intersection, the complement frame takes B and closes, and then the intersection closes with
    // 2 operands.
    std::vector<Frame> stack;
    bool need_data = want_data;
    for (;;) {
      Value v;
      bool have = need_data ? start_data_range(stack, v) : start_class_expression(stack, v);
      while (have) {
        if (stack.empty()) return v;
        Frame& f = stack.back();
        // Data restrictions and data-range constructors store their operand in ranges; object
        // constructors store it in classes.
        if (builds_data_range(f.ctor) || wants_data(f.ctor))
          f.ranges.push_back(std::get<DataRange>(std::move(v)));
        else
          f.classes.push_back(std::get<ClassExpression>(std::move(v)));
        if (is_list(f.ctor)) {
          // A list that is not yet at ')' needs another operand of its own kind, so the loop
          // returns to start one.
          if (!at_close()) {
            have = false;
            need_data = wants_data(f.ctor);
            break;
          }
          size_t n = f.classes.size() + f.ranges.size();
          // A list closes only with at least two operands; for example ObjectUnionOf(A) fails
          // here.
          if (n < 2)
            fail_expected(builds_data_range(f.ctor) ? "at least 2 data ranges"
                                                    : "at least 2 class expressions");
        }
        close();
        v = build(std::move(f));
        stack.pop_back();
      }
      // After a frame is pushed, or when a list needs more, the top frame decides whether the next
      // operand is a data range or a class expression. When have is false the stack cannot be
      // empty, because a frame was just pushed or is still open.
      if (!have) need_data = wants_data(stack.back().ctor);
    }
  }

  void push_frame(std::vector<Frame>& stack, Ctor c, size_t at) {
    // The depth check applies to every constructor frame, so deep nesting fails with a message
    // before the stack grows further.
    if (stack.size() >= kMaxNestingDepth) fail_too_deep();
    stack.push_back(Frame{c, at, 0, {}, {}, {}, {}});
  }

  // Starts a data range: a finished one in `out` (true), or a pushed frame that now
  // waits for its operands (false).
  bool start_data_range(std::vector<Frame>& stack, Value& out) {
    if (is_iri_token()) {
      out = DataRange(datatype());
      return true;
    }
    if (cur_.type != FnToken::Word) fail_expected("a data range");
    std::string_view k = cur_.text;
    const Kw kw = keyword(k);
    size_t at = cur_.offset;
    if (kw == Kw::DataIntersectionOf || kw == Kw::DataUnionOf || kw == Kw::DataComplementOf) {
      advance();
      open();
      push_frame(stack, kw == Kw::DataIntersectionOf ? Ctor::DataIntersectionOf
                        : kw == Kw::DataUnionOf      ? Ctor::DataUnionOf
                                                  : Ctor::DataComplementOf,
                 at);
      return false;
    }
    if (kw == Kw::DataOneOf) {
      advance();
      open();
      std::vector<Literal> lits;
      while (!at_close()) lits.push_back(literal());
      if (lits.empty()) fail_expected("at least one literal");
      close();
      out = DataRange(DataOneOf{std::move(lits)});
      return true;
    }
    if (kw == Kw::DatatypeRestriction) {
      advance();
      open();
      DatatypeRestriction r{datatype(), {}};
      while (!at_close()) {
        size_t facet_at = cur_.offset;
        Iri f = iri();
        auto facet = facet_from_iri(f.str());
        // An unknown facet fails at the facet IRI's own offset, which is saved before iri()
        // advances past it.
        if (!facet) throw Failure{facet_at, "unknown facet <" + std::string(f.str()) + ">"};
        r.restrictions.push_back(FacetRestriction{*facet, literal()});
      }
      if (r.restrictions.empty()) fail_expected("a facet restriction");
      close();
      out = DataRange(std::move(r));
      return true;
    }
    fail_expected("a data range");
  }

  bool start_class_expression(std::vector<Frame>& stack, Value& out) {
    if (is_iri_token()) {
      out = named_class();
      return true;
    }
    if (cur_.type != FnToken::Word) fail_expected("a class expression");
    std::string_view k = cur_.text;
    const Kw kw = keyword(k);
    size_t at = cur_.offset;
    // The '(' is required before the keyword is checked, so an unknown word not followed by '('
    // fails as "expected '('". An unknown word followed by '(' is reported at the keyword's
    // offset.
    advance();
    open();
    if (kw == Kw::ObjectOneOf) {
      std::vector<Individual> v;
      while (!at_close()) v.push_back(individual());
      if (v.empty()) fail_expected("at least one individual");
      close();
      out = ClassExpression(ObjectOneOf{std::move(v)});
      return true;
    }
    if (kw == Kw::ObjectHasValue) {
      auto p = object_property();
      auto i = individual();
      close();
      out = ClassExpression(ObjectHasValue{std::move(p), std::move(i)});
      return true;
    }
    if (kw == Kw::ObjectHasSelf) {
      auto p = object_property();
      close();
      out = ClassExpression(ObjectHasSelf{std::move(p)});
      return true;
    }
    if (kw == Kw::DataHasValue) {
      auto p = data_property();
      auto l = literal();
      close();
      out = ClassExpression(DataHasValue{std::move(p), std::move(l)});
      return true;
    }
    std::optional<Ctor> ctor;
    switch (kw) {
      case Kw::ObjectIntersectionOf: ctor = Ctor::ObjectIntersectionOf; break;
      case Kw::ObjectUnionOf: ctor = Ctor::ObjectUnionOf; break;
      case Kw::ObjectComplementOf: ctor = Ctor::ObjectComplementOf; break;
      case Kw::ObjectSomeValuesFrom: ctor = Ctor::ObjectSomeValuesFrom; break;
      case Kw::ObjectAllValuesFrom: ctor = Ctor::ObjectAllValuesFrom; break;
      case Kw::ObjectMinCardinality: ctor = Ctor::ObjectMinCardinality; break;
      case Kw::ObjectMaxCardinality: ctor = Ctor::ObjectMaxCardinality; break;
      case Kw::ObjectExactCardinality: ctor = Ctor::ObjectExactCardinality; break;
      case Kw::DataSomeValuesFrom: ctor = Ctor::DataSomeValuesFrom; break;
      case Kw::DataAllValuesFrom: ctor = Ctor::DataAllValuesFrom; break;
      case Kw::DataMinCardinality: ctor = Ctor::DataMinCardinality; break;
      case Kw::DataMaxCardinality: ctor = Ctor::DataMaxCardinality; break;
      case Kw::DataExactCardinality: ctor = Ctor::DataExactCardinality; break;
      default: throw Failure{at, "expected a class expression, found '" + std::string(k) + "'"};
    }
    push_frame(stack, *ctor, at);
    Frame& f = stack.back();
    switch (f.ctor) {
      case Ctor::ObjectSomeValuesFrom:
      case Ctor::ObjectAllValuesFrom:
        f.object_property = object_property();
        return false;
      case Ctor::ObjectMinCardinality:
      case Ctor::ObjectMaxCardinality:
      case Ctor::ObjectExactCardinality:
        f.cardinality = cardinality();
        f.object_property = object_property();
        // When ')' follows the property, the class is taken as owl:Thing, so
        // ObjectMinCardinality(2 p) reads as ObjectMinCardinality(2 p owl:Thing).
        if (at_close()) return finish_with(stack, thing(), out);
        return false;
      case Ctor::DataSomeValuesFrom:
      case Ctor::DataAllValuesFrom:
        f.data_property = data_property();
        if (is_iri_token()) {
          // An IRI is the filler datatype, unless more follows: then it was a second
          // data property, and n-ary data restrictions are not supported.
          DataRange d = datatype();
          if (!at_close())
            throw Failure{at, "data restrictions over several data properties are not supported"};
          return finish_with(stack, std::move(d), out);
        }
        return false;
      case Ctor::DataMinCardinality:
      case Ctor::DataMaxCardinality:
      case Ctor::DataExactCardinality:
        f.cardinality = cardinality();
        f.data_property = data_property();
        // A data cardinality without a range gets rdfs:Literal.
        if (at_close()) return finish_with(stack, literal_range(), out);
        return false;
      // Intersection, union and complement of class expressions wait for operands read by
      // nested().
      default:
        return false;
    }
  }

  // Completes the top frame with its last operand.
  bool finish_with(std::vector<Frame>& stack, Value operand, Value& out) {
    // Finishes a frame at once when its operand was read here rather than through nested(); like
    // nested(), it requires the closing ')'.
    Frame& f = stack.back();
    if (auto* d = std::get_if<DataRange>(&operand)) f.ranges.push_back(std::move(*d));
    else f.classes.push_back(std::get<ClassExpression>(std::move(operand)));
    close();
    out = build(std::move(f));
    stack.pop_back();
    return true;
  }

  // Each non-list frame closes right after one operand, and each list only with at least two, so
  // index 0 always exists when it is read.
  static Value build(Frame&& f) {
    switch (f.ctor) {
      case Ctor::ObjectIntersectionOf: return ClassExpression(ObjectIntersectionOf{std::move(f.classes)});
      case Ctor::ObjectUnionOf: return ClassExpression(ObjectUnionOf{std::move(f.classes)});
      case Ctor::ObjectComplementOf: return ClassExpression(ObjectComplementOf{std::move(f.classes[0])});
      case Ctor::ObjectSomeValuesFrom:
        return ClassExpression(ObjectSomeValuesFrom{std::move(f.object_property), std::move(f.classes[0])});
      case Ctor::ObjectAllValuesFrom:
        return ClassExpression(ObjectAllValuesFrom{std::move(f.object_property), std::move(f.classes[0])});
      case Ctor::ObjectMinCardinality:
        return ClassExpression(ObjectMinCardinality{f.cardinality, std::move(f.object_property), std::move(f.classes[0])});
      case Ctor::ObjectMaxCardinality:
        return ClassExpression(ObjectMaxCardinality{f.cardinality, std::move(f.object_property), std::move(f.classes[0])});
      case Ctor::ObjectExactCardinality:
        return ClassExpression(ObjectExactCardinality{f.cardinality, std::move(f.object_property), std::move(f.classes[0])});
      case Ctor::DataSomeValuesFrom:
        return ClassExpression(DataSomeValuesFrom{std::move(f.data_property), std::move(f.ranges[0])});
      case Ctor::DataAllValuesFrom:
        return ClassExpression(DataAllValuesFrom{std::move(f.data_property), std::move(f.ranges[0])});
      case Ctor::DataMinCardinality:
        return ClassExpression(DataMinCardinality{f.cardinality, std::move(f.data_property), std::move(f.ranges[0])});
      case Ctor::DataMaxCardinality:
        return ClassExpression(DataMaxCardinality{f.cardinality, std::move(f.data_property), std::move(f.ranges[0])});
      case Ctor::DataExactCardinality:
        return ClassExpression(DataExactCardinality{f.cardinality, std::move(f.data_property), std::move(f.ranges[0])});
      case Ctor::DataIntersectionOf: return DataRange(DataIntersectionOf{std::move(f.ranges)});
      case Ctor::DataUnionOf: return DataRange(DataUnionOf{std::move(f.ranges)});
      case Ctor::DataComplementOf: return DataRange(DataComplementOf{std::move(f.ranges[0])});
    }
    return {};
  }

  // ---- rules --------------------------------------------------------------------------
  IndividualArgument individual_argument() {
    // A Variable(iri) argument is accepted wherever an individual may stand.
    if (is_word("Variable")) {
      advance();
      open();
      Variable v{iri()};
      close();
      return v;
    }
    return individual();
  }
  DataArgument data_argument() {
    if (is_word("Variable")) {
      advance();
      open();
      Variable v{iri()};
      close();
      return v;
    }
    // Without Variable, a data argument must be a literal.
    return literal();
  }

  Atom atom() {
    if (cur_.type != FnToken::Word) fail_expected("an atom");
    std::string_view k = cur_.text;
    const Kw kw = keyword(k);
    size_t at = cur_.offset;
    advance();
    open();
    // Each branch reads only the atom's arguments; the shared close() below then consumes the
    // atom's ')'.
    Atom a = [&]() -> Atom {
      if (kw == Kw::ClassAtom) {
        auto ce = class_expression();
        return ClassAtom{std::move(ce), individual_argument()};
      }
      if (kw == Kw::DataRangeAtom) {
        auto dr = data_range();
        return DataRangeAtom{std::move(dr), data_argument()};
      }
      if (kw == Kw::ObjectPropertyAtom) {
        auto p = object_property();
        auto x = individual_argument();
        return ObjectPropertyAtom{std::move(p), std::move(x), individual_argument()};
      }
      if (kw == Kw::DataPropertyAtom) {
        auto p = data_property();
        auto x = individual_argument();
        return DataPropertyAtom{std::move(p), std::move(x), data_argument()};
      }
      if (kw == Kw::BuiltInAtom) {
        BuiltInAtom b{iri(), {}};
        while (!at_close()) b.arguments.push_back(data_argument());
        // A built-in atom needs at least one argument after its IRI.
        if (b.arguments.empty()) fail_expected("at least one argument");
        return b;
      }
      if (kw == Kw::SameIndividualAtom || kw == Kw::DifferentIndividualsAtom) {
        auto x = individual_argument();
        auto y = individual_argument();
        if (kw == Kw::SameIndividualAtom) return SameIndividualAtom{std::move(x), std::move(y)};
        return DifferentIndividualsAtom{std::move(x), std::move(y)};
      }
      throw Failure{at, "expected an atom, found '" + std::string(k) + "'"};
    }();
    close();
    return a;
  }

  std::vector<Atom> atoms(std::string_view head) {
    // Only the given section word ("Body" or "Head") is accepted, and its atom list may be empty.
    expect_word(head, "'" + std::string(head) + "'");
    open();
    std::vector<Atom> v;
    while (!at_close()) v.push_back(atom());
    close();
    return v;
  }

  // ---- axioms -------------------------------------------------------------------------
  std::vector<ObjectPropertyExpression> object_properties(size_t at_least) {
    return list_of(at_least, "object properties", [&] { return object_property(); });
  }
  std::vector<DataProperty> data_properties(size_t at_least) {
    return list_of(at_least, "data properties", [&] { return data_property(); });
  }
  std::vector<Individual> individuals(size_t at_least) {
    return list_of(at_least, "individuals", [&] { return individual(); });
  }

  Axiom declaration() {
    if (cur_.type != FnToken::Word) fail_expected("an entity");
    std::string_view k = cur_.text;
    const Kw kw = keyword(k);
    size_t at = cur_.offset;
    advance();
    open();
    // The IRI is read before the entity kind is checked, so an unknown kind fails only after its
    // parenthesised IRI.
    Iri i = iri();
    close();
    if (kw == Kw::Class) return DeclareClass{Class{std::move(i)}};
    if (kw == Kw::ObjectProperty) return DeclareObjectProperty{ObjectProperty{std::move(i)}};
    if (kw == Kw::DataProperty) return DeclareDataProperty{DataProperty{std::move(i)}};
    if (kw == Kw::AnnotationProperty) return DeclareAnnotationProperty{AnnotationProperty{std::move(i)}};
    if (kw == Kw::NamedIndividual) return DeclareNamedIndividual{NamedIndividual{std::move(i)}};
    if (kw == Kw::Datatype) return DeclareDatatype{Datatype{std::move(i)}};
    throw Failure{at, "expected an entity kind, found '" + std::string(k) + "'"};
  }

  void axiom() {
    if (cur_.type != FnToken::Word) fail_expected("an axiom or ')'");
    std::string_view k = cur_.text;
    size_t at = cur_.offset;
    advance();
    open();
    // Axiom annotations come right after the opening '(', before the axiom's own arguments.
    AnnotationSet annos = annotations();
    Axiom ax = axiom_body(k, at);
    close();
    reader_fault_point();
    // Axioms are only collected here; insert_all in document() drops duplicates once the whole
    // document has been read.
    pending_.push_back(AnnotatedAxiom{std::move(ax), std::move(annos)});
  }

  template <class T>
  Axiom property_characteristic() { return T{object_property()}; }

  Axiom axiom_body(std::string_view k, size_t at) {
    const Kw kw = keyword(k);
    if (kw == Kw::Declaration) return declaration();
    if (kw == Kw::SubClassOf) {
      auto sub = class_expression();
      return SubClassOf{std::move(sub), class_expression()};
    }
    if (kw == Kw::EquivalentClasses) return EquivalentClasses{class_expressions(2)};
    if (kw == Kw::DisjointClasses) return DisjointClasses{class_expressions(2)};
    if (kw == Kw::DisjointUnion) {
      Class c = class_entity();
      return DisjointUnion{std::move(c), class_expressions(2)};
    }
    if (kw == Kw::SubObjectPropertyOf) {
      SubObjectPropertyExpression sub;
      // A chain needs at least two properties before the super-property.
      if (is_word("ObjectPropertyChain")) {
        advance();
        open();
        sub = ObjectPropertyChain{object_properties(2)};
        close();
      } else {
        sub = object_property();
      }
      return SubObjectPropertyOf{std::move(sub), object_property()};
    }
    if (kw == Kw::EquivalentObjectProperties) return EquivalentObjectProperties{object_properties(2)};
    if (kw == Kw::DisjointObjectProperties) return DisjointObjectProperties{object_properties(2)};
    if (kw == Kw::InverseObjectProperties) {
      auto p = object_property();
      return InverseObjectProperties{std::move(p), object_property()};
    }
    if (kw == Kw::ObjectPropertyDomain) {
      auto p = object_property();
      return ObjectPropertyDomain{std::move(p), class_expression()};
    }
    if (kw == Kw::ObjectPropertyRange) {
      auto p = object_property();
      return ObjectPropertyRange{std::move(p), class_expression()};
    }
    if (kw == Kw::FunctionalObjectProperty) return property_characteristic<FunctionalObjectProperty>();
    if (kw == Kw::InverseFunctionalObjectProperty)
      return property_characteristic<InverseFunctionalObjectProperty>();
    if (kw == Kw::ReflexiveObjectProperty) return property_characteristic<ReflexiveObjectProperty>();
    if (kw == Kw::IrreflexiveObjectProperty) return property_characteristic<IrreflexiveObjectProperty>();
    if (kw == Kw::SymmetricObjectProperty) return property_characteristic<SymmetricObjectProperty>();
    if (kw == Kw::AsymmetricObjectProperty) return property_characteristic<AsymmetricObjectProperty>();
    if (kw == Kw::TransitiveObjectProperty) return property_characteristic<TransitiveObjectProperty>();
    if (kw == Kw::SubDataPropertyOf) {
      auto p = data_property();
      return SubDataPropertyOf{std::move(p), data_property()};
    }
    if (kw == Kw::EquivalentDataProperties) return EquivalentDataProperties{data_properties(2)};
    if (kw == Kw::DisjointDataProperties) return DisjointDataProperties{data_properties(2)};
    if (kw == Kw::DataPropertyDomain) {
      auto p = data_property();
      return DataPropertyDomain{std::move(p), class_expression()};
    }
    if (kw == Kw::DataPropertyRange) {
      auto p = data_property();
      return DataPropertyRange{std::move(p), data_range()};
    }
    if (kw == Kw::FunctionalDataProperty) return FunctionalDataProperty{data_property()};
    if (kw == Kw::DatatypeDefinition) {
      auto d = datatype();
      return DatatypeDefinition{std::move(d), data_range()};
    }
    if (kw == Kw::HasKey) {
      // HasKey reads two parenthesised property lists, object then data; either may be empty, but
      // not both.
      HasKey h;
      h.class_expression = class_expression();
      open();
      h.object_properties = object_properties(0);
      close();
      open();
      h.data_properties = data_properties(0);
      close();
      if (h.object_properties.empty() && h.data_properties.empty())
        throw Failure{at, "HasKey needs at least one property"};
      return h;
    }
    if (kw == Kw::SameIndividual) return SameIndividual{individuals(2)};
    if (kw == Kw::DifferentIndividuals) return DifferentIndividuals{individuals(2)};
    if (kw == Kw::ClassAssertion) {
      auto c = class_expression();
      return ClassAssertion{std::move(c), individual()};
    }
    if (kw == Kw::ObjectPropertyAssertion || kw == Kw::NegativeObjectPropertyAssertion) {
      auto p = object_property();
      auto s = individual();
      auto o = individual();
      if (kw == Kw::ObjectPropertyAssertion)
        return ObjectPropertyAssertion{std::move(p), std::move(s), std::move(o)};
      return NegativeObjectPropertyAssertion{std::move(p), std::move(s), std::move(o)};
    }
    if (kw == Kw::DataPropertyAssertion || kw == Kw::NegativeDataPropertyAssertion) {
      auto p = data_property();
      auto s = individual();
      auto v = literal();
      if (kw == Kw::DataPropertyAssertion)
        return DataPropertyAssertion{std::move(p), std::move(s), std::move(v)};
      return NegativeDataPropertyAssertion{std::move(p), std::move(s), std::move(v)};
    }
    if (kw == Kw::AnnotationAssertion) {
      auto p = annotation_property();
      auto s = annotation_subject();
      return AnnotationAssertion{std::move(p), std::move(s), annotation_value()};
    }
    if (kw == Kw::SubAnnotationPropertyOf) {
      auto p = annotation_property();
      return SubAnnotationPropertyOf{std::move(p), annotation_property()};
    }
    if (kw == Kw::AnnotationPropertyDomain) {
      auto p = annotation_property();
      return AnnotationPropertyDomain{std::move(p), iri()};
    }
    if (kw == Kw::AnnotationPropertyRange) {
      auto p = annotation_property();
      return AnnotationPropertyRange{std::move(p), iri()};
    }
    if (kw == Kw::DLSafeRule) {
      auto body = atoms("Body");
      // The body is read before the head, matching their order in the syntax.
      return Rule{std::move(body), atoms("Head")};
    }
    throw Failure{at, "expected an axiom, found '" + std::string(k) + "'"};
  }

  FnLexer lex_;
  // The one-token lookahead; every method inspects it and advances past what it consumes.
  FnLexeme cur_;
  IriTable table_;
  // Starts with the five built-in prefixes, extended and overridden by Prefix declarations.
  PrefixMapping prefixes_;
  LoadedOntology out_;
  // Reserved in the constructor and moved into out_.axioms at the end of document().
  std::vector<AnnotatedAxiom> pending_;
  std::string buf_;
  struct ViewHash {
    size_t operator()(std::string_view v) const noexcept {
      return static_cast<size_t>(internal::hash_text(v));
    }
  };
  // Keys are views into the document text, so they stay valid for the parser's lifetime. The final
  // true makes the map store each key's hash, so rehashing does not hash the text again.
  tsl::robin_map<std::string_view, Name, ViewHash, std::equal_to<std::string_view>,
                 std::allocator<std::pair<std::string_view, Name>>, true>
      names_;
  // Cached owl:Thing and rdfs:Literal, which thing() and literal_range() fill on first use.
  ClassExpression thing_;
  DataRange rdfs_literal_;
};

}  // namespace

std::expected<LoadedOntology, ParseError> read_functional(std::string_view text) {
  try {
    // The parser holds views into text, so it lives only within this call; the result is moved out
    // of it by document().
    FunctionalParser parser(text);
    return parser.document();
  } catch (const Failure& f) {
    return std::unexpected(parse_error_at(text, f.offset, f.message));
  }
}

}  // namespace kelmon::owl
