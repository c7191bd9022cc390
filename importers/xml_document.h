#ifndef QUOXEL_IMPORTERS_XML_DOCUMENT_H_
#define QUOXEL_IMPORTERS_XML_DOCUMENT_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace quoxel {

// One element of a small XML document: enough of XML 1.0 for the settings files of other
// programs. Element text is the concatenation of its character data and CDATA sections.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<XmlElement> children;
  std::string text;

  // The direct children named `name`, in document order.
  std::vector<const XmlElement*> childrenNamed(std::string_view name) const;
};

// The deepest nesting of elements parseXml() accepts.
inline constexpr std::size_t kMaxXmlDepth = 64;

// The root element of `text`. Reads the XML declaration, comments, processing instructions, a
// document type declaration (skipped whole: its entity declarations are not used, so no
// entity expands beyond the five predefined ones and character references), elements,
// attributes in single or double quotes and CDATA sections. An error, with the line, for text
// that is not UTF-8 or not well formed, an unknown entity, or elements nested deeper than
// kMaxXmlDepth.
Result<XmlElement> parseXml(std::string_view text);

}  // namespace quoxel

#endif  // QUOXEL_IMPORTERS_XML_DOCUMENT_H_
