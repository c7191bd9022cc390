#ifndef QUOXEL_BASE_URL_COMPONENTS_H_
#define QUOXEL_BASE_URL_COMPONENTS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/url.h"

namespace quoxel {

struct QueryItem {
  std::string name;
  std::string value;
  friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

// Builds a URL from a scheme, a host and query items, each name and value percent-encoded as a
// query component so that decodeQuery() of the result gives back exactly the same texts
// (spaces, non-ASCII letters, "%", "&", "=", "+", "#", "?" included).
struct UrlComponents {
  std::string scheme;
  std::string host;
  // nullopt: no "?" at all. An empty vector: a "?" with nothing after it.
  std::optional<std::vector<QueryItem>> queryItems;

  // nullopt when no URL can be formed (an empty or invalid scheme).
  std::optional<Url> url() const;
};

// Splits a raw query at "&" and "=" and percent-decodes each name and value ("+" stays "+").
std::vector<QueryItem> decodeQuery(std::string_view query);

// Percent-encodes `text` for use as a query name or value.
std::string percentEncodeQueryComponent(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_BASE_URL_COMPONENTS_H_
