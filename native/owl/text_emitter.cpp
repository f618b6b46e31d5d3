/*
 * Writes an IRI as <iri> and an anonymous individual as _:id, and turns the emitter's plain work
 * items into text on out_.
 */
#include "owl/internal/text_emitter.h"

#include "owl/functional_writer.h"

namespace kelmon::owl::internal {

void append_iri(const Iri& iri, std::string& out) {
  out.push_back('<');
  out.append(iri.str());
  out.push_back('>');
}

void append_individual(const Individual& i, std::string& out) {
  if (auto* n = std::get_if<NamedIndividual>(&i)) {
    append_iri(n->iri, out);
  } else {
    out.append("_:");
    out.append(std::get<AnonymousIndividual>(i).node_id.str());
  }
}

// Each Piece fixes what w.p points to, and the cast must match it; any Piece not listed here
// writes nothing.
void Emitter::write_plain(const Work& w) {
  switch (w.piece) {
    case Piece::Text: out_.append(w.text); break;
    case Piece::Number: out_.append(std::to_string(w.number)); break;
    case Piece::IriRef: append_iri(*static_cast<const Iri*>(w.p), out_); break;
    case Piece::Individual: append_individual(*static_cast<const Individual*>(w.p), out_); break;
    case Piece::Literal: append_literal(*static_cast<const Literal*>(w.p), out_); break;
    case Piece::ObjectProperty: {
      const auto& p = *static_cast<const ObjectPropertyExpression*>(w.p);
      // An inverse property is written as inverse_open_, the named property's IRI, then ')'.
      if (is_inverse(p)) out_.append(inverse_open_);
      append_iri(named_property(p).iri, out_);
      if (is_inverse(p)) out_.push_back(')');
      break;
    }
    default: break;
  }
}

}  // namespace kelmon::owl::internal
