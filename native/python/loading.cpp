#include "python/loading.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>

#include "python/binding.h"
#include "python/errors.h"

namespace kelmon::py {

namespace {
std::optional<owl::LoadedOntology> or_raise(owl::LoadResult loaded) {
  if (!loaded) {
    raise_parse_error(loaded.error());
    return std::nullopt;
  }
  return std::move(*loaded);
}

// A path that names nothing (or a folder) is the caller's mistake, not a malformed
// document: it raises the OS error Python code expects (FileNotFoundError,
// IsADirectoryError, PermissionError) before any reader runs. A NUL inside the
// text would make the OS read a shorter path, another file: refused as Python's
// own open() refuses it.
bool path_is_readable_file_or_raise(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    PyErr_SetString(PyExc_ValueError, "embedded null byte");
    return false;
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    return false;
  }
  return true;
}
}  // namespace

std::optional<owl::LoadedOntology> bind_path_and_load(const char* function, PyObject* const* args, Py_ssize_t nargs,
                                                      PyObject* kwnames) {
  static constexpr std::array<ArgSpec, 1> kSpecs = {{{"path"}}};
  auto path = bind_strings(function, kSpecs, args, nargs, kwnames);
  if (!path) return std::nullopt;
  return load_or_raise((*path)[0]);
}

std::optional<owl::LoadedOntology> load_or_raise(const std::string& path) {
  if (!path_is_readable_file_or_raise(path)) return std::nullopt;
  return or_raise(owl::load_ontology(path));
}

std::optional<owl::LoadedOntology> load_with_prefixes_or_raise(const std::string& path) {
  if (!path_is_readable_file_or_raise(path)) return std::nullopt;
  return or_raise(owl::load_ontology_with_prefixes(path));
}

std::optional<owl::LoadedOntology> parse_bytes_or_raise(std::string_view data, std::string_view format) {
  return or_raise(owl::parse_ontology_bytes(data, format));
}

std::optional<owl::ClassExpression> parse_class_expression_arg(std::string_view text,
                                                               const owl::LoadedOntology& loaded,
                                                               const owl::BuildContext& context) {
  auto parsed = owl::parse_class_expression(text, loaded.prefixes, context);
  if (!parsed) {
    const std::string message = "class expression: " + parsed.error().to_string();
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return std::nullopt;
  }
  return std::move(*parsed);
}

}  // namespace kelmon::py
