/*
 * Turns an ontology document into a LoadedOntology: the format comes from a name or a file
 * extension, the text goes to the matching reader, and reader errors become strings prefixed with
 * the format name. Every entry point funnels into parse_ontology_text.
 */
#include "owl/load.h"

#include "owl/document_source.h"
#include "owl/format_guess.h"
#include "owl/functional_reader.h"
#include "owl/manchester_reader.h"
#include "owl/owl_xml_reader.h"
#include "owl/rdf_xml_reader.h"

namespace kelmon::owl {

namespace {

std::expected<LoadedOntology, ParseError> run_reader(DocumentFormat format, std::string_view text,
                                                     std::string_view base) {
  switch (format) {
    case DocumentFormat::Functional:
      return read_functional(text);
    case DocumentFormat::OwlXml:
      return read_owl_xml(text);
    case DocumentFormat::RdfXml:
      return read_rdf_xml(text, base);
    case DocumentFormat::Manchester:
      return read_manchester(text);
  }
  // Reached only for a format value outside the four enumerators, since every listed case returns.
  return std::unexpected(ParseError{1, 1, "no reader for this format is available yet"});
}

LoadResult without_prefixes(LoadResult loaded) {
  if (loaded) loaded->prefixes.clear();
  return loaded;
}

}  // namespace

LoadResult parse_ontology_text(std::string_view text, std::string_view format, std::string_view base) {
  auto chosen = format_by_name(format);
  if (!chosen) return std::unexpected(unknown_format_message(format));
  auto parsed = run_reader(*chosen, text, base);
  if (!parsed)
    return std::unexpected("parse " + std::string(format) + ": " + parsed.error().to_string() +
                           other_format_note(text, *chosen));
  return std::move(*parsed);
}

LoadResult load_ontology_with_prefixes(const std::string& path) {
  auto text = read_document_file(path);
  if (!text) return std::unexpected(text.error());
  auto format = format_from_extension(path);
  if (!format) return std::unexpected(format.error());
  // The reader parses a view into this local string, which lives until the call returns.
  std::string document = std::move(*text);
  return parse_ontology_text(document, *format, document_file_iri(path));
}

LoadResult load_ontology(const std::string& path) { return without_prefixes(load_ontology_with_prefixes(path)); }

LoadResult parse_ontology_bytes(std::string_view data, std::string_view format) {
  // The UTF-8 check runs first, so invalid bytes fail with this message even when the format name
  // is also unknown. No base is passed, so it is empty.
  if (auto error = utf8_error(data)) return std::unexpected("ontology bytes are not valid UTF-8: " + *error);
  return without_prefixes(parse_ontology_text(data, format));
}

}  // namespace kelmon::owl
