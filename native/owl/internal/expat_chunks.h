// Feeds a whole document to an expat parser in pieces whose lengths fit
// XML_Parse's int length, the last piece marked final.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <expat.h>

namespace kelmon::owl::internal {

inline bool parse_in_chunks(XML_Parser parser, std::string_view text) {
  constexpr std::size_t kChunk = std::size_t{1} << 26;
  bool ok = true;
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min(kChunk, text.size() - pos);
    const bool last = pos + n == text.size();
    ok = XML_Parse(parser, text.data() + pos, static_cast<int>(n), last) == XML_STATUS_OK;
    pos += n;
  } while (ok && pos < text.size());
  return ok;
}

}  // namespace kelmon::owl::internal
