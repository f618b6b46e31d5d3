#pragma once
// Reading the reader tests' fixtures (tests/data) and the shared corpus documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "owl/document_source.h"

namespace kelmon::owl {

// The whole file, read as the loader reads it; a missing or unreadable file fails the test.
inline std::string slurp(const std::filesystem::path& p) {
  auto text = read_document_file(p.string());
  EXPECT_TRUE(text.has_value()) << text.error();
  return text ? std::move(*text) : std::string();
}

// A fixture by its path below tests/data, e.g. "owl/all_constructs.ofn".
inline std::string fixture(const std::string& relative) {
  return slurp(std::filesystem::path(KELMON_TEST_DATA_DIR) / relative);
}

// A corpus ontology by file name, e.g. "pizza.owx".
inline std::filesystem::path corpus(const std::string& name) {
  return std::filesystem::path(KELMON_CORPUS_DIR) / "ontologies" / name;
}

// A file holding `secret` and a DTD declaring the entity "s" with that text, in a
// directory of their own below the temporary one (removed with this object): for
// documents that refer to them and must never be read with their text.
struct SecretFiles {
  std::filesystem::path dir;
  std::string secret, text_uri, dtd_uri;
  SecretFiles(const std::string& name, std::string text)
      : dir(std::filesystem::temp_directory_path() / name), secret(std::move(text)) {
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "secret.txt") << secret; }
    { std::ofstream(dir / "secret.dtd") << "<!ENTITY s \"" << secret << "\">"; }
    text_uri = "file://" + (dir / "secret.txt").string();
    dtd_uri = "file://" + (dir / "secret.dtd").string();
  }
  ~SecretFiles() { std::filesystem::remove_all(dir); }
};

}  // namespace kelmon::owl
