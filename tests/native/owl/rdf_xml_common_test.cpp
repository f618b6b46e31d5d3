/*
 * Checks that the common RDF/XML reader either declines a document or sends exactly the triples
 * and namespace declarations that the full syntax parser sends for it. Both parsers write into a
 * Recorded through the same sink from recording_sink, and shown turns each triple into text, so
 * the two outputs compare with one vector equality that also checks order. Table cases are wrapped
 * in one shared header and each is read against two bases. A last test runs every .rdf and .owl
 * file under three directories and requires most of them to take the common reader.
 */
#include <gtest/gtest.h>

#include "test_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include "owl/internal/rdf_xml_common.h"
#include "owl/rdf_xml_reader.h"
#include "owl/rdf_xml_syntax.h"

namespace kelmon::owl::rdf {
namespace {

// What a parser sends, one line per triple or namespace declaration, in order.
struct Recorded {
  // Each entry is either a triple, written as three shown terms joined by single spaces, or
  // "prefix NAME IRI" for a namespace declaration, kept in the order the sink received them.
  std::vector<std::string> lines;
  // Cleared by the sink's error callback, or by full_parse when the full parser returns nonzero;
  // nothing sets it back to true.
  bool ok = true;
};

// Writes the kind number, a colon and the text, then appends "@" and the language, and "^^" and
// the datatype, when either is present. For example, kind k with text "x" and language "fr" gives
// "k:x@fr", so two terms that differ in any of these parts show differently.
std::string shown(const KelmonRdfTerm* t) {
  std::string s = std::to_string(t->kind) + ":" + std::string(t->text ? t->text : "", t->text_size);
  if (t->language) s += "@" + std::string(t->language, t->language_size);
  if (t->datatype) s += "^^" + std::string(t->datatype, t->datatype_size);
  return s;
}

// The sink keeps a pointer to r, so r must outlive every parse that uses it. The triple callback
// returns 1 for every triple. The error callback ignores the position and message it gets and only
// clears ok.
KelmonRdfSink recording_sink(Recorded& r) {
  return KelmonRdfSink{
      &r,
      [](void* u, const KelmonRdfTerm* s, const KelmonRdfTerm* p, const KelmonRdfTerm* o) {
        static_cast<Recorded*>(u)->lines.push_back(shown(s) + " " + shown(p) + " " + shown(o));
        return 1;
      },
      [](void* u, long, long, const char*) { static_cast<Recorded*>(u)->ok = false; },
      [](void* u, const char* name, size_t name_size, const char* iri, size_t iri_size) {
        static_cast<Recorded*>(u)->lines.push_back("prefix " + std::string(name, name_size) + " " +
                                                   std::string(iri, iri_size));
      }};
}

// A missing parser fails the test and leaves the result empty with ok still true; a nonzero return
// from the parser marks the result failed.
Recorded full_parse(const std::string& text, const std::string& base) {
  Recorded r;
  KelmonRdfSink sink = recording_sink(r);
  auto parse = rdf_xml_syntax_parser();
  EXPECT_TRUE(parse.has_value());
  if (parse && (*parse)(text.data(), text.size(), base.c_str(), &sink) != 0) r.ok = false;
  return r;
}

// Whether the common reader read the document; when it did, it must have sent
// exactly what the full parser sends.
bool read_alike(const std::string& text, const std::string& base, const std::string& what) {
  // Uses its own Recorded, so the common reader's output is never mixed with the full parser's.
  Recorded common;
  KelmonRdfSink sink = recording_sink(common);
  CommonParse read = parse_common_rdf_xml(text, base, sink);
  // Stopped counts as a test failure for every document given here; any result other than Read
  // only makes the function return false.
  EXPECT_NE(read, CommonParse::Stopped) << what;
  if (read != CommonParse::Read) return false;
  // The full parser runs only on documents the common reader accepted, and its lines, prefix lines
  // included, must equal the common reader's one for one.
  Recorded full = full_parse(text, base);
  EXPECT_TRUE(full.ok) << what << ": the full parser fails on a document the common reader read";
  EXPECT_EQ(common.lines, full.lines) << what;
  return true;
}

// Declares the entities ex and rdf, binds the default namespace and ex to the same IRI, and puts
// xml:lang="fr" on the root, so literals inside the body that carry no language of their own
// inherit "fr".
constexpr std::string_view kHead =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE rdf:RDF [ <!ENTITY ex \"http://ex.org/#\">\n"
    "  <!ENTITY rdf \"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"> ]>\n"
    "<rdf:RDF xmlns=\"http://ex.org/#\" xmlns:ex=\"http://ex.org/#\"\n"
    "  xmlns:owl=\"http://www.w3.org/2002/07/owl#\"\n"
    "  xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
    "  xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\" xml:lang=\"fr\">\n";

// The body lands between the root's start tag and its closing tag; kHead's DOCTYPE and namespaces
// apply to every case.
std::string wrap(std::string_view body) { return std::string(kHead) + std::string(body) + "\n</rdf:RDF>\n"; }

// Relative references resolve only against a base with an authority and a path.
const std::string kBases[] = {std::string(kDefaultDocumentBase), "file:///data/doc.rdf#frag"};

// One table row: a body for wrap and whether the common reader must accept it.
struct Case {
  const char* name;
  const char* body;
  bool read;              // false: the common reader must leave it to the full parser
  bool relative = false;  // read with the file base only
};

// Seven rows must be read (one of them, relative references, only with the file base); every other
// row names a construct, reference form or fault the common reader must hand back to the full
// parser.
const Case kCases[] = {
    {"typed nodes and nested restrictions",
     "<owl:Class rdf:about=\"#A\"><rdfs:subClassOf><owl:Restriction><owl:onProperty rdf:resource=\"#p\"/>"
     "<owl:someValuesFrom rdf:resource=\"&ex;B\"/></owl:Restriction></rdfs:subClassOf></owl:Class>",
     true},
    {"collections, blank and named members, empty collection",
     "<owl:Class><owl:unionOf rdf:parseType=\"Collection\"><owl:Class/><owl:Class rdf:about=\"#C\"/>"
     "<rdf:Description rdf:nodeID=\"n1\"><rdfs:label>x</rdfs:label></rdf:Description></owl:unionOf>"
     "<owl:intersectionOf rdf:parseType=\"Collection\"/></owl:Class>",
     true},
    {"literals: inherited, reset and dropped language, datatype, whitespace, entities, CDATA",
     "<rdf:Description rdf:ID=\"i\"><rdfs:label>  </rdfs:label><rdfs:label></rdfs:label>"
     "<rdfs:label xml:lang=\"\">a&amp;b<![CDATA[<c>]]>&#233;</rdfs:label>"
     "<rdfs:label xml:lang=\"en\" rdf:datatype=\"http://x/dt\">d</rdfs:label><rdfs:label/>"
     "<rdfs:label xml:lang=\"EN-gb\">cased tag</rdfs:label></rdf:Description>",
     true},
    {"parseType Resource, nodeID objects, rdf:type and rdf:first as properties",
     "<rdf:Description rdf:about=\"http://a.org\"><q rdf:parseType=\"Resource\"><r rdf:nodeID=\"z\"/></q>"
     "<rdf:type rdf:resource=\"urn:x:T\"/><rdf:first rdf:resource=\"#\"/><q rdf:parseType=\"Resource\"/>"
     "<q><rdf:List><rdf:first rdf:resource=\"#a\"/><rdf:rest rdf:resource=\"&rdf;nil\"/></rdf:List></q>"
     "</rdf:Description>",
     true},
    {"xml:base and fragments",
     "<rdf:Description rdf:about=\"#y\" xml:base=\"http://other.org/base/#f\"><q rdf:resource=\"#f\"/>"
     "<q><rdf:Description rdf:ID=\"d\"/></q></rdf:Description>",
     true},
    {"absolute references with dot segments", "<rdf:Description rdf:about=\"http://a.org/x/../y\"/>", false},
    {"relative references",
     "<rdf:Description rdf:about=\"rel/a\"><q rdf:resource=\"/abs\"/><q rdf:resource=\"b?x#y\"/>"
     "<q rdf:resource=\"//h/p\"/></rdf:Description>",
     true, true},
    {"relative references with dot segments", "<rdf:Description rdf:about=\"../a\"/>", false},
    {"relative reference against a base without a path",
     "<rdf:Description rdf:about=\"a\" xml:base=\"http://ex.org\"/>", false},
    {"empty references",
     "<owl:Ontology rdf:about=\"\"/><rdf:Description rdf:about=\"http://a\"><q rdf:resource=\"\"/>"
     "<q><rdf:Description rdf:about=\"\" xml:base=\"http://ex.org/o#f\"/></q></rdf:Description>",
     true},
    {"odd language tag", "<rdf:Description rdf:about=\"#x\"><q xml:lang=\"en us_1\">x</q></rdf:Description>", false},
    {"property attributes", "<rdf:Description rdf:about=\"#x\" rdfs:label=\"pa\"/>", false},
    {"rdf:type attribute", "<rdf:Description rdf:about=\"#x\" rdf:type=\"http://t\"/>", false},
    {"unqualified attribute", "<rdf:Description about=\"#x\"/>", false},
    {"XML literal", "<rdf:Description rdf:about=\"#x\"><q rdf:parseType=\"Literal\"><b>x</b></q></rdf:Description>",
     false},
    {"reified property", "<rdf:Description rdf:about=\"#x\"><q rdf:ID=\"r\">x</q></rdf:Description>", false},
    {"rdf:Seq", "<rdf:Seq rdf:about=\"#x\"/>", false},
    {"rdf:li", "<rdf:Bag rdf:about=\"#x\"><rdf:li>x</rdf:li></rdf:Bag>", false},
    {"duplicate rdf:ID", "<rdf:Description rdf:ID=\"a\"/><rdf:Description rdf:ID=\"a\"/>", false},
    {"two subjects", "<rdf:Description rdf:about=\"#x\" rdf:nodeID=\"n\"/>", false},
    {"bad nodeID", "<rdf:Description rdf:nodeID=\"1n\"/>", false},
    {"text beside a node", "<rdf:Description rdf:about=\"#x\"><q>t<rdf:Description/></q></rdf:Description>", false},
    {"two nodes in one property",
     "<rdf:Description rdf:about=\"#x\"><q><rdf:Description/><rdf:Description/></q></rdf:Description>", false},
    {"text in a node", "<rdf:Description rdf:about=\"#x\">t</rdf:Description>", false},
    {"resource with content", "<rdf:Description rdf:about=\"#x\"><q rdf:resource=\"#y\">t</q></rdf:Description>",
     false},
    {"malformed XML", "<rdf:Description rdf:about=\"#x\"><q></rdf:Description>", false},
    {"undefined entity", "<rdf:Description rdf:about=\"&nope;x\"/>", false},
};

// Each case runs under both bases. With the default base the expected result is read && !relative;
// with the file base it is read. For example, "relative references" (read true, relative true)
// must be declined with kBases[0] and read with kBases[1].
TEST(RdfXmlCommon, ReadsWhatItSupportsExactlyAsTheFullParserAndDeclinesTheRest) {
  for (const Case& c : kCases) {
    EXPECT_EQ(read_alike(wrap(c.body), kBases[0], c.name), c.read && !c.relative)
        << c.name << " with base " << kBases[0];
    EXPECT_EQ(read_alike(wrap(c.body), kBases[1], c.name), c.read)
        << c.name << " with base " << kBases[1];
  }
}

// The common reader must decode the bytes by the declared encoding to match the full parser. The
// substr removes kHead's plain XML declaration, which has no encoding, so the new declaration that
// names one takes its place.
TEST(RdfXmlCommon, ReadsTheDeclaredEncoding) {
  // "\xC3\xA9" is "é" in UTF-8 but two letters in Latin-1.
  const std::string doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                          wrap("<rdf:Description rdf:about=\"#x\"><q>\xC3\xA9</q></rdf:Description>")
                              .substr(std::string_view("<?xml version=\"1.0\"?>\n").size());
  // read_alike compares the output lines too, so this passes only if both readers turn the two
  // bytes into the same characters.
  EXPECT_TRUE(read_alike(doc, kBases[0], "Latin-1"));
}

// The root is an owl:Class node element rather than rdf:RDF; the common reader must return
// something other than Read, and must not return Stopped.
TEST(RdfXmlCommon, DeclinesADocumentWithoutRdfRoot) {
  const std::string doc =
      "<owl:Class xmlns:owl=\"http://www.w3.org/2002/07/owl#\" "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" rdf:about=\"http://x/A\"/>";
  EXPECT_FALSE(read_alike(doc, std::string(kDefaultDocumentBase), "node element root"));
}

// Every RDF/XML document at hand: the corpus, the conformance cases and the test
// fixtures. Most must take the common reader, each exactly as the full parser.
TEST(RdfXmlCommon, ReadsTheDocumentsAtHandAsTheFullParser) {
  // The corpus directory, the owl2-conformance directory that sits beside it, and the test data
  // directory.
  const std::filesystem::path roots[] = {corpus(""),
                                         std::filesystem::path(KELMON_CORPUS_DIR).parent_path() / "owl2-conformance",
                                         std::filesystem::path(KELMON_TEST_DATA_DIR)};
  // files counts every candidate document, read counts those the common reader accepted with the
  // file base, and corpus_read counts the accepted ones under the corpus directory only.
  int files = 0, read = 0, corpus_read = 0;
  for (const auto& root : roots) {
    // Recursive, so documents in nested case folders count too; only the .rdf and .owl extensions
    // are taken.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      auto ext = entry.path().extension();
      if (ext != ".rdf" && ext != ".owl") continue;
      ++files;
      const std::string text = slurp(entry.path());
      // Checks agreement under the default base as well; the result is not counted, since relative
      // references there make declining expected.
      read_alike(text, kBases[0], entry.path().string());
      // A file: base built from the real path has an authority and a path, so relative references
      // can resolve and the document can be read.
      if (read_alike(text, "file://" + entry.path().string(), entry.path().string())) {
        ++read;
        if (root == roots[0]) ++corpus_read;
      }
    }
  }
  // Minimums that keep the test from passing on an empty or moved directory.
  EXPECT_GE(files, 250);
  EXPECT_GE(corpus_read, 11);
  // Integer form of read/files >= 0.8, with no division; for example, 250 files need at least 200
  // read.
  EXPECT_GE(read * 10, files * 8) << read << " of " << files;
}

}  // namespace
}  // namespace kelmon::owl::rdf
