#include "platform/linux/plist_guard.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quoxel {
namespace {

constexpr std::string_view kWhitespace = " \t\r\n";

// --- XML ---

// libplist reads an integer's text as a sign and a decimal or "0x" hexadecimal magnitude and
// wraps what does not fit; refuse those rather than read a different number.
bool integerTextFits(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return true;
  text = text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  int base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error == std::errc::result_out_of_range) return false;
  if (end == text.data()) return true;  // no digits: libplist reads 0
  const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + negative;
  return magnitude <= limit;
}

// Skips what libplist does not read as elements; returns the offset after it, or npos.
std::size_t skipMarkup(std::string_view xml, std::size_t at) {
  const std::string_view rest = xml.substr(at);
  auto after = [&](std::string_view close) {
    const std::size_t found = xml.find(close, at);
    return found == std::string_view::npos ? found : found + close.size();
  };
  if (rest.starts_with("<!--")) return after("-->");
  if (rest.starts_with("<![CDATA[")) return after("]]>");
  if (rest.starts_with("<?")) return after("?>");
  if (rest.starts_with("<!")) return after(">");
  return at;
}

// True when the text holds a NUL character, raw or as a character reference ("&#0;", "&#x00;"):
// the parser would give a key or string with a NUL inside, which it cannot handle.
bool holdsNul(std::string_view xml) {
  if (xml.find('\0') != std::string_view::npos) return true;
  for (std::size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
    std::size_t digits = at + 2;
    if (digits < xml.size() && (xml[digits] == 'x' || xml[digits] == 'X')) ++digits;
    const std::size_t end = xml.find_first_not_of('0', digits);
    if (end != digits && end < xml.size() && xml[end] == ';') return true;
  }
  return false;
}

Status checkXml(std::string_view xml) {
  if (holdsNul(xml)) return Status::Error("a NUL character");
  int depth = 0;
  std::size_t elements = 0;
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    const std::size_t skipped = skipMarkup(xml, at);
    if (skipped == std::string_view::npos) break;
    if (skipped != at) {
      at = skipped;
      continue;
    }
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    std::string_view tag = xml.substr(at + 1, end - at - 1);
    const bool closing = tag.starts_with('/');
    if (closing) tag.remove_prefix(1);
    const bool empty = tag.ends_with('/');
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    at = end + 1;
    if (closing) {
      if (name == "dict" || name == "array") --depth;
      continue;
    }
    if (++elements > kMaxPlistNodes) return Status::Error("too many values");
    if ((name == "dict" || name == "array") && !empty && ++depth > kMaxPlistNesting) {
      return Status::Error("nested deeper than the limit");
    }
    if (name == "integer" && !empty && !integerTextFits(xml.substr(at, xml.find('<', at) - at))) {
      return Status::Error("an integer does not fit in 64 bits");
    }
  }
  return Status::Ok();
}

// --- binary ---

std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

// The format allows any width up to 8 bytes; libplist writes 3-byte offsets for mid-sized files.
bool isFieldSize(std::uint64_t size) { return size >= 1 && size <= 8; }

// One object of the table: where its references start and how many it has (0 for scalars).
struct ObjectShape {
  bool container = false;
  std::uint64_t refsAt = 0;
  std::uint64_t refCount = 0;
};

class BinaryChecker {
 public:
  explicit BinaryChecker(std::string_view bytes) : bytes_(bytes) {}

  Status check() {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (bytes_.size() < kHeader + 1 + kTrailer) return Status::Error("truncated");
    const std::size_t trailer = bytes_.size() - kTrailer;
    offsetSize_ = static_cast<std::uint8_t>(bytes_[trailer + 6]);
    refSize_ = static_cast<std::uint8_t>(bytes_[trailer + 7]);
    const std::uint64_t objects = readBigEndian(bytes_, trailer + 8, 8);
    const std::uint64_t root = readBigEndian(bytes_, trailer + 16, 8);
    tableAt_ = readBigEndian(bytes_, trailer + 24, 8);
    if (!isFieldSize(offsetSize_) || !isFieldSize(refSize_)) {
      return Status::Error("bad offset or reference size");
    }
    if (tableAt_ <= kHeader || tableAt_ > trailer || objects == 0 || root >= objects ||
        objects > kMaxPlistNodes || objects > tableAt_ - kHeader ||
        objects > (trailer - tableAt_) / offsetSize_) {
      return Status::Error("bad object table");
    }
    objectCount_ = objects;
    nodeLimit_ = std::min<std::uint64_t>(kMaxPlistNodes, bytes_.size());
    return walk(root);
  }

