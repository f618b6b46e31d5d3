#pragma once
// A reader of the RDF/XML that ontology files commonly use, on expat: node and
// property elements, rdf:about / rdf:ID / rdf:nodeID / rdf:resource / rdf:datatype,
// xml:lang, xml:base, and parseType Resource and Collection. It sends the triples and
// namespace declarations the full RDF/XML parser would send, in the same order and
// with the same blank node labels, so the graph is the same whichever reads it; it
// saves loading that parser and its libraries, and a slower parse. Anything else
// (property attributes, reification, XML literals, rdf:li, relative references
// other than fragments, any XML or RDF/XML error) is declined: the caller then
// gives the whole document to the full parser.
#include <string_view>

#include "owl/rdf_xml_syntax.h"

namespace kelmon::owl::rdf {

enum class CommonParse {
  Read,      // the whole document went to the sink
  Stopped,   // the sink asked to stop
  Declined,  // the document needs the full parser; the sink may have received part of it
};

// `base` is an absolute IRI (the document's location or the default base).
CommonParse parse_common_rdf_xml(std::string_view text, std::string_view base, const KelmonRdfSink& sink);

}  // namespace kelmon::owl::rdf
