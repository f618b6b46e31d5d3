/*
 * Reads an OWL/XML document with expat into a LoadedOntology in one streaming pass. Expat calls
 * on_start, on_text and on_end: start pushes a reused Frame and reads its attributes, text
 * accumulates in the frame, and end turns the finished frame either into a Value appended to its
 * parent's children or, for a direct child of <Ontology>, into an AnnotatedAxiom in pending_.
 * Parents read their children in order through a Cursor, so an element's content is checked when
 * it closes. A Failure thrown anywhere is caught by guarded, which records it and stops expat; run
 * then reports the first recorded failure with line and column, and only on success moves pending_
 * and the prefixes into the result.
 */
#include "owl/owl_xml_reader.h"

#include <expat.h>

#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <tsl/robin_map.h>

#include "owl/axiom_set.h"
#include "owl/facet.h"
#include "owl/internal/callback_guard.h"
#include "owl/internal/expat_chunks.h"
#include "owl/internal/owl_xml_elements.h"
#include "owl/iri_resolution.h"
#include "owl/reader_fault.h"
#include "owl/vocabulary.h"

namespace kelmon::owl {

namespace {

using internal::OwxElement;
using E = OwxElement;
using internal::owx_name;

// Attributes in this namespace arrive from expat as this string, the separator and the local name,
// e.g. xml:base as the namespace followed by " base".
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// With xml:lang, a datatypeIRI must be one of these two; rdf:PlainLiteral without a language still
// gives a plain literal.
constexpr std::string_view kRdfPlainLiteral = "http://www.w3.org/1999/02/22-rdf-syntax-ns#PlainLiteral";
constexpr std::string_view kRdfLangString = "http://www.w3.org/1999/02/22-rdf-syntax-ns#langString";
// Separates a namespace from a local name in expat's element and attribute names; a
// space cannot occur in either.
constexpr char kNsSeparator = ' ';

// Thrown inside the reader only; read_owl_xml turns it into the error value. Without
// an offset the error is placed at the event being handled.
struct Failure {
  std::string message;
  // guarded fills this from the current byte index when the thrower left it empty; expected() and
  // done() set it to a child's start tag instead.
  std::optional<uint64_t> offset;
};

// Example: tag(E::Class) is "<Class>"; used only in error messages.
std::string tag(E e) { return "<" + std::string(owx_name(e)) + ">"; }

// Only the four XML whitespace characters; any other space character counts as text.
bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Strips XML whitespace from both ends without copying; the result still points into s's storage.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_xml_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_xml_space(s.back())) s.remove_suffix(1);
  return s;
}

// ---- values of finished elements ----------------------------------------------------
struct EntityValue { Iri iri; };  // its kind is the element's
struct IriValue { Iri iri; };     // <IRI> or <AbbreviatedIRI>
// The atoms of a <Body> or <Head>, carried up to the DLSafeRule that reads them.
struct AtomList { std::vector<Atom> atoms; };

using Value = std::variant<std::monostate, EntityValue, IriValue, AnonymousIndividual, Literal,
                           ClassExpression, DataRange, ObjectInverseOf, ObjectPropertyChain,
                           Annotation, FacetRestriction, Atom, AtomList>;

// A finished child as its parent sees it: the element kind to dispatch on, its offset for error
// messages, and its value, which the readers move out of.
struct Child {
  E el;
  uint64_t at;  // byte offset of its start tag
  Value value;
};

// One open element. Frames are reused from element to element so that their vectors
// keep their capacity.
struct Frame {
  // start resets every field except node_id, cardinality and facet, which read_attributes sets for
  // exactly the elements whose finishing reads them.
  E el;
  uint64_t at = 0;    // byte offset of the start tag
  uint32_t base = 0;  // index into the reader's xml:base stack
  bool own_base = false;  // this element's xml:base is the top of that stack
  // Copied from the parent like base; a new xml:base takes the next value of base_generations_.
  uint64_t base_generation = 0;  // which xml:base is in effect; never reused
  Iri iri;            // entity, variable and built-in IRIs
  std::string node_id;
  // Kept as a string so make_literal can compare it with the plain-literal IRIs, and interned only
  // when the literal turns out typed.
  std::optional<std::string> datatype;  // Literal datatypeIRI, resolved
  std::string lang;
  uint32_t cardinality = 0;
  Facet facet = Facet::Length;
  // Only text elements collect text; expat may deliver it in several pieces, which characters()
  // appends.
  std::string text;
  std::vector<Child> children;
};

// Reads the children of one finished element in order.
struct Cursor {
  Frame& f;
  size_t i = 0;
  bool more() const { return i < f.children.size(); }
  // Only valid while more() is true; every caller checks that first.
  E peek() const { return f.children[i].el; }
  Child& next() { return f.children[i++]; }
};

class OwlXmlReader {
 public:
  // Five prefixes are predeclared; a <Prefix> with the same name replaces one, and all of them are
  // copied into the result.
  explicit OwlXmlReader(std::string_view text) : text_(text) {
    prefixes_.emplace("owl", std::string(vocab::kOwl));
    prefixes_.emplace("rdf", std::string(vocab::kRdf));
    prefixes_.emplace("rdfs", std::string(vocab::kRdfs));
    prefixes_.emplace("xsd", std::string(vocab::kXsd));
    prefixes_.emplace("xml", std::string(kXmlNamespace));
    // bases_[0] stays empty for the whole run; full_iri treats an empty base as leaving the IRI as
    // written.
    bases_.emplace_back();  // no base until an xml:base says so
    pending_.reserve(text.size() / 120 + 16);
  }

  std::expected<LoadedOntology, ParseError> run() {
    // Namespace-aware parsing joins namespace and local name with kNsSeparator, which start and
    // read_attributes split on.
    parser_ = XML_ParserCreateNS("UTF-8", kNsSeparator);
    if (!parser_) return error_at(0, "cannot create the XML parser");
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &OwlXmlReader::on_start, &OwlXmlReader::on_end);
    XML_SetCharacterDataHandler(parser_, &OwlXmlReader::on_text);
    // Neither the external DTD subset nor external entities are ever read.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    // Returning an error from this handler makes expat fail at the reference; the handler records
    // a message first so the report names the entity.
    XML_SetExternalEntityRefHandler(parser_, &OwlXmlReader::on_external_entity);
    XML_SetSkippedEntityHandler(parser_, &OwlXmlReader::on_skipped_entity);

