/*
 * Turns XML text into a tree of XmlElement in one forward pass. Parser keeps a cursor, at_, which
 * document() moves past the prolog, then through the root with the recursive element(), then past
 * whatever may follow it. A step that fails stores its message with stop() and returns false; each
 * caller passes that up without moving the cursor, so that document() can derive the line number
 * from it. The parser only views the text, while the finished tree holds copies and does not
 * depend on it.
 */
#include "importers/xml_document.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "model/json_fields.h"

namespace quoxel {
namespace {

// Bytes from 0x80 up belong to multi-byte UTF-8 sequences, so names with non-ASCII letters are
// taken whole. The casts keep such bytes from reaching std::isalnum as negative values.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
         c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// 0x20AC takes the three-byte branch and becomes E2 82 AC. The caller has already ruled out
// surrogates and values above 0x10FFFF, which are not checked here.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<XmlElement> document() {
    // Checked before any parsing, so this error carries no line.
    if (!json::isUtf8(text_)) return Status::Error("the file is not UTF-8 text");
    // A byte order mark is not blank space: left in place, it would make the test for "<" fail.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    if (!skipMisc(true)) return error();
    if (!startsWith("<")) return fail("no root element");
    XmlElement root;
    if (!element(root, 1)) return error();
    // With false a document type declaration is no longer skipped, so one after the root ends in
    // the error below.
    if (!skipMisc(false)) return error();
    if (at_ != text_.size()) return fail("text after the root element");
    return root;
  }

 private:
  // Counts the line feeds before the cursor, and only when something failed. An unclosed comment
  // is reported at the line where it opens, because skipPast() leaves at_ alone when it finds no
  // end.
  Status error() const {
    std::size_t line =
        1 + std::count(text_.begin(), text_.begin() + std::min(at_, text_.size()), '\n');
    return Status::Error("line " + std::to_string(line) + ": " + message_);
  }
  Status fail(std::string message) {
    message_ = std::move(message);
    return error();
  }
  bool stop(std::string message) {
    message_ = std::move(message);
    return false;
  }
  // Needs at_ to be no greater than the size, as substr throws beyond it. At the very end the rest
  // is empty and no prefix matches.
  bool startsWith(std::string_view prefix) const { return text_.substr(at_).starts_with(prefix); }
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips past `end`; false when the text ends first.
  bool skipPast(std::string_view end, const char* what) {
    std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return stop(std::string("an unclosed ") + what);
    at_ = found + end.size();
    return true;
  }

