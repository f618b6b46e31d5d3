/*
 * Reads a plain subset of RDF/XML with expat and sends its triples and namespace prefixes straight
 * to a KelmonRdfSink. Whenever the document uses something outside that subset, the read declines
 * so the full parser can read it instead. run installs the expat handlers, and each element and
 * text callback goes through guarded, which turns the Declined and SinkStopped exceptions into
 * flags and stops expat. A stack of Frames, one per open element, carries subject, predicate, text
 * and list state, with indices into the shared bases_ and langs_ vectors for xml:base and xml:lang
 * scope. Node elements emit their type and list-cell triples when they start, and property
 * elements emit their triple when they end.
 */
#include "owl/internal/rdf_xml_common.h"

#include <expat.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "owl/internal/callback_guard.h"
#include "owl/internal/expat_chunks.h"
#include "owl/iri_resolution.h"

namespace kelmon::owl::rdf {

namespace {

constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kXml = "http://www.w3.org/XML/1998/namespace";
// Expat reports a namespaced name as the namespace IRI, this character and the local name, so
// rdf:about arrives as kRdf followed by " about"; all name splitting below depends on it.
constexpr char kNsSeparator = ' ';

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool all_space(std::string_view s) { return std::all_of(s.begin(), s.end(), is_space); }

// An ASCII NCName; anything else goes to the full parser, which checks it.
bool is_plain_name(std::string_view s) {
  // Digits are excluded from the first character, so "a1-b" passes while "1a", "" and any
  // non-ASCII name fail.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (s.empty() || !letter(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

// An absolute reference is kept as written unless a path segment is "." or "..",
// which the full parser removes.
bool has_dot_segment(std::string_view s) {
  // Query and fragment are cut off first; when neither is present, min gives npos and the whole
  // string stays.
  s = s.substr(0, std::min(s.find('#'), s.find('?')));
  size_t at = 0;
  while (at <= s.size()) {
    size_t end = std::min(s.find('/', at), s.size());
    std::string_view seg = s.substr(at, end - at);
    if (seg == "." || seg == "..") return true;
    at = end + 1;
  }
  return false;
}

// kind holds a KelmonRdfTermKind, or a negative value when there is no node yet (push sets -1).
struct Node {
  int kind = KELMON_RDF_IRI;
  std::string text;
  bool none() const { return kind < 0; }
};

enum class FrameKind : uint8_t { Root, Node, Property, Resource, Collection, Empty };

// Slots are reused by later siblings at the same depth, so push resets every field.
struct Frame {
  FrameKind kind = FrameKind::Root;
  // Entry 0 is the document's base.
  uint32_t base = 0;  // index into the reader's bases
  // Entry 0 is the empty tag, meaning no language.
  uint32_t lang = 0;  // index into the reader's languages
  Node subject;        // Node, Resource: the subject. Property, Empty: the object once known
  std::string predicate;
  std::string text;      // Property: the character data
  std::string datatype;  // Property
  // Property: a nested node element has supplied the object, now held in subject.
  bool has_object = false;
  bool has_datatype = false;
  Node head, last;  // Collection: the first and the last list cell
};

// Thrown from inside a callback and caught by guarded, so neither crosses expat.
struct Declined {};
struct SinkStopped {};

class CommonReader {
 public:
  CommonReader(std::string_view text, std::string_view base, const KelmonRdfSink& sink)
      : text_(text), sink_(sink) {
    // Seeds entry 0 of bases_, hierarchical_ and langs_, which push gives the root frame.
    bases_.emplace_back(base);
    hierarchical_.push_back(is_hierarchical(base));
    langs_.emplace_back();
  }

  CommonParse run() {
    // A document base without a scheme, or with a dot segment, declines before any parsing,
    // because every resolution below relies on the base being absolute.
    if (!has_scheme(bases_[0]) || has_dot_segment(bases_[0])) return CommonParse::Declined;
    // The document's own encoding declaration holds, as it does for the full parser.
    parser_ = XML_ParserCreateNS(nullptr, kNsSeparator);
    if (!parser_) return CommonParse::Declined;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &CommonReader::on_start, &CommonReader::on_end);
    XML_SetCharacterDataHandler(parser_, &CommonReader::on_text);
    // Prefixes reach the sink as soon as they are declared, so prefixes and triples sent before a
    // later decline have already been delivered.
    if (sink_.prefix) XML_SetStartNamespaceDeclHandler(parser_, &CommonReader::on_namespace);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    // Returning an error from this handler also makes the parse fail, so ok is false too.
    XML_SetExternalEntityRefHandler(parser_, &CommonReader::on_external_entity);
    XML_SetSkippedEntityHandler(parser_, &CommonReader::on_skipped_entity);
    const bool ok = internal::parse_in_chunks(parser_, text_);
    // The parser is freed before rethrow, so a rethrown exception does not leak it.
    XML_ParserFree(parser_);
    // Exceptions come first, then a sink stop, then a decline; an XML error, unclosed elements or
    // an empty document all decline, leaving the error to the full parser.
    callbacks_.rethrow();
    if (stopped_) return CommonParse::Stopped;
    if (!ok || declined_ || depth_ != 0 || !seen_root_) return CommonParse::Declined;
    return CommonParse::Read;
  }

 private:
  // Runs one callback's work; expat must not be unwound through. Anything but a
  // decline (exhausted memory, say) is thrown again once expat has returned.
  template <class F>
  void guarded(F&& work) {
    // Expat may still deliver some callbacks after XML_StopParser, and these do nothing once a
    // flag is set.
    if (declined_ || stopped_) return;
    const bool ok = callbacks_.run([&] {
      try {
        work();
      } catch (Declined&) {
        declined_ = true;
      } catch (SinkStopped&) {
        stopped_ = true;
      }
    });
    // A false result means the work threw something other than the two markers; parsing stops and
    // run throws it again.
    if (!ok) stopped_ = true;
    // XML_FALSE makes the stop final rather than resumable.
    if (stopped_ || declined_) XML_StopParser(parser_, XML_FALSE);
  }

  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char** atts) {
    auto* r = static_cast<CommonReader*>(self);
    r->guarded([&] { r->start(name, atts); });
  }
  static void XMLCALL on_end(void* self, const XML_Char*) {
    auto* r = static_cast<CommonReader*>(self);
    r->guarded([&] { r->end(); });
  }
  static void XMLCALL on_text(void* self, const XML_Char* s, int len) {
    auto* r = static_cast<CommonReader*>(self);
    r->guarded([&] { r->characters(std::string_view(s, static_cast<size_t>(len))); });
  }
  static void XMLCALL on_namespace(void* self, const XML_Char* prefix, const XML_Char* uri) {
    auto* r = static_cast<CommonReader*>(self);
    // This handler is not run through guarded because nothing in it throws, so it checks the flags
    // itself.
    if (!uri || r->declined_ || r->stopped_) return;  // xmlns:p="" undeclares p
    std::string_view name = prefix ? std::string_view(prefix) : std::string_view();
    std::string_view iri(uri);
    // The default namespace has a null prefix and is sent as an empty name.
    r->sink_.prefix(r->sink_.user, name.data() ? name.data() : "", name.size(), iri.data(), iri.size());
  }
  static int XMLCALL on_external_entity(XML_Parser p, const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char*) {
    static_cast<CommonReader*>(XML_GetUserData(p))->declined_ = true;
    return XML_STATUS_ERROR;
  }
  static void XMLCALL on_skipped_entity(void* self, const XML_Char*, int) {
    auto* r = static_cast<CommonReader*>(self);
    r->declined_ = true;
    XML_StopParser(r->parser_, XML_FALSE);
  }

