#ifndef QUOXEL_BASE_URL_H_
#define QUOXEL_BASE_URL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quoxel {

// An RFC 3986 URL reference, kept as its text. Immutable value type.
class Url {
 public:
  // Parses `text` as a URL reference resolved against nothing: relative text stays relative.
  // nullopt when the text is not a URL reference (the empty text, a space, a bad escape...).
  static std::optional<Url> parse(std::string_view text);

  // The file URL of a file-system path: "file://" followed by the path percent-encoded. A
  // relative path is taken relative to "/" (the core has no working directory). A trailing
  // slash of `path` is kept.
  static Url fileURLWithPath(std::string_view path);

  // The text the URL was parsed from or built as.
  const std::string& absoluteString() const { return text_; }
  // Lower-cased scheme without ":", or "" for a relative reference.
  std::string scheme() const;
  bool isFileURL() const { return scheme() == "file"; }
  // The decoded host ("" when there is none).
  std::string host() const;
  // The raw query without "?", or nullopt when the URL has no "?".
  std::optional<std::string> query() const;

  // The file-system path: the path component with percent-escapes decoded, and without a
  // trailing slash; the root stays "/". "" when the URL has no path.
  std::string path() const;
  // The last non-empty segment of path(), or "/" for the root, "" for no path.
  std::string lastPathComponent() const;
  // A new URL with one component appended to the path (percent-encoded; a "/" inside
  // `component` separates segments as in the platform this mirrors).
  Url appendingPathComponent(std::string_view component) const;
  // A new URL without the last path component (keeps a trailing slash: file:///a/b -> file:///a/).
  Url deletingLastPathComponent() const;

  friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const Url& a, const Url& b) { return a.text_ <=> b.text_; }

 private:
  explicit Url(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

struct UrlHash {
  std::size_t operator()(const Url& url) const {
    return std::hash<std::string>()(url.absoluteString());
  }
};

}  // namespace quoxel

#endif  // QUOXEL_BASE_URL_H_
