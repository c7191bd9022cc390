#include "base/url_components.h"

#include "base/percent_encoding.h"

namespace quoxel {
namespace {

bool isValidScheme(std::string_view scheme) {
  auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (scheme.empty() || !isAlpha(scheme.front())) return false;
  for (char c : scheme) {
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A registered host name keeps unreserved characters and sub-delimiters.
bool isHostByte(unsigned char c) {
  return isUnreservedUrlByte(c) || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' ||
         c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=';
}

}  // namespace

std::string percentEncodeQueryComponent(std::string_view text) {
  // "/" stays readable so that paths in a request read as paths.
  return percentEncode(text, [](unsigned char c) { return isUnreservedUrlByte(c) || c == '/'; });
}

std::optional<Url> UrlComponents::url() const {
  if (!isValidScheme(scheme)) return std::nullopt;
  std::string text = scheme + "://" + percentEncode(host, isHostByte);
  if (queryItems) {
    text.push_back('?');
    for (std::size_t i = 0; i < queryItems->size(); ++i) {
      if (i > 0) text.push_back('&');
      text.append(percentEncodeQueryComponent((*queryItems)[i].name));
      text.push_back('=');
      text.append(percentEncodeQueryComponent((*queryItems)[i].value));
    }
  }
  return Url::parse(text);
}

std::vector<QueryItem> decodeQuery(std::string_view query) {
  std::vector<QueryItem> items;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    // Empty pieces ("a&&b", a trailing "&") carry no item; the builder never writes them.
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      items.push_back({percentDecode(piece), ""});
    } else {
      items.push_back(
          {percentDecode(piece.substr(0, equals)), percentDecode(piece.substr(equals + 1))});
    }
  }
  return items;
}

}  // namespace quoxel
