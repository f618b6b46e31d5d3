/*
 * Prepares what the Manchester class-expression grammar needs to know about a document's names,
 * and runs that grammar on one text. build_context scans the axioms for object and data properties
 * that are declared or used, and for datatypes that are declared or defined. For queries,
 * set_signature records each name's kind bits and an index from local names to full names.
 * parse_class_expression turns the grammar's thrown failure into a ParseError located at the
 * failure's offset.
 */
#include "owl/class_expression_parser.h"

#include "common/overload.h"
#include "owl/internal/manchester_grammar.h"

namespace kelmon::owl {

// ---- the document's properties and datatypes ------------------------------------------

namespace {
std::string_view local_name(std::string_view iri) {
  const std::size_t cut = iri.find_last_of("#/");
  return cut == std::string_view::npos ? iri : iri.substr(cut + 1);
}
}  // namespace

void set_signature(BuildContext& context, const std::vector<SignatureName>& names) {
  context.check_signature = true;
  auto add = [&](std::string_view name, std::uint8_t kinds) {
    auto [it, fresh] = context.signature.try_emplace(std::string(name), kinds);
    // A name given more than once, or both as a name and as a datatype, gets the union of its kind
    // bits. Only its first sighting adds it to by_local_name, so each full name appears once in
    // its list.
    if (!fresh) {
      it.value() |= kinds;
      return;
    }
    const std::string_view local = local_name(name);
    // An IRI that ends in '#' or '/' has an empty local name and can only be reached by its full
    // name.
    if (!local.empty()) context.by_local_name[std::string(local)].emplace_back(name);
  };
  for (const auto& [iri, kinds] : names) add(iri, kinds);
  // Datatypes are added after the names, so a datatype that is also listed as a name keeps its
  // other kinds and gains kDatatypeName.
  for (const auto& iri : context.datatypes) add(iri, kDatatypeName);
}

BuildContext build_context(const AxiomSet& axioms) {
  BuildContext c;
  auto obj = [&](const ObjectPropertyExpression& p) {
    // An inverse is recorded by the named property inside it, so "inverse p" still marks p as an
    // object property.
    c.object_properties.insert(std::string(named_property(p).iri.str()));
  };
  auto data = [&](const DataProperty& p) { c.data_properties.insert(std::string(p.iri.str())); };
  for (const auto& a : axioms) {
    std::visit(Overload{
                   [&](const DeclareObjectProperty& x) { obj(ObjectProperty{x.entity.iri}); },
                   [&](const DeclareDataProperty& x) { data(x.entity); },
                   [&](const DeclareDatatype& x) { c.datatypes.insert(std::string(x.entity.iri.str())); },
                   [&](const DatatypeDefinition& x) { c.datatypes.insert(std::string(x.datatype.iri.str())); },
                   [&](const SubObjectPropertyOf& x) {
                     if (auto* p = std::get_if<ObjectPropertyExpression>(&x.sub)) obj(*p);
                     else for (const auto& p : std::get<ObjectPropertyChain>(x.sub).properties) obj(p);
                     obj(x.sup);
                   },
                   [&](const EquivalentObjectProperties& x) { for (const auto& p : x.members) obj(p); },
                   [&](const DisjointObjectProperties& x) { for (const auto& p : x.members) obj(p); },
                   [&](const InverseObjectProperties& x) { obj(x.first); obj(x.second); },
                   [&](const ObjectPropertyDomain& x) { obj(x.property); },
                   [&](const ObjectPropertyRange& x) { obj(x.property); },
                   [&](const FunctionalObjectProperty& x) { obj(x.property); },
                   [&](const InverseFunctionalObjectProperty& x) { obj(x.property); },
                   [&](const ReflexiveObjectProperty& x) { obj(x.property); },
                   [&](const IrreflexiveObjectProperty& x) { obj(x.property); },
                   [&](const SymmetricObjectProperty& x) { obj(x.property); },
                   [&](const AsymmetricObjectProperty& x) { obj(x.property); },
                   [&](const TransitiveObjectProperty& x) { obj(x.property); },
                   [&](const ObjectPropertyAssertion& x) { obj(x.property); },
                   [&](const NegativeObjectPropertyAssertion& x) { obj(x.property); },
                   [&](const SubDataPropertyOf& x) { data(x.sub); data(x.sup); },
                   [&](const EquivalentDataProperties& x) { for (const auto& p : x.members) data(p); },
                   [&](const DisjointDataProperties& x) { for (const auto& p : x.members) data(p); },
                   [&](const DataPropertyDomain& x) { data(x.property); },
                   [&](const DataPropertyRange& x) { data(x.property); },
                   [&](const FunctionalDataProperty& x) { data(x.property); },
                   [&](const DataPropertyAssertion& x) { data(x.property); },
                   [&](const NegativeDataPropertyAssertion& x) { data(x.property); },
                   [](const auto&) {},
               },
               a.axiom);
  }
  return c;
}


std::expected<ClassExpression, ParseError> parse_class_expression(std::string_view text,
                                                                  const PrefixMapping& prefixes,
                                                                  const BuildContext& context) {
  try {
    manchester::Grammar parser(text, prefixes, context);
    // The grammar throws on its first error; the Failure offset is a byte position in text, which
    // parse_error_at receives together with the text.
    return parser.document();
  } catch (const manchester::Failure& f) {
    return std::unexpected(parse_error_at(text, f.offset, f.message));
  }
}

}  // namespace kelmon::owl