  // Comments, processing instructions, blank space and (before the root) one document type
  // declaration.
  bool skipMisc(bool prolog) {
    // Each turn consumes an item or returns. The XML declaration is skipped by the "?" branch like
    // a processing instruction, so the encoding it names is not looked at.
    for (;;) {
      skipSpace();
      if (startsWith("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "processing instruction")) return false;
      } else if (prolog && startsWith("<!DOCTYPE")) {
        if (!skipDoctype()) return false;
      } else {
        return true;
      }
    }
  }

  // In a declaration ending in [<!ENTITY b "]>">]> the quoted "]>" is passed over, the next ">" is
  // ignored inside the brackets, "]" leaves them and the last ">" ends it.
  bool skipDoctype() {
    at_ += 9;
    char quote = 0;
    bool inSubset = false;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        inSubset = true;
      } else if (c == ']') {
        inSubset = false;
      } else if (c == '>' && !inSubset) {
        ++at_;
        return true;
      }
    }
    return stop("an unclosed document type declaration");
  }

  // On failure the message is already stored, so callers just return false.
  std::optional<std::string> name() {
    const std::size_t start = at_;
    while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
    if (at_ == start) {
      stop("a name was expected");
      return std::nullopt;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  // Character data up to `end` (not included) with references resolved, appended to `out`.
  bool characters(std::size_t end, std::string& out) {
    while (at_ < end) {
      const char c = text_[at_];
      if (c != '&') {
        // Reached for attribute values only: for element text, `end` is the next "<" or the end of
        // the text.
        if (c == '<') return stop("a \"<\" inside a value");
        out += c;
        ++at_;
        continue;
      }
      const std::size_t semicolon = text_.find(';', at_);
      // The semicolon must come before the value ends, or a bare "&" would pair with one further
      // on in the file. At most 11 characters fit between the two.
      if (semicolon == std::string_view::npos || semicolon > end || semicolon - at_ > 12) {
        return stop("an unterminated entity reference");
      }
      const std::string_view entity = text_.substr(at_ + 1, semicolon - at_ - 1);
      static const std::pair<std::string_view, char> kPredefined[] = {
          {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
      bool known = false;
      // The replacement goes straight to `out` and is not scanned again, so "&amp;lt;" yields
      // "&lt;" and not "<".
      for (const auto& [spelled, value] : kPredefined) {
        if (entity == spelled) {
          out += value;
          known = true;
        }
      }
      if (!known && entity.starts_with("#")) {
        const bool hex = entity.starts_with("#x");
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        bool valid = !digits.empty();
        for (char d : digits) {
          const int value = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                            : hex && std::isxdigit(static_cast<unsigned char>(d))
                                ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                                : -1;
          // Testing `code` before it is multiplied keeps it far below the 32-bit limit however
          // many digits follow. The last digit can still push it past 0x10FFFF, which the check
          // after the loop catches.
          if (value < 0 || code > 0x10FFFF) valid = false;
          if (valid) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
        }
        if (!valid || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
          return stop("an invalid character reference &" + std::string(entity) + ";");
        }
        appendUtf8(out, code);
        known = true;
      }
      if (!known) return stop("an unknown entity &" + std::string(entity) + ";");
      at_ = semicolon + 1;
    }
    return true;
  }

  // Expects at_ on the "<" of a start tag and, on success, leaves it just past the element. The
  // root has depth 1; the limit also bounds the recursion.
  bool element(XmlElement& element, std::size_t depth) {
    if (depth > kMaxXmlDepth) {
      return stop("elements nested deeper than " + std::to_string(kMaxXmlDepth));
    }
    ++at_;  // "<"
    std::optional<std::string> tag = name();
    if (!tag) return false;
    element.name = *tag;
    for (;;) {
      skipSpace();
      if (startsWith("/>")) {
        at_ += 2;
        return true;
      }
      if (startsWith(">")) {
        ++at_;
        break;
      }
      std::optional<std::string> attribute = name();
      if (!attribute) return false;
      skipSpace();
      if (!startsWith("=")) return stop("an attribute without a value");
      ++at_;
      skipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
        return stop("an attribute value without quotes");
      }
      const char quote = text_[at_++];
      // Only the same quote character ends the value, so "it's" in double quotes is read whole.
      const std::size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return stop("an unclosed attribute value");
      std::string value;
      if (!characters(end, value)) return false;
      at_ = end + 1;
      if (!element.attributes.emplace(*attribute, std::move(value)).second) {
        return stop("the attribute " + *attribute + " twice");
      }
    }
    // The longer openings are tested before the plain "<", which would otherwise take a comment or
    // CDATA section for a child element.
    for (;;) {
      if (at_ >= text_.size()) return stop("the element " + element.name + " is not closed");
      if (startsWith("</")) {
        at_ += 2;
        std::optional<std::string> closing = name();
        if (!closing) return false;
        if (*closing != element.name) {
          return stop("</" + *closing + "> closes <" + element.name + ">");
        }
        skipSpace();
        if (!startsWith(">")) return stop("an unclosed end tag");
        ++at_;
        return true;
      }
      if (startsWith("<!--")) {
        if (!skipPast("-->", "comment")) return false;
      } else if (startsWith("<![CDATA[")) {
        // Noted before skipPast() moves at_ beyond the "]]>". The text between is copied raw, so
        // "&" and "<" stand for themselves there.
        const std::size_t start = at_ + 9;
        if (!skipPast("]]>", "CDATA section")) return false;
        element.text += text_.substr(start, at_ - 3 - start);
      } else if (startsWith("<?")) {
        if (!skipPast("?>", "processing instruction")) return false;
      } else if (startsWith("<")) {
        element.children.emplace_back();
        // The reference to the new child stays valid, since the nested call adds only to that
        // child's own list. `this->` is needed because the parameter hides the method.
        if (!this->element(element.children.back(), depth + 1)) return false;
      } else {
        std::size_t end = text_.find('<', at_);
        // Without another "<" the rest is taken as text, and the next turn reports the element as
        // not closed.
        if (end == std::string_view::npos) end = text_.size();
        if (!characters(end, element.text)) return false;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string message_;
};

}  // namespace

// The pointers refer to elements of `children`: they are good only while this element lives and
// that list is not changed.
std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view wanted) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : children) {
    if (child.name == wanted) found.push_back(&child);
  }
  return found;
}

Result<XmlElement> parseXml(std::string_view text) { return Parser(text).document(); }

}  // namespace quoxel