    // Returns false both for malformed XML and for a parse stopped by guarded, so failure_ is
    // checked before expat's own error.
    const bool ok = internal::parse_in_chunks(parser_, text_);
    // The parser is freed before the rethrow because the rethrow leaves this function.
    if (callbacks_.failed()) {
      XML_ParserFree(parser_);
      parser_ = nullptr;
      callbacks_.rethrow();
    }

    std::expected<LoadedOntology, ParseError> result;
    // failure_ is checked before !ok because a stopped parse also has an expat error code, which
    // would hide the reader's message. Its offset is always set, by guarded or by the
    // external-entity handler.
    if (failure_) {
      result = error_at(*failure_->offset, failure_->message);
    } else if (!ok) {
      XML_Error code = XML_GetErrorCode(parser_);
      result = error_at(static_cast<uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser_))),
                        "malformed XML: " + std::string(XML_ErrorString(code)));
    } else if (!seen_root_) {
      result = error_at(text_.size(), "expected <Ontology>, found the end of the document");
    } else {
      // Axioms reach the result only here, so a failed parse never yields a partial ontology.
      out_.axioms.insert_all(std::move(pending_));
      for (auto& [name, iri] : prefixes_) out_.prefixes.emplace(name, iri);
      result = std::move(out_);
    }
    XML_ParserFree(parser_);
    parser_ = nullptr;
    return result;
  }

 private:
  // Turns a byte offset into the line and column of the report; line_and_column does the counting
  // over text_.
  std::unexpected<ParseError> error_at(uint64_t offset, std::string message) const {
    ParseError e;
    line_and_column(text_, static_cast<size_t>(offset), e.line, e.column);
    e.message = std::move(message);
    return std::unexpected(std::move(e));
  }

  // XML_GetCurrentByteIndex gives -1 when no event is current; clamping to 0 keeps the cast to
  // unsigned from wrapping.
  uint64_t here() const {
    return static_cast<uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser_)));
  }

  // Leaves the offset empty so guarded fills in the position of the event being handled.
  [[noreturn]] void fail(std::string message) { throw Failure{std::move(message), std::nullopt}; }

  // Runs one callback's work; a failure stops expat, which must not be unwound
  // through. A reader failure becomes the parse error; anything else (a broken
  // invariant, exhausted memory) is thrown again once expat has returned.
  template <class F>
  void guarded(F&& work) {
    // Once a failure is recorded, later callbacks do nothing, so the first error is the one
    // reported.
    if (failure_) return;
    const bool ok = callbacks_.run([&] {
      try {
        work();
      } catch (Failure& f) {
        if (!f.offset) f.offset = here();
        failure_ = std::move(f);
      }
    });
    // Stopping with XML_FALSE is not resumable, so parse_in_chunks returns false and run takes the
    // error path.
    if (!ok || failure_) XML_StopParser(parser_, XML_FALSE);
  }

  // Expat passes the user data set in run as self; each handler only forwards to the member
  // function under guarded.
  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char** atts) {
    auto* r = static_cast<OwlXmlReader*>(self);
    r->guarded([&] { r->start(name, atts); });
  }
  static void XMLCALL on_end(void* self, const XML_Char*) {
    auto* r = static_cast<OwlXmlReader*>(self);
    r->guarded([&] { r->end(); });
  }
  static void XMLCALL on_text(void* self, const XML_Char* s, int len) {
    auto* r = static_cast<OwlXmlReader*>(self);
    r->guarded([&] { r->characters(std::string_view(s, static_cast<size_t>(len))); });
  }
  static int XMLCALL on_external_entity(XML_Parser p, const XML_Char*, const XML_Char*,
                                        const XML_Char* system_id, const XML_Char*) {
    auto* r = static_cast<OwlXmlReader*>(XML_GetUserData(p));
    // Sets failure_ under the callback guard directly, not through guarded; the XML_STATUS_ERROR
    // return is what halts expat. A null system id is shown as empty.
    if (!r->failure_) {
      r->callbacks_.run([&] {
        r->failure_ = Failure{"external entity '" + std::string(system_id ? system_id : "") + "' is not loaded",
                              r->here()};
      });
    }
    return XML_STATUS_ERROR;
  }

  // An entity whose declaration expat did not read (it would be in an external DTD):
  // dropping its text silently would change the ontology.
  static void XMLCALL on_skipped_entity(void* self, const XML_Char* name, int is_parameter) {
    auto* r = static_cast<OwlXmlReader*>(self);
    r->guarded([&] {
      r->fail(std::string("entity '") + (is_parameter ? "%" : "&") + name +
              ";' is not declared in the document (external DTDs are not read)");
    });
  }

  // ---- element events -------------------------------------------------------------
  Frame& top() { return frames_[depth_ - 1]; }

  void start(std::string_view name, const XML_Char** atts) {
    // Namespaced names come as namespace, space, local name; rfind finds the last space, and a
    // name without one has no namespace. Example: the OWL namespace, a space and "Class" split
    // into that namespace and "Class".
    size_t sep = name.rfind(kNsSeparator);
    std::string_view ns = sep == std::string_view::npos ? std::string_view() : name.substr(0, sep);
    std::string_view local = sep == std::string_view::npos ? name : name.substr(sep + 1);
    // Any element outside the OWL namespace fails, including one with no namespace at all.
    if (ns != vocab::kOwl) {
      fail("unknown element <" + std::string(local) + ">" +
           (ns.empty() ? std::string(" (not in the OWL namespace)")
                       : " in namespace " + std::string(ns)));
    }
    auto found = internal::owx_element(local);
    if (!found) fail("unknown element <" + std::string(local) + ">");
    E el = *found;
    // check_place reads the parent through top(), so it runs before depth_ is raised.
    check_place(el);
    // Bounds the frame stack, and so the memory taken by deeply nested input.
    if (depth_ >= kMaxNestingDepth)
      fail("elements nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");

    // frames_ only grows when a new depth is reached; a frame left by an earlier sibling is reused
    // and keeps its vectors' capacity.
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_];
    f.el = el;
    f.at = here();
    // The parent's base is inherited before attributes are read, so an xml:base here resolves
    // against the parent's base and this element's IRI attributes then see the new one.
    f.base = depth_ == 0 ? 0 : frames_[depth_ - 1].base;
    f.base_generation = depth_ == 0 ? 0 : frames_[depth_ - 1].base_generation;
    f.own_base = false;
    f.iri = Iri();
    f.datatype.reset();
    f.lang.clear();
    f.text.clear();
    f.children.clear();
    ++depth_;
    read_attributes(f, atts);
    // run uses this flag to report a document that never opened <Ontology>.
    if (el == E::Ontology) seen_root_ = true;
  }

  // Where an element may appear; the content of each element is checked at its end.
  void check_place(E el) {
    // At depth 0 only a first <Ontology> is accepted.
    if (depth_ == 0) {
      if (seen_root_ || el != E::Ontology)
        fail("expected <Ontology> as the document element, found " + tag(el));
      return;
    }
    E parent = top().el;
    // Elements that hold text or nothing may not contain child elements.
    if (internal::is_owx_text_element(parent) || internal::is_owx_empty_element(parent))
      fail(tag(parent) + " takes no child elements, found " + tag(el));
    // Axioms, <Prefix> and <Import> may appear only directly in <Ontology>; <Annotation> may
    // appear there or nested, and <Ontology> itself never nests.
    bool top_level = internal::is_owx_axiom(el) || el == E::Prefix || el == E::Import;
    if (parent == E::Ontology) {
      if (!top_level && el != E::Annotation)
        fail("expected an axiom, <Prefix>, <Import> or <Annotation> in <Ontology>, found " +
             tag(el));
    } else if (top_level || el == E::Ontology) {
      fail("unexpected " + tag(el) + " inside " + tag(parent));
    }
  }

  // Collects the known attributes into views first and acts on them after the loop, so their order
  // in the tag does not matter; an xml:lang after datatypeIRI is still seen by the Literal check.
  void read_attributes(Frame& f, const XML_Char** atts) {
    std::string_view iri_attr, abbreviated, node_id, datatype, cardinality, facet, base;
    std::string_view prefix_name, ontology_iri, version_iri;
    bool has_iri = false, has_abbreviated = false, has_node_id = false, has_cardinality = false;
    bool has_facet = false, has_base = false, has_prefix_name = false;
    bool has_ontology_iri = false, has_version_iri = false, has_datatype = false;
    // atts alternates names and values and ends with a null name.
    for (size_t i = 0; atts[i]; i += 2) {
      std::string_view n = atts[i], v = atts[i + 1];
      if (n == "IRI") { iri_attr = v; has_iri = true; }
      else if (n == "abbreviatedIRI") { abbreviated = v; has_abbreviated = true; }
      else if (n == "nodeID") { node_id = v; has_node_id = true; }
      else if (n == "datatypeIRI") { datatype = v; has_datatype = true; }
      else if (n == "cardinality") { cardinality = v; has_cardinality = true; }
      else if (n == "facet") { facet = v; has_facet = true; }
      else if (n == "name") { prefix_name = v; has_prefix_name = true; }
      else if (n == "ontologyIRI") { ontology_iri = v; has_ontology_iri = true; }
      else if (n == "versionIRI") { version_iri = v; has_version_iri = true; }
      else if (n.starts_with(kXmlNamespace) && n.size() > kXmlNamespace.size() &&
               n[kXmlNamespace.size()] == kNsSeparator) {
        // An xml-namespace attribute name is kXmlNamespace, the separator and the local name; only
        // base and lang are used.
        std::string_view local = n.substr(kXmlNamespace.size() + 1);
        if (local == "base") { base = v; has_base = true; }
        else if (local == "lang") f.lang.assign(v);
      }
      // Other attributes carry nothing of the model and are ignored.
    }
    // Resolved against the inherited base and pushed; the element owns the new top, which end()
    // pops. The generation always moves on even when an index is reused: two sibling elements with
    // xml:base both get index 1 but generations 1 and 2, so full_iri's cache is not shared between
    // them.
    if (has_base) {
      bases_.push_back(resolve_iri(bases_[f.base], trim(base)));
      f.base = static_cast<uint32_t>(bases_.size() - 1);
      f.base_generation = ++base_generations_;
      f.own_base = true;
    }
    switch (f.el) {
      case E::Ontology:
        if (has_version_iri && !has_ontology_iri)
          fail("<Ontology> has a versionIRI but no ontologyIRI");
        if (has_ontology_iri) {
          // The header is pushed at the start tag, ahead of every axiom, and both IRIs resolve
          // against the root's own xml:base.
          OntologyHeader h{full_iri(f, ontology_iri), {}};
          if (has_version_iri) h.version_iri = full_iri(f, version_iri);
          pending_.push_back(AnnotatedAxiom{std::move(h), {}});
        }
        break;
      case E::Prefix:
        if (!has_prefix_name || !has_iri) fail("<Prefix> needs the attributes name and IRI");
        // A prefix IRI is resolved against the base in effect but not interned; abbreviated_iri
        // interns the joined result.
        prefixes_[std::string(prefix_name)] = resolve_iri(bases_[f.base], trim(iri_attr));
        abbreviated_cache_.clear();  // a prefix declared late changes later expansions
        break;
      case E::Class: case E::Datatype: case E::ObjectProperty: case E::DataProperty:
      case E::AnnotationProperty: case E::NamedIndividual: case E::Variable:
      case E::BuiltInAtom:
        // True both when neither attribute is present and when both are.
        if (has_iri == has_abbreviated)
          fail(tag(f.el) + " needs exactly one of the attributes IRI and abbreviatedIRI");
        f.iri = has_iri ? full_iri(f, iri_attr) : abbreviated_iri(abbreviated);
        break;
      case E::AnonymousIndividual:
        if (!has_node_id || node_id.empty()) fail("<AnonymousIndividual> needs a nodeID");
        // Example: nodeID "_:b1" and nodeID "b1" both store "b1", so they name the same
        // individual.
        f.node_id.assign(node_id.starts_with("_:") ? node_id.substr(2) : node_id);
        break;
      case E::Literal:
        if (has_datatype) {
          f.datatype = resolve_iri(bases_[f.base], trim(datatype));
          if (!f.lang.empty() && *f.datatype != kRdfPlainLiteral && *f.datatype != kRdfLangString)
            fail("a <Literal> with xml:lang cannot have the datatype '" + *f.datatype + "'");
        }
        break;
      case E::ObjectMinCardinality: case E::ObjectMaxCardinality: case E::ObjectExactCardinality:
      case E::DataMinCardinality: case E::DataMaxCardinality: case E::DataExactCardinality:
        if (!has_cardinality) fail(tag(f.el) + " needs a cardinality attribute");
        f.cardinality = parse_cardinality(cardinality);
        break;
      case E::FacetRestriction: {
        if (!has_facet) fail("<FacetRestriction> needs a facet attribute");
        std::string facet_iri = resolve_iri(bases_[f.base], trim(facet));
        auto found = facet_from_iri(facet_iri);
        if (!found) fail("unknown facet '" + facet_iri + "'");
        f.facet = *found;
        break;
      }
      default:
        break;
    }
  }

  // Accepts surrounding whitespace and one leading '+', so " +3 " gives 3. A '-' sign, an empty
  // value, trailing characters or a value above 4294967295 fail, the last through either the
  // from_chars range error on uint64_t or the explicit bound. The message quotes the untrimmed
  // value.
  uint32_t parse_cardinality(std::string_view v) {
    std::string_view t = trim(v);
    if (t.starts_with('+')) t.remove_prefix(1);
    uint64_t n = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || n > UINT32_MAX)
      fail("expected a non-negative integer below 2^32 as cardinality, found '" + std::string(v) +
           "'");
    return static_cast<uint32_t>(n);
  }

  void characters(std::string_view s) {
    // Outside every element there is no frame to receive text.
    if (depth_ == 0) return;
    Frame& f = top();
    if (internal::is_owx_text_element(f.el)) {
      f.text.append(s);
      return;
    }
    // Whitespace between child elements is allowed; any other character outside a text element
    // fails.
    for (char c : s)
      if (!is_xml_space(c)) fail("unexpected text in " + tag(f.el));
  }

  // Depth 1 closes <Ontology>; depth 2 closes one of its children, which becomes a top-level
  // entry; anything deeper becomes a Value on the parent frame at depth_ - 2.
  void end() {
    Frame& f = top();
    if (depth_ == 1) {
      if (f.own_base) bases_.pop_back();
      --depth_;  // </Ontology>
      return;
    }
    if (depth_ == 2) {
      finish_top_level(f);
    } else {
      Value v = finish(f);
      frames_[depth_ - 2].children.push_back(Child{f.el, f.at, std::move(v)});
    }
    // The base is popped only after finishing, because finishing an <IRI> or <Import> resolves its
    // text against this element's base.
    if (f.own_base) bases_.pop_back();
    --depth_;
  }

  // ---- IRIs -------------------------------------------------------------------------
  Iri full_iri(const Frame& f, std::string_view text) {
    text = trim(text);
    const std::string& base = bases_[f.base];
    // With no base in effect, or an IRI that has a scheme, the text is interned as written; a
    // relative IRI with no base stays relative.
    if (base.empty() || has_scheme(text)) return table_.intern(text);
    // Relative IRIs ("#A") repeat under one base: resolve each once per base.
    if (relative_cache_base_ != f.base_generation) {
      relative_cache_.clear();
      relative_cache_base_ = f.base_generation;
    }
    auto it = relative_cache_.find(text);
    if (it != relative_cache_.end()) return it->second;
    Iri iri = table_.intern(resolve_iri(base, text));
    relative_cache_.emplace(std::string(text), iri);
    return iri;
  }

  // Expands prefix:name by plain concatenation, without xml:base: "owl:Thing" gives the
  // predeclared owl namespace followed by "Thing". The split is at the first colon, so ":A" uses
  // the empty prefix, which must have been declared.
  Iri abbreviated_iri(std::string_view text) {
    text = trim(text);
    // Cached by the whole trimmed text; the cache is cleared whenever a <Prefix> is read, so a
    // redeclared prefix takes effect from then on.
    auto cached = abbreviated_cache_.find(text);
    if (cached != abbreviated_cache_.end()) return cached->second;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
      fail("expected an abbreviated IRI 'prefix:name', found '" + std::string(text) + "'");
    auto it = prefixes_.find(text.substr(0, colon));
    if (it == prefixes_.end())
      fail("unknown prefix '" + std::string(text.substr(0, colon + 1)) + "'");
    // buf_ is reused scratch space, so joining needs no new string before interning.
    buf_.assign(it->second);
    buf_.append(text.substr(colon + 1));
    Iri iri = table_.intern(buf_);
    abbreviated_cache_.emplace(std::string(text), iri);
    return iri;
  }

  // ---- reading children -------------------------------------------------------------
  [[noreturn]] void expected(Cursor& c, std::string_view what) {
    // Points the error at the offending child's start tag; with no children left it falls back to
    // the current event, the closing tag being handled.
    if (c.more()) {
      throw Failure{"expected " + std::string(what) + " in " + tag(c.f.el) + ", found " +
                        tag(c.peek()),
                    c.f.children[c.i].at};
    }
    fail("expected " + std::string(what) + " in " + tag(c.f.el) + ", found its end");
  }

  // Any child the element's reader did not consume fails at that child's start tag.
  void done(Cursor& c) {
    if (c.more())
      throw Failure{"unexpected " + tag(c.peek()) + " in " + tag(c.f.el), c.f.children[c.i].at};
  }

  // Keyed by the interned IRI's identity, so every mention of one class shares a single node
  // instead of allocating a new one.
  ClassExpression named_class(const Iri& iri) {
    auto it = class_cache_.find(iri.identity());
    if (it != class_cache_.end()) return it->second;
    ClassExpression ce = Class{iri};
    class_cache_.emplace(iri.identity(), ce);
    return ce;
  }

  ClassExpression class_expression(Cursor& c) {
    if (c.more()) {
      // A <Class> child holds only an EntityValue and becomes a ClassExpression here; every other
      // class expression element already finished into a ClassExpression.
      if (c.peek() == E::Class) return named_class(std::get<EntityValue>(c.next().value).iri);
      if (std::holds_alternative<ClassExpression>(c.f.children[c.i].value))
        return std::move(std::get<ClassExpression>(c.next().value));
    }
    expected(c, "a class expression");
  }

  DataRange data_range(Cursor& c) {
    if (c.more()) {
      // Same as class_expression for <Datatype>, with its own cache.
      if (c.peek() == E::Datatype) {
        const Iri& iri = std::get<EntityValue>(c.next().value).iri;
        auto it = range_cache_.find(iri.identity());
        if (it != range_cache_.end()) return it->second;
        DataRange d = Datatype{iri};
        range_cache_.emplace(iri.identity(), d);
        return d;
      }
      if (std::holds_alternative<DataRange>(c.f.children[c.i].value))
        return std::move(std::get<DataRange>(c.next().value));
    }
    expected(c, "a data range");
  }

  // what is used only in the error message; declaration passes an empty one because it has already
  // checked the kind.
  Iri entity(Cursor& c, E kind, std::string_view what) {
    if (!c.more() || c.peek() != kind) expected(c, what);
    return std::move(std::get<EntityValue>(c.next().value).iri);
  }
  Class class_entity(Cursor& c) { return Class{entity(c, E::Class, "a <Class>")}; }
  Datatype datatype(Cursor& c) { return Datatype{entity(c, E::Datatype, "a <Datatype>")}; }
  DataProperty data_property(Cursor& c) {
    return DataProperty{entity(c, E::DataProperty, "a <DataProperty>")};
  }
  AnnotationProperty annotation_property(Cursor& c) {
    return AnnotationProperty{entity(c, E::AnnotationProperty, "an <AnnotationProperty>")};
  }

  bool at_object_property(const Cursor& c) const {
    return c.more() && (c.peek() == E::ObjectProperty || c.peek() == E::ObjectInverseOf);
  }
  // Accepts <ObjectProperty> or <ObjectInverseOf>; the latter already finished into an
  // ObjectInverseOf value.
  ObjectPropertyExpression object_property(Cursor& c) {
    if (!at_object_property(c)) expected(c, "an object property expression");
    Child& ch = c.next();
    if (ch.el == E::ObjectProperty) return ObjectProperty{std::move(std::get<EntityValue>(ch.value).iri)};
    return std::move(std::get<ObjectInverseOf>(ch.value));
  }

  Individual individual(Cursor& c) {
    if (c.more()) {
      if (c.peek() == E::NamedIndividual)
        return NamedIndividual{std::move(std::get<EntityValue>(c.next().value).iri)};
      if (c.peek() == E::AnonymousIndividual)
        return std::move(std::get<AnonymousIndividual>(c.next().value));
    }
    expected(c, "an individual");
  }

  Literal literal(Cursor& c) {
    if (!c.more() || c.peek() != E::Literal) expected(c, "a <Literal>");
    return std::move(std::get<Literal>(c.next().value));
  }

  bool at_iri(const Cursor& c) const {
    return c.more() && (c.peek() == E::IRI || c.peek() == E::AbbreviatedIRI);
  }
  Iri iri(Cursor& c) {
    if (!at_iri(c)) expected(c, "an <IRI> or <AbbreviatedIRI>");
    return std::move(std::get<IriValue>(c.next().value).iri);
  }

  // Tries <AnonymousIndividual> first, then an IRI; a literal is not accepted as a subject.
  AnnotationSubject annotation_subject(Cursor& c) {
    if (c.more() && c.peek() == E::AnonymousIndividual)
      return std::move(std::get<AnonymousIndividual>(c.next().value));
    if (!at_iri(c)) expected(c, "an annotation subject (<IRI>, <AbbreviatedIRI> or <AnonymousIndividual>)");
    return iri(c);
  }

  AnnotationValue annotation_value(Cursor& c) {
    if (c.more() && c.peek() == E::Literal) return literal(c);
    if (c.more() && c.peek() == E::AnonymousIndividual)
      return std::move(std::get<AnonymousIndividual>(c.next().value));
    if (!at_iri(c))
      expected(c, "an annotation value (<IRI>, <AbbreviatedIRI>, <AnonymousIndividual> or <Literal>)");
    return iri(c);
  }

  // Reads only the run of <Annotation> children at the cursor, so they must come before the
  // element's other content. With no such run it returns the empty set without calling
  // AnnotationSet::from.
  AnnotationSet annotations(Cursor& c) {
    if (!c.more() || c.peek() != E::Annotation) return {};
    std::vector<Annotation> list;
    while (c.more() && c.peek() == E::Annotation)
      list.push_back(std::move(std::get<Annotation>(c.next().value)));
    return AnnotationSet::from(std::move(list));
  }

  std::string count_of(size_t n, std::string_view what) {
    return "at least " + std::to_string(n) + " " + std::string(what);
  }
  // Each list reader consumes all remaining children, so the list must be last in its element, and
  // a child of the wrong kind fails in the item reader. Example: an <ObjectIntersectionOf> with
  // one operand gives v.size() 1 < 2 and "expected at least 2 class expressions in
  // <ObjectIntersectionOf>, found its end".
  std::vector<ClassExpression> class_expressions(Cursor& c, size_t at_least) {
    std::vector<ClassExpression> v;
    while (c.more()) v.push_back(class_expression(c));
    if (v.size() < at_least) expected(c, count_of(at_least, "class expressions"));
    return v;
  }
  std::vector<DataRange> data_ranges(Cursor& c, size_t at_least) {
    std::vector<DataRange> v;
    while (c.more()) v.push_back(data_range(c));
    if (v.size() < at_least) expected(c, count_of(at_least, "data ranges"));
    return v;
  }
  std::vector<ObjectPropertyExpression> object_properties(Cursor& c, size_t at_least) {
    std::vector<ObjectPropertyExpression> v;
    while (c.more()) v.push_back(object_property(c));
    if (v.size() < at_least) expected(c, count_of(at_least, "object property expressions"));
    return v;
  }
  std::vector<DataProperty> data_properties(Cursor& c, size_t at_least) {
    std::vector<DataProperty> v;
    while (c.more()) v.push_back(data_property(c));
    if (v.size() < at_least) expected(c, count_of(at_least, "data properties"));
    return v;
  }
  std::vector<Individual> individuals(Cursor& c, size_t at_least) {
    std::vector<Individual> v;
    while (c.more()) v.push_back(individual(c));
    if (v.size() < at_least) expected(c, count_of(at_least, "individuals"));
    return v;
  }

  // A <Variable> is tried first; otherwise only named and anonymous individuals are accepted.
  IndividualArgument individual_argument(Cursor& c) {
    if (c.more() && c.peek() == E::Variable)
      return Variable{std::move(std::get<EntityValue>(c.next().value).iri)};
    if (c.more() && (c.peek() == E::NamedIndividual || c.peek() == E::AnonymousIndividual))
      return individual(c);
    expected(c, "a <Variable> or an individual");
  }
  DataArgument data_argument(Cursor& c) {
    if (c.more() && c.peek() == E::Variable)
      return Variable{std::move(std::get<EntityValue>(c.next().value).iri)};
    if (c.more() && c.peek() == E::Literal) return literal(c);
    expected(c, "a <Variable> or a <Literal>");
  }

  // Built once and reused as the filler of unqualified object cardinalities; it goes through
  // named_class, so it is the same node as an explicit <Class> for owl:Thing.
  ClassExpression thing() {
    if (!thing_) thing_ = named_class(table_.intern(vocab::kOwlThing));
    return thing_;
  }
  // The filler of unqualified data cardinalities, built on first use; it bypasses range_cache_, so
  // it is a different node from an explicit <Datatype> for rdfs:Literal.
  DataRange rdfs_literal() {
    if (!rdfs_literal_) rdfs_literal_ = Datatype{table_.intern(vocab::kRdfsLiteral)};
    return rdfs_literal_;
  }

  // ---- finishing elements -----------------------------------------------------------
  Literal make_literal(Frame& f) {
    // A language tag gives a language-tagged literal; otherwise a datatype other than
    // rdf:PlainLiteral gives a typed one; otherwise it is plain. Example: xsd:integer with text
    // "5" is typed, and rdf:PlainLiteral without xml:lang is plain. The text is moved out of the
    // frame.
    bool tagged = !f.lang.empty();
    if (f.datatype && *f.datatype != kRdfPlainLiteral && !tagged)
      return Literal::typed(std::move(f.text), Datatype{table_.intern(*f.datatype)});
    if (tagged) return Literal::language_tagged(std::move(f.text), table_.intern(f.lang));
    return Literal::plain(std::move(f.text));
  }

  // The value of an element nested inside an axiom or annotation.
  Value finish(Frame& f) {
    // finish_value reads what the element needs, then done rejects anything left over.
    Cursor c{f};
    Value v = finish_value(f, c);
    done(c);
    return v;
  }

  Value finish_value(Frame& f, Cursor& c) {
    switch (f.el) {
      case E::Class: case E::Datatype: case E::ObjectProperty: case E::DataProperty:
      case E::AnnotationProperty: case E::NamedIndividual: case E::Variable:
        // The entity kind stays in the Child's el; the value carries only the IRI.
        return EntityValue{f.iri};
      case E::AnonymousIndividual:
        return AnonymousIndividual{table_.intern(f.node_id)};
      case E::Literal:
        return make_literal(f);
      case E::IRI: {
        // An <IRI> needs non-blank text; it resolves against this element's xml:base, which is
        // still on the stack.
        std::string_view t = trim(f.text);
        if (t.empty()) fail("empty <IRI>");
        return IriValue{full_iri(f, t)};
      }
      case E::AbbreviatedIRI:
        return IriValue{abbreviated_iri(f.text)};
      case E::ObjectInverseOf:
        // Wraps exactly one named <ObjectProperty>, not another inverse.
        return ObjectInverseOf{ObjectProperty{entity(c, E::ObjectProperty, "an <ObjectProperty>")}};
      case E::ObjectPropertyChain:
        // A chain needs at least two property expressions.
        return ObjectPropertyChain{object_properties(c, 2)};
      case E::FacetRestriction:
        return FacetRestriction{f.facet, literal(c)};
      case E::Annotation:
        return annotation(c);

      // class expressions
      case E::ObjectIntersectionOf:
        return ClassExpression(ObjectIntersectionOf{class_expressions(c, 2)});
      case E::ObjectUnionOf:
        return ClassExpression(ObjectUnionOf{class_expressions(c, 2)});
      case E::ObjectComplementOf:
        return ClassExpression(ObjectComplementOf{class_expression(c)});
      case E::ObjectOneOf:
        return ClassExpression(ObjectOneOf{individuals(c, 1)});
      case E::ObjectSomeValuesFrom: {
        auto p = object_property(c);
        return ClassExpression(ObjectSomeValuesFrom{std::move(p), class_expression(c)});
      }
      case E::ObjectAllValuesFrom: {
        auto p = object_property(c);
        return ClassExpression(ObjectAllValuesFrom{std::move(p), class_expression(c)});
      }
      case E::ObjectHasValue: {
        auto p = object_property(c);
        return ClassExpression(ObjectHasValue{std::move(p), individual(c)});
      }
      case E::ObjectHasSelf:
        return ClassExpression(ObjectHasSelf{object_property(c)});
      case E::ObjectMinCardinality: case E::ObjectMaxCardinality: case E::ObjectExactCardinality: {
        auto p = object_property(c);
        // With no filler child the restriction is unqualified and gets owl:Thing, e.g.
        // ObjectMinCardinality 2 on P with nothing else means at least 2 P-successors in
        // owl:Thing.
        ClassExpression filler = c.more() ? class_expression(c) : thing();
        uint32_t n = f.cardinality;
        if (f.el == E::ObjectMinCardinality)
          return ClassExpression(ObjectMinCardinality{n, std::move(p), std::move(filler)});
        if (f.el == E::ObjectMaxCardinality)
          return ClassExpression(ObjectMaxCardinality{n, std::move(p), std::move(filler)});
        return ClassExpression(ObjectExactCardinality{n, std::move(p), std::move(filler)});
      }
      case E::DataSomeValuesFrom: {
        auto p = data_property(c);
        return ClassExpression(DataSomeValuesFrom{std::move(p), data_range(c)});
      }
      case E::DataAllValuesFrom: {
        auto p = data_property(c);
        return ClassExpression(DataAllValuesFrom{std::move(p), data_range(c)});
      }
      case E::DataHasValue: {
        auto p = data_property(c);
        return ClassExpression(DataHasValue{std::move(p), literal(c)});
      }
      case E::DataMinCardinality: case E::DataMaxCardinality: case E::DataExactCardinality: {
        auto p = data_property(c);
        // Likewise rdfs:Literal for an unqualified data cardinality.
        DataRange filler = c.more() ? data_range(c) : rdfs_literal();
        uint32_t n = f.cardinality;
        if (f.el == E::DataMinCardinality)
          return ClassExpression(DataMinCardinality{n, std::move(p), std::move(filler)});
        if (f.el == E::DataMaxCardinality)
          return ClassExpression(DataMaxCardinality{n, std::move(p), std::move(filler)});
        return ClassExpression(DataExactCardinality{n, std::move(p), std::move(filler)});
      }

      // data ranges
      case E::DataIntersectionOf:
        return DataRange(DataIntersectionOf{data_ranges(c, 2)});
      case E::DataUnionOf:
        return DataRange(DataUnionOf{data_ranges(c, 2)});
      case E::DataComplementOf:
        return DataRange(DataComplementOf{data_range(c)});
      case E::DataOneOf: {
        std::vector<Literal> lits;
        while (c.more()) lits.push_back(literal(c));
        // Needs at least one literal, and only <Literal> children are accepted.
        if (lits.empty()) expected(c, "at least one <Literal>");
        return DataRange(DataOneOf{std::move(lits)});
      }
      case E::DatatypeRestriction: {
        // The datatype comes first, then one or more children that must all be <FacetRestriction>.
        DatatypeRestriction r{datatype(c), {}};
        while (c.more()) {
          if (c.peek() != E::FacetRestriction) expected(c, "a <FacetRestriction>");
          r.restrictions.push_back(std::move(std::get<FacetRestriction>(c.next().value)));
        }
        if (r.restrictions.empty()) expected(c, "a <FacetRestriction>");
        return DataRange(std::move(r));
      }

      // rules
      case E::Body: case E::Head: {
        // Collects the atoms of a <Body> or <Head> for the enclosing DLSafeRule; an empty list is
        // accepted.
        AtomList list;
        while (c.more()) {
          if (!std::holds_alternative<Atom>(c.f.children[c.i].value)) expected(c, "an atom");
          list.atoms.push_back(std::move(std::get<Atom>(c.next().value)));
        }
        return list;
      }
      case E::ClassAtom: {
        auto ce = class_expression(c);
        return Atom(ClassAtom{std::move(ce), individual_argument(c)});
      }
      case E::DataRangeAtom: {
        auto dr = data_range(c);
        return Atom(DataRangeAtom{std::move(dr), data_argument(c)});
      }
      case E::ObjectPropertyAtom: {
        auto p = object_property(c);
        auto x = individual_argument(c);
        return Atom(ObjectPropertyAtom{std::move(p), std::move(x), individual_argument(c)});
      }
      case E::DataPropertyAtom: {
        auto p = data_property(c);
        auto x = individual_argument(c);
        return Atom(DataPropertyAtom{std::move(p), std::move(x), data_argument(c)});
      }
      case E::BuiltInAtom: {
        // The predicate IRI was read from this element's own attributes in read_attributes.
        BuiltInAtom b{f.iri, {}};
        while (c.more()) b.arguments.push_back(data_argument(c));
        if (b.arguments.empty()) expected(c, "at least one argument");
        return Atom(std::move(b));
      }
      case E::SameIndividualAtom: case E::DifferentIndividualsAtom: {
        auto x = individual_argument(c);
        auto y = individual_argument(c);
        if (f.el == E::SameIndividualAtom) return Atom(SameIndividualAtom{std::move(x), std::move(y)});
        return Atom(DifferentIndividualsAtom{std::move(x), std::move(y)});
      }
      default:
        fail("unexpected " + tag(f.el));  // axioms and the like are placed by check_place
    }
  }

  // An annotation's own annotations come first, then the property, then the value.
  Annotation annotation(Cursor& c) {
    Annotation a;
    a.annotations = annotations(c);
    a.property = annotation_property(c);
    a.value = annotation_value(c);
    return a;
  }

  // Called for <Body> and then <Head>, in that order.
  AtomList atoms(Cursor& c, E which) {
    if (!c.more() || c.peek() != which) expected(c, tag(which));
    return std::move(std::get<AtomList>(c.next().value));
  }

  // A child of <Ontology>: an import, an ontology annotation or an axiom.
  void finish_top_level(Frame& f) {
    Cursor c{f};
    switch (f.el) {
      case E::Prefix:
        return;  // read with its attributes
      case E::Import: {
        // An import is recorded by its IRI, resolved against the xml:base in effect.
        std::string_view t = trim(f.text);
        if (t.empty()) fail("empty <Import>");
        pending_.push_back(AnnotatedAxiom{Import{full_iri(f, t)}, {}});
        return;
      }
      case E::Annotation:
        // An ontology annotation keeps its nested annotations inside the Annotation; the entry
        // itself gets an empty set.
        pending_.push_back(AnnotatedAxiom{OntologyAnnotation{annotation(c)}, {}});
        break;
      default: {
        // An axiom's annotations precede its body, because annotations() reads only the leading
        // run.
        AnnotationSet annos = annotations(c);
        Axiom ax = axiom_body(f, c);
        reader_fault_point();
        pending_.push_back(AnnotatedAxiom{std::move(ax), std::move(annos)});
        break;
      }
    }
    // Catches extra children after an ontology annotation or an axiom body; Prefix and Import
    // return before this.
    done(c);
  }

  // Exactly one entity child, of any of the six kinds; the switch picks the declaration
  // alternative from its element kind.
  Axiom declaration(Cursor& c) {
    if (!c.more()) expected(c, "an entity");
    E k = c.peek();
    switch (k) {
      case E::Class: return DeclareClass{class_entity(c)};
      case E::ObjectProperty:
        return DeclareObjectProperty{ObjectProperty{entity(c, k, "")}};
      case E::DataProperty: return DeclareDataProperty{data_property(c)};
      case E::AnnotationProperty: return DeclareAnnotationProperty{annotation_property(c)};
      case E::NamedIndividual:
        return DeclareNamedIndividual{NamedIndividual{entity(c, k, "")}};
      case E::Datatype: return DeclareDatatype{datatype(c)};
      default: expected(c, "an entity");
    }
  }

  Axiom axiom_body(Frame& f, Cursor& c) {
    switch (f.el) {
      case E::Declaration: return declaration(c);
      case E::SubClassOf: {
        auto sub = class_expression(c);
        return SubClassOf{std::move(sub), class_expression(c)};
      }
      case E::EquivalentClasses: return EquivalentClasses{class_expressions(c, 2)};
      case E::DisjointClasses: return DisjointClasses{class_expressions(c, 2)};
      case E::DisjointUnion: {
        Class cls = class_entity(c);
        return DisjointUnion{std::move(cls), class_expressions(c, 2)};
      }
      case E::SubObjectPropertyOf: {
        SubObjectPropertyExpression sub;
        // A chain child makes this a property-chain inclusion; otherwise the sub side is a single
        // property expression.
        if (c.more() && c.peek() == E::ObjectPropertyChain)
          sub = std::move(std::get<ObjectPropertyChain>(c.next().value));
        else
          sub = object_property(c);
        return SubObjectPropertyOf{std::move(sub), object_property(c)};
      }
      case E::EquivalentObjectProperties: return EquivalentObjectProperties{object_properties(c, 2)};
      case E::DisjointObjectProperties: return DisjointObjectProperties{object_properties(c, 2)};
      case E::InverseObjectProperties: {
        auto p = object_property(c);
        return InverseObjectProperties{std::move(p), object_property(c)};
      }
      case E::ObjectPropertyDomain: {
        auto p = object_property(c);
        return ObjectPropertyDomain{std::move(p), class_expression(c)};
      }
      case E::ObjectPropertyRange: {
        auto p = object_property(c);
        return ObjectPropertyRange{std::move(p), class_expression(c)};
      }
      case E::FunctionalObjectProperty: return FunctionalObjectProperty{object_property(c)};
      case E::InverseFunctionalObjectProperty:
        return InverseFunctionalObjectProperty{object_property(c)};
      case E::ReflexiveObjectProperty: return ReflexiveObjectProperty{object_property(c)};
      case E::IrreflexiveObjectProperty: return IrreflexiveObjectProperty{object_property(c)};
      case E::SymmetricObjectProperty: return SymmetricObjectProperty{object_property(c)};
      case E::AsymmetricObjectProperty: return AsymmetricObjectProperty{object_property(c)};
      case E::TransitiveObjectProperty: return TransitiveObjectProperty{object_property(c)};
      case E::SubDataPropertyOf: {
        auto p = data_property(c);
        return SubDataPropertyOf{std::move(p), data_property(c)};
      }
      case E::EquivalentDataProperties: return EquivalentDataProperties{data_properties(c, 2)};
      case E::DisjointDataProperties: return DisjointDataProperties{data_properties(c, 2)};
      case E::DataPropertyDomain: {
        auto p = data_property(c);
        return DataPropertyDomain{std::move(p), class_expression(c)};
      }
      case E::DataPropertyRange: {
        auto p = data_property(c);
        return DataPropertyRange{std::move(p), data_range(c)};
      }
      case E::FunctionalDataProperty: return FunctionalDataProperty{data_property(c)};
      case E::DatatypeDefinition: {
        auto d = datatype(c);
        return DatatypeDefinition{std::move(d), data_range(c)};
      }
      case E::HasKey: {
        HasKey h;
        h.class_expression = class_expression(c);
        // The key properties: object property expressions, then data properties; each
        // element says which it is, so the two kinds are also accepted interleaved.
        while (c.more()) {
          if (at_object_property(c)) h.object_properties.push_back(object_property(c));
          else if (c.peek() == E::DataProperty) h.data_properties.push_back(data_property(c));
          else expected(c, "an object property expression or a <DataProperty>");
        }
        if (h.object_properties.empty() && h.data_properties.empty())
          expected(c, "at least one key property");
        return h;
      }
      // Both need at least two individuals.
      case E::SameIndividual: return SameIndividual{individuals(c, 2)};
      case E::DifferentIndividuals: return DifferentIndividuals{individuals(c, 2)};
      case E::ClassAssertion: {
        auto ce = class_expression(c);
        return ClassAssertion{std::move(ce), individual(c)};
      }
      case E::ObjectPropertyAssertion: case E::NegativeObjectPropertyAssertion: {
        auto p = object_property(c);
        // Subject before object; document order alone decides which is which.
        auto s = individual(c);
        auto o = individual(c);
        if (f.el == E::ObjectPropertyAssertion)
          return ObjectPropertyAssertion{std::move(p), std::move(s), std::move(o)};
        return NegativeObjectPropertyAssertion{std::move(p), std::move(s), std::move(o)};
      }
      case E::DataPropertyAssertion: case E::NegativeDataPropertyAssertion: {
        auto p = data_property(c);
        auto s = individual(c);
        auto v = literal(c);
        if (f.el == E::DataPropertyAssertion)
          return DataPropertyAssertion{std::move(p), std::move(s), std::move(v)};
        return NegativeDataPropertyAssertion{std::move(p), std::move(s), std::move(v)};
      }
      case E::AnnotationAssertion: {
        auto p = annotation_property(c);
        // The property precedes the subject and the value in <AnnotationAssertion>.
        auto s = annotation_subject(c);
        return AnnotationAssertion{std::move(p), std::move(s), annotation_value(c)};
      }
      case E::SubAnnotationPropertyOf: {
        auto p = annotation_property(c);
        return SubAnnotationPropertyOf{std::move(p), annotation_property(c)};
      }
      case E::AnnotationPropertyDomain: {
        auto p = annotation_property(c);
        return AnnotationPropertyDomain{std::move(p), iri(c)};
      }
      case E::AnnotationPropertyRange: {
        auto p = annotation_property(c);
        return AnnotationPropertyRange{std::move(p), iri(c)};
      }
      case E::DLSafeRule: {
        // A rule needs a <Body> and then a <Head>, each holding an AtomList built by finish_value.
        auto body = atoms(c, E::Body);
        return Rule{std::move(body.atoms), atoms(c, E::Head).atoms};
      }
      default:
        fail("unexpected " + tag(f.el) + " in <Ontology>");
    }
  }

  // The input must outlive the reader, since error_at reads it for line and column.
  std::string_view text_;
  XML_Parser parser_ = nullptr;
  std::optional<Failure> failure_;
  CallbackGuard callbacks_;
  bool seen_root_ = false;
  // Indexed by depth; entries at or above depth_ are idle frames kept for reuse.
  std::vector<Frame> frames_;
  // The number of open elements; top() is frames_[depth_ - 1].
  size_t depth_ = 0;
  // The stack of resolved xml:base values; Frame::base indexes into it, and bases_[0] is the empty
  // no-base entry.
  std::vector<std::string> bases_;
  IriTable table_;
  PrefixMapping prefixes_;
  LoadedOntology out_;
  // Axioms in document order, with the header first when present; moved into out_ only on success.
  std::vector<AnnotatedAxiom> pending_;
  std::string buf_;
  // is_transparent lets the caches' find take a string_view without building a std::string key.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const noexcept {
      return static_cast<size_t>(internal::hash_text(v));
    }
  };
  struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
  };
  using TextCache = tsl::robin_map<std::string, Iri, TextHash, TextEqual>;
  TextCache abbreviated_cache_;
  TextCache relative_cache_;
  // The generation relative_cache_ belongs to; generation 0 always has the empty base, so full_iri
  // returns before using the cache for it.
  uint64_t relative_cache_base_ = 0;
  // Counts new xml:base scopes; the first gets 1, so it never matches the initial 0.
  uint64_t base_generations_ = 0;
  // Named classes and datatypes keyed by Iri::identity(), so each name gets one shared node.
  tsl::robin_map<const void*, ClassExpression> class_cache_;
  tsl::robin_map<const void*, DataRange> range_cache_;
  // Empty until first needed.
  ClassExpression thing_;
  DataRange rdfs_literal_;
};

}  // namespace

// Each call uses a fresh reader, so no state carries over between documents.
std::expected<LoadedOntology, ParseError> read_owl_xml(std::string_view text) {
  OwlXmlReader reader(text);
  return reader.run();
}

}  // namespace kelmon::owl