  [[noreturn]] static void decline() { throw Declined{}; }

  // The returned reference stays valid only until the next push, which may reallocate frames_.
  // frames_ only grows to the deepest nesting seen, and depth_ counts the open elements.
  Frame& push(FrameKind kind) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_];
    const Frame* parent = depth_ > 0 ? &frames_[depth_ - 1] : nullptr;
    ++depth_;
    f.kind = kind;
    // A new frame inherits its parent's base and language indices; scope_attributes may then
    // replace them.
    f.base = parent ? parent->base : 0;
    f.lang = parent ? parent->lang : 0;
    f.subject.kind = -1;
    f.subject.text.clear();
    f.predicate.clear();
    f.text.clear();
    f.datatype.clear();
    f.has_object = f.has_datatype = false;
    f.head.kind = f.last.kind = -1;
    return f;
  }

  std::string_view base_of(const Frame& f) const { return bases_[f.base]; }

  // The IRI a reference names, as the full parser resolves it: an absolute one as
  // written, a fragment against the base, the empty one as the base itself (its
  // fragment kept), and a relative one by RFC 3986 against a base with an authority
  // and a path, where the full parser resolves by the RFC too. Anything else is left
  // to the full parser.
  std::string resolve(const Frame& f, std::string_view ref) const {
    std::string_view b = base_of(f);
    if (ref.empty()) return std::string(b);
    if (ref[0] == '#') {
      std::string out(b.substr(0, b.find('#')));
      out.append(ref);
      return out;
    }
    // The dot-segment check comes before the scheme check, so absolute references containing "."
    // or ".." decline as well.
    if (has_dot_segment(ref)) decline();
    if (has_scheme(ref)) return std::string(ref);
    // A relative reference against a base such as "urn:x" declines.
    if (!hierarchical_[f.base]) decline();
    return resolve_iri(b, ref);
  }

  // A base of the form scheme://authority/path.
  static bool is_hierarchical(std::string_view b) {
    size_t colon = b.find(':');
    if (colon == std::string_view::npos || b.substr(colon + 1, 2) != "//") return false;
    size_t path = b.find_first_of("/?#", colon + 3);
    return path != std::string_view::npos && b[path] == '/';
  }

  // Counts from 1 across the whole document: genid1, genid2 and so on.
  Node generated() { return Node{KELMON_RDF_BLANK, "genid" + std::to_string(++generated_)}; }

  // The term borrows n's buffer, so n must stay alive until the sink call returns.
  static KelmonRdfTerm term(const Node& n) {
    KelmonRdfTerm t{};
    t.kind = n.kind;
    t.text = n.text.data();
    t.text_size = n.text.size();
    return t;
  }

  void emit(const KelmonRdfTerm& s, std::string_view p, const KelmonRdfTerm& o) {
    KelmonRdfTerm pt{};
    pt.kind = KELMON_RDF_IRI;
    pt.text = p.data();
    pt.text_size = p.size();
    // When the sink returns 0, the throw unwinds to guarded, which sets stopped_.
    if (!sink_.triple(sink_.user, &s, &pt, &o)) throw SinkStopped{};
  }
  void emit(const Node& s, std::string_view p, const Node& o) { emit(term(s), p, term(o)); }
  void emit_iri(const Node& s, std::string_view p, std::string_view o) {
    KelmonRdfTerm ot{};
    ot.kind = KELMON_RDF_IRI;
    ot.text = o.data();
    ot.text_size = o.size();
    emit(term(s), p, ot);
  }

  std::string rdf(std::string_view local) const { return std::string(kRdf).append(local); }

  // Reads xml:base and xml:lang into the new frame.
  void scope_attributes(Frame& f, const XML_Char** atts) {
    // atts alternates names and values and ends with a null entry.
    for (size_t i = 0; atts[i]; i += 2) {
      std::string_view name(atts[i]);
      // Only xml: attributes are read here; rdf_attribute handles the others.
      if (!name.starts_with(kXml) || name.size() <= kXml.size() || name[kXml.size()] != kNsSeparator) continue;
      std::string_view local = name.substr(kXml.size() + 1);
      std::string_view value(atts[i + 1]);
      if (local == "base") {
        if (!has_scheme(value) || has_dot_segment(value)) decline();
        // The full parser drops the fragment of an xml:base (not of the document's base).
        bases_.emplace_back(value.substr(0, value.find('#')));
        // Each xml:base adds an entry that is never removed, even after its element closes.
        hierarchical_.push_back(is_hierarchical(bases_.back()));
        f.base = static_cast<uint32_t>(bases_.size() - 1);
      } else if (local == "lang") {
        // The full parser rewrites some tags ("_" to "-"); only plain ones are read here.
        if (!std::all_of(value.begin(), value.end(), [](char c) {
              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            }))
          decline();
        // An empty xml:lang passes the check and stores "", which cancels an inherited tag for
        // this subtree.
        langs_.emplace_back(value);
        f.lang = static_cast<uint32_t>(langs_.size() - 1);
      } else {
        // Any other xml: attribute, such as xml:space, declines.
        decline();
      }
    }
  }

  // The local name of an attribute in the RDF namespace; declines on any attribute
  // in no namespace or in another one (a property attribute), xml:* excepted.
  static std::string_view rdf_attribute(std::string_view name) {
    // An empty result tells callers to skip the attribute, since scope_attributes has already read
    // it.
    if (name.starts_with(kXml) && name.size() > kXml.size() && name[kXml.size()] == kNsSeparator) return {};
    if (!name.starts_with(kRdf) || name.size() <= kRdf.size() || name[kRdf.size()] != kNsSeparator) decline();
    return name.substr(kRdf.size() + 1);
  }

  void start(std::string_view name, const XML_Char** atts) {
    size_t sep = name.rfind(kNsSeparator);
    // Element names in no namespace have no separator.
    if (sep == std::string_view::npos) decline();
    std::string_view ns = name.substr(0, sep);
    std::string_view local = name.substr(sep + 1);
    if (depth_ == 0) {
      // The outermost element must be rdf:RDF; a document whose root is a node element declines.
      if (seen_root_ || ns != kRdf || local != "RDF") decline();
      seen_root_ = true;
      Frame& f = push(FrameKind::Root);
      scope_attributes(f, atts);
      for (size_t i = 0; atts[i]; i += 2)
        if (!rdf_attribute(atts[i]).empty()) decline();
      return;
    }
    Frame& parent = frames_[depth_ - 1];
    // Root, Property and Collection frames hold node elements, while Node and Resource frames hold
    // property elements. An Empty frame, from rdf:resource or rdf:nodeID, may hold no elements at
    // all.
    switch (parent.kind) {
      case FrameKind::Root:
      case FrameKind::Property:
      case FrameKind::Collection:
        node_element(ns, local, atts);
        return;
      case FrameKind::Node:
      case FrameKind::Resource:
        property_element(ns, local, atts);
        return;
      case FrameKind::Empty:
        decline();
    }
  }

  void node_element(std::string_view ns, std::string_view local, const XML_Char** atts) {
    // Every node element except rdf:Description produces an rdf:type triple.
    const bool typed = !(ns == kRdf && local == "Description");
    // Of the RDF vocabulary only classes name typed nodes; containers are left out (rdf:li).
    if (ns == kRdf && typed && local != "List" && local != "Statement" && local != "Property") decline();
    const size_t parent_at = depth_ - 1;
    if (frames_[parent_at].kind == FrameKind::Property) {
      Frame& parent = frames_[parent_at];
      // A property already given an object, a datatype or non-space text cannot take a node
      // element, as in <p>text<ex:C/></p>.
      if (parent.has_object || parent.has_datatype || !all_space(parent.text)) decline();
    }
    Frame& f = push(FrameKind::Node);
    scope_attributes(f, atts);
    std::string_view about, id, node_id;
    int named = 0;
    for (size_t i = 0; atts[i]; i += 2) {
      std::string_view a = rdf_attribute(atts[i]);
      if (a.empty()) continue;
      std::string_view value(atts[i + 1]);
      if (a == "about") {
        about = value;
      } else if (a == "ID") {
        id = value;
      } else if (a == "nodeID") {
        node_id = value;
      } else {
        decline();
      }
      ++named;
    }
    // rdf:about, rdf:ID and rdf:nodeID are mutually exclusive.
    if (named > 1) decline();
    // data() tells a present but empty rdf:about="" (resolved to the base) from an absent one.
    if (about.data()) {
      f.subject = Node{KELMON_RDF_IRI, resolve(f, about)};
    } else if (id.data()) {
      if (!is_plain_name(id)) decline();
      std::string_view b = base_of(f);
      std::string iri(b.substr(0, b.find('#')));
      iri.push_back('#');
      iri.append(id);
      // The full parser refuses a second rdf:ID of one IRI.
      if (!ids_.insert(iri).second) decline();
      f.subject = Node{KELMON_RDF_IRI, std::move(iri)};
    } else if (node_id.data()) {
      if (!is_plain_name(node_id)) decline();
      f.subject = Node{KELMON_RDF_BLANK, std::string(node_id)};
    } else {
      // A node with none of the three attributes gets a fresh blank node.
      f.subject = generated();
    }
    // The parent is fetched again because push may have reallocated frames_.
    Frame& parent = frames_[parent_at];
    if (parent.kind == FrameKind::Property) {
      // The nested node becomes the property's object, and the triple is sent when the property
      // ends.
      parent.subject = f.subject;
      parent.has_object = true;
    } else if (parent.kind == FrameKind::Collection) {
      // For members A and B: cell1 rdf:first A becomes the head, then cell2 rdf:first B and cell1
      // rdf:rest cell2 follow; end closes the list with cell2 rdf:rest rdf:nil.
      Node cell = generated();
      emit(cell, rdf("first"), f.subject);
      if (!parent.last.none()) emit(parent.last, rdf("rest"), cell);
      if (parent.head.none()) parent.head = cell;
      parent.last = std::move(cell);
    }
    if (typed) {
      std::string type(ns);
      type.append(local);
      emit_iri(frames_[depth_ - 1].subject, rdf("type"), type);
    }
  }

  void property_element(std::string_view ns, std::string_view local, const XML_Char** atts) {
    // Property elements in the RDF namespace outside this list, such as rdf:li or rdf:_1, decline.
    if (ns == kRdf && local != "type" && local != "first" && local != "rest" && local != "value" &&
        local != "subject" && local != "predicate" && local != "object")
      decline();
    Frame& f = push(FrameKind::Property);
    scope_attributes(f, atts);
    std::string_view resource, node_id, datatype, parse_type;
    for (size_t i = 0; atts[i]; i += 2) {
      std::string_view a = rdf_attribute(atts[i]);
      if (a.empty()) continue;
      std::string_view value(atts[i + 1]);
      if (a == "resource") {
        resource = value;
      } else if (a == "nodeID") {
        node_id = value;
      } else if (a == "datatype") {
        datatype = value;
      } else if (a == "parseType") {
        parse_type = value;
      } else {
        decline();
      }
    }
    // The predicate IRI is built the same way as a type: namespace, then local name.
    f.predicate.assign(ns).append(local);
    const int given = (resource.data() != nullptr) + (node_id.data() != nullptr) + (datatype.data() != nullptr) +
                      (parse_type.data() != nullptr);
    // At most one of rdf:resource, rdf:nodeID, rdf:datatype and rdf:parseType may be given.
    if (given > 1) decline();
    if (resource.data()) {
      // The object is known at once; the triple is sent at end, and any content declines.
      f.kind = FrameKind::Empty;
      f.subject = Node{KELMON_RDF_IRI, resolve(f, resource)};
    } else if (node_id.data()) {
      if (!is_plain_name(node_id)) decline();
      f.kind = FrameKind::Empty;
      f.subject = Node{KELMON_RDF_BLANK, std::string(node_id)};
    } else if (datatype.data()) {
      if (datatype.empty()) decline();
      f.datatype = resolve(f, datatype);
      f.has_datatype = true;
    } else if (parse_type == "Resource") {
      f.kind = FrameKind::Resource;
      f.subject = generated();
    } else if (parse_type == "Collection") {
      f.kind = FrameKind::Collection;
    } else if (parse_type.data()) {
      decline();
    }
  }

  // Expat may split one run of text over several calls, so text is appended.
  void characters(std::string_view s) {
    if (depth_ == 0) return;
    Frame& f = frames_[depth_ - 1];
    if (f.kind == FrameKind::Property) {
      // After a nested node, only whitespace may follow inside the property.
      if (f.has_object && !all_space(s)) decline();
      f.text.append(s);
    } else if (f.kind == FrameKind::Empty || !all_space(s)) {
      decline();
    }
  }

  void end() {
    Frame& f = frames_[depth_ - 1];
    // Closing the root sends nothing.
    if (depth_ == 1) {
      --depth_;
      return;
    }
    Frame& parent = frames_[depth_ - 2];
    switch (f.kind) {
      // A Root frame is only ever at depth 1, which is handled above.
      case FrameKind::Root:
        break;
      case FrameKind::Node:  // a nested node's triple is sent when its property ends
        break;
      case FrameKind::Empty:
      case FrameKind::Resource:
        emit(parent.subject, f.predicate, f.subject);
        break;
      case FrameKind::Collection: {
        // An empty collection gives the property the object rdf:nil, with no cells.
        if (!f.last.none()) emit_iri(f.last, rdf("rest"), rdf("nil"));
        if (f.head.none()) {
          emit_iri(parent.subject, f.predicate, rdf("nil"));
        } else {
          emit(parent.subject, f.predicate, f.head);
        }
        break;
      }
      case FrameKind::Property: {
        if (f.has_object) {
          emit(parent.subject, f.predicate, f.subject);
          break;
        }
        // The text is kept as written, surrounding whitespace included, so <p/> gives an empty
        // literal. A datatype wins over any language tag.
        KelmonRdfTerm lit{};
        lit.kind = KELMON_RDF_LITERAL;
        lit.text = f.text.data();
        lit.text_size = f.text.size();
        if (f.has_datatype) {
          lit.datatype = f.datatype.data();
          lit.datatype_size = f.datatype.size();
        } else if (!langs_[f.lang].empty()) {
          lit.language = langs_[f.lang].data();
          lit.language_size = langs_[f.lang].size();
        }
        emit(term(parent.subject), f.predicate, lit);
        break;
      }
    }
    --depth_;
  }

  // The reader keeps views and references, so the text and the sink must outlive run.
  std::string_view text_;
  const KelmonRdfSink& sink_;
  CallbackGuard callbacks_;
  XML_Parser parser_ = nullptr;
  std::vector<Frame> frames_;
  size_t depth_ = 0;
  std::vector<std::string> bases_;
  std::vector<bool> hierarchical_;
  std::vector<std::string> langs_;
  // Collects every rdf:ID IRI in the document, so a repeat declines.
  std::unordered_set<std::string> ids_;
  uint64_t generated_ = 0;
  bool seen_root_ = false;
  bool declined_ = false;
  bool stopped_ = false;
};

}  // namespace

// Each call builds a new reader that is run once.
CommonParse parse_common_rdf_xml(std::string_view text, std::string_view base, const KelmonRdfSink& sink) {
  return CommonReader(text, base, sink).run();
}

}  // namespace kelmon::owl::rdf
