#pragma once
// Parser of one class expression in Manchester syntax (a ClassExpressionDocument),
// resolving names against a document's prefixes.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <vector>

#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include "owl/axiom_set.h"
#include "owl/loaded_ontology.h"
#include "owl/parse_error.h"

namespace kelmon::owl {

// What the parser needs to know of the document: a name followed by "some", "only",
// "value" or a cardinality is an object property unless the document uses it as a data
// property (and not as an object property), or the filler can only be data (a literal,
// a datatype, a facet restriction, a literal enumeration).
struct BuildContext {
  tsl::robin_set<std::string> object_properties;
  tsl::robin_set<std::string> data_properties;
  tsl::robin_set<std::string> datatypes;  // declared or defined by the document
  // Set for a query against a document: every name must be one the document declares
  // or uses (or a built-in of the OWL, RDF, RDFS and XSD vocabularies), and a simple
  // name that the default prefix does not make one of them resolves by its local name
  // (after the last '#' or '/') when exactly one name of the document has it.
  // A name counts only in a place of its kind: a class in a class's place, and so
  // on (a punned name has several kinds).
  bool check_signature = false;
  tsl::robin_map<std::string, std::uint8_t> signature;  // name -> its NameKinds bits
  tsl::robin_map<std::string, std::vector<std::string>> by_local_name;
};

// The kinds of a document's name, as bits.
enum NameKinds : std::uint8_t { kClassName = 1, kPropertyName = 2, kIndividualName = 4, kDatatypeName = 8 };

struct SignatureName {
  std::string_view iri;
  std::uint8_t kinds;
};

// Fills the signature fields of `context` from the document's names; the
// document's datatypes are added as datatypes.
void set_signature(BuildContext& context, const std::vector<SignatureName>& names);

// Collects the declarations and the property and datatype axioms of the document.
BuildContext build_context(const AxiomSet& axioms);

// Parses `text`, which must hold exactly one class expression. Names are full IRIs in
// angle brackets, prefixed names ("pizza:Margherita") or simple names, which use the
// default prefix "". Precedence, loosest first: or, and, not, restrictions. The words
// that open a document's frames and sections ("Class:", "SubClassOf:", ...) are no names,
// and true / false are xsd:boolean literals.
// Errors give the line and column; an empty text gives "empty class expression".
std::expected<ClassExpression, ParseError> parse_class_expression(std::string_view text,
                                                                  const PrefixMapping& prefixes,
                                                                  const BuildContext& context);

}  // namespace kelmon::owl
