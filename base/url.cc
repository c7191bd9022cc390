#include "base/url.h"

#include <uriparser/Uri.h>

#include "base/percent_encoding.h"

namespace quoxel {
namespace {

// The components of a URL text that is already known to be valid (RFC 3986, Appendix B).
struct Split {
  std::string_view scheme;
  bool hasAuthority = false;
  std::string_view authority;
  std::size_t pathBegin = 0;
  std::size_t pathEnd = 0;
  std::optional<std::string_view> query;
};

// The first of `text`'s bytes from `pos` on that is one of `delimiters`, or npos (a plain loop:
// find_first_of searches the set once per byte).
template <std::size_t N>
std::size_t findDelimiter(std::string_view text, const char (&delimiters)[N], std::size_t pos = 0) {
  for (; pos < text.size(); ++pos) {
    for (std::size_t at = 0; at + 1 < N; ++at) {
      if (text[pos] == delimiters[at]) return pos;
    }
  }
  return std::string_view::npos;
}

Split split(std::string_view text) {
  Split parts;
  std::size_t pos = 0;
  std::size_t delimiter = findDelimiter(text, ":/?#");
  if (delimiter != std::string_view::npos && text[delimiter] == ':') {
    parts.scheme = text.substr(0, delimiter);
    pos = delimiter + 1;
  }
  if (text.substr(pos).starts_with("//")) {
    std::size_t end = std::min(findDelimiter(text, "/?#", pos + 2), text.size());
    parts.hasAuthority = true;
    parts.authority = text.substr(pos + 2, end - pos - 2);
    pos = end;
  }
  parts.pathBegin = pos;
  parts.pathEnd = std::min(findDelimiter(text, "?#", pos), text.size());
  if (parts.pathEnd < text.size() && text[parts.pathEnd] == '?') {
    std::size_t end = std::min(text.find('#', parts.pathEnd), text.size());
    parts.query = text.substr(parts.pathEnd + 1, end - parts.pathEnd - 1);
  }
  return parts;
}

// Bytes left readable in a path: unreserved, "/", and the sub-delimiters, ":" and "@" that
// carry no meaning inside a path.
bool isPathByte(unsigned char c) {
  return isUnreservedUrlByte(c) || c == '/' || c == '!' || c == '$' || c == '&' || c == '\'' ||
         c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == '=' || c == ':' ||
         c == '@';
}

std::string encodePath(std::string_view path) { return percentEncode(path, isPathByte); }

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  // uriparser accepts the empty text as an empty relative reference; a URL needs something.
  if (text.empty()) return std::nullopt;
  UriUriA uri;
  const char* errorPos = nullptr;
  int result = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos);
  if (result != URI_SUCCESS) return std::nullopt;
  uriFreeUriMembersA(&uri);
  return Url(std::string(text));
}

Url Url::fileURLWithPath(std::string_view path) {
  std::string text = "file://";
  if (!path.starts_with('/')) text.push_back('/');
  text.append(encodePath(path));
  return Url(std::move(text));
}

std::string Url::scheme() const {
  std::string scheme(split(text_).scheme);
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme;
}

std::string Url::host() const {
  std::string_view host = split(text_).authority;
  // A user part cannot hold "@" and a host name cannot hold ":", so both split unambiguously.
  if (std::size_t at = host.find('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with('[')) {
    host = host.substr(1, host.find(']') - 1);
  } else if (std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    host = host.substr(0, colon);
  }
  return percentDecode(host);
}

std::optional<std::string> Url::query() const {
  std::optional<std::string_view> query = split(text_).query;
  if (!query) return std::nullopt;
  return std::string(*query);
}

std::string Url::path() const {
  Split parts = split(text_);
  std::string_view raw =
      std::string_view(text_).substr(parts.pathBegin, parts.pathEnd - parts.pathBegin);
  if (raw.size() > 1 && raw.ends_with('/')) raw.remove_suffix(1);
  return percentDecode(raw);
}

std::string Url::lastPathComponent() const {
  std::string path = this->path();
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path.empty() ? "" : "/";
  std::size_t slash = path.rfind('/', end);
  std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(begin, end + 1 - begin);
}

Url Url::appendingPathComponent(std::string_view component) const {
  // The joint gets exactly one "/": leading slashes of the component add nothing to a path.
  component.remove_prefix(std::min(component.find_first_not_of('/'), component.size()));
  Split parts = split(text_);
  bool emptyPath = parts.pathBegin == parts.pathEnd;
  bool relativeStart = emptyPath && !parts.hasAuthority;
  // The first segment of a reference without scheme cannot hold ":" (it would read as one).
  bool encodeColon = relativeStart && parts.scheme.empty();
  std::string encoded = percentEncode(component, [encodeColon](unsigned char c) {
    return isPathByte(c) && !(encodeColon && c == ':');
  });
  bool needsSlash = !relativeStart && (emptyPath || text_[parts.pathEnd - 1] != '/');
  std::string text = text_.substr(0, parts.pathEnd);
  if (needsSlash) text.push_back('/');
  text.append(encoded);
  text.append(text_, parts.pathEnd);
  return Url(std::move(text));
}

Url Url::deletingLastPathComponent() const {
  Split parts = split(text_);
  std::string_view raw =
      std::string_view(text_).substr(parts.pathBegin, parts.pathEnd - parts.pathBegin);
  std::size_t end = raw.find_last_not_of('/');
  // The root and the empty path have no last component to delete.
  if (end == std::string_view::npos) return *this;
  std::size_t slash = raw.rfind('/', end);
  std::size_t keep = slash == std::string_view::npos ? 0 : slash + 1;
  std::string text = text_.substr(0, parts.pathBegin + keep);
  text.append(text_, parts.pathEnd);
  // A lone relative segment leaves nothing: "./" is the same place and stays a URL.
  if (text.empty() || text.starts_with('?') || text.starts_with('#')) text.insert(0, "./");
  return Url(std::move(text));
}

}  // namespace quoxel