 private:
  // Depth-first from the root, counting the nodes of the tree libplist would build (a shared
  // object counts once per reference); each object is examined once.
  Status walk(std::uint64_t root) {
    constexpr std::uint32_t kUnseen = 0;
    constexpr std::uint32_t kOnPath = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> nodes(objectCount_, kUnseen);  // else its expanded node count
    struct Frame {
      std::uint64_t object;
      ObjectShape shape;
      std::uint64_t next = 0;
      std::uint64_t total = 1;
    };
    std::vector<Frame> path;
    auto enter = [&](std::uint64_t object) -> Status {
      Result<ObjectShape> shape = shapeOf(object);
      if (!shape.ok()) return shape.status();
      // Every frame below is a container.
      if (shape.value().container && static_cast<int>(path.size()) >= kMaxPlistNesting) {
        return Status::Error("nested deeper than the limit");
      }
      nodes[object] = kOnPath;
      path.push_back(Frame{object, shape.value()});
      return Status::Ok();
    };
    auto add = [&](Frame& frame, std::uint64_t count) -> Status {
      frame.total += count;
      return frame.total > nodeLimit_ ? Status::Error("too many values") : Status::Ok();
    };
    if (Status status = enter(root); !status.ok()) return status;
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next == frame.shape.refCount) {
        const std::uint64_t total = frame.total;
        nodes[frame.object] = static_cast<std::uint32_t>(total);
        path.pop_back();
        if (path.empty()) break;
        if (Status status = add(path.back(), total); !status.ok()) return status;
        continue;
      }
      const std::uint64_t child =
          readBigEndian(bytes_, frame.shape.refsAt + frame.next * refSize_, refSize_);
      ++frame.next;
      if (child >= objectCount_) return Status::Error("reference out of range");
      if (nodes[child] == kOnPath) return Status::Error("cyclic reference");
      Status status = nodes[child] == kUnseen ? enter(child) : add(frame, nodes[child]);
      if (!status.ok()) return status;
    }
    return Status::Ok();
  }

  std::uint64_t offsetOf(std::uint64_t object) const {
    return readBigEndian(bytes_, tableAt_ + object * offsetSize_, offsetSize_);
  }

  // Validates the object's extent and kind; gives where its references lie.
  Result<ObjectShape> shapeOf(std::uint64_t object) const {
    const std::uint64_t at = offsetOf(object);
    if (at < 8 || at >= tableAt_) return Status::Error("object offset out of range");
    const auto marker = static_cast<std::uint8_t>(bytes_[at]);
    const std::uint8_t kind = marker >> 4;
    const std::uint8_t low = marker & 0xF;
    std::uint64_t start = at + 1;
    std::uint64_t count = low;
    if (kind >= 0x4 && low == 0xF) {  // the count follows as an integer object
      if (start >= tableAt_) return Status::Error("truncated object");
      const auto lengthMarker = static_cast<std::uint8_t>(bytes_[start]);
      const std::uint64_t width = std::uint64_t{1} << (lengthMarker & 0xF);
      if ((lengthMarker >> 4) != 0x1 || width > 8 || width > tableAt_ - start - 1) {
        return Status::Error("bad object length");
      }
      count = readBigEndian(bytes_, start + 1, width);
      start += 1 + width;
    }
    std::uint64_t unit = 1;
    switch (kind) {
      case 0x0:  // only booleans: null and fill have no value to give
        if (marker != 0x08 && marker != 0x09) return Status::Error("unsupported object");
        return ObjectShape{};
      case 0x1:  // integers of 1, 2, 4 or 8 bytes; 16-byte ones exceed the signed 64-bit range
      case 0x2:  // reals of 4 or 8 bytes
        if ((kind == 0x1 && low > 3) || (kind == 0x2 && (low < 2 || low > 3))) {
          return Status::Error("unsupported number");
        }
        count = std::uint64_t{1} << low;
        break;
      case 0x3:
        if (marker != 0x33) return Status::Error("unsupported date");
        count = 8;
        break;
      case 0x4:
      case 0x5:
        break;
      case 0x6:
        unit = 2;
        break;
      case 0xA:
      case 0xD:
        unit = refSize_ * (kind == 0xD ? 2 : 1);
        break;
      default:
        return Status::Error("unsupported object");
    }
    if (count > (tableAt_ - start) / unit) return Status::Error("object runs past its table");
    if ((kind == 0x5 || kind == 0x6) && holdsNulUnit(start, count, unit)) {
      return Status::Error("a string with a NUL character");
    }
    if (kind == 0xA || kind == 0xD) return ObjectShape{true, start, count * (kind == 0xD ? 2 : 1)};
    return ObjectShape{};
  }

  // Whether the string of `count` units of `unit` bytes at `start` has an all-zero unit: the
  // parser cannot handle a key or string with a NUL inside.
  bool holdsNulUnit(std::uint64_t start, std::uint64_t count, std::uint64_t unit) const {
    for (std::uint64_t i = 0; i < count; ++i) {
      if (bytes_.substr(start + i * unit, unit).find_first_not_of('\0') == std::string_view::npos) {
        return true;
      }
    }
    return false;
  }

  std::string_view bytes_;
  std::uint64_t offsetSize_ = 0;
  std::uint64_t refSize_ = 0;
  std::uint64_t tableAt_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t nodeLimit_ = 0;
};

}  // namespace

Status checkPlistBytes(std::string_view bytes, bool binary) {
  if (bytes.size() > kMaxPlistFileBytes) return Status::Error("larger than the size limit");
  return binary ? BinaryChecker(bytes).check() : checkXml(bytes);
}

}  // namespace quoxel
