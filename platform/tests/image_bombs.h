#ifndef QUOXEL_PLATFORM_TESTS_IMAGE_BOMBS_H_
#define QUOXEL_PLATFORM_TESTS_IMAGE_BOMBS_H_

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace quoxel {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffff;
  for (std::size_t at = 0; at < size; ++at) {
    crc ^= data[at];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A whole PNG file describing width x height black 8-bit grey pixels, deflated as far as it
// goes: 8192 x 8192 pixels fit in about 65 KB.
inline Bytes compressedPng(std::uint32_t width, std::uint32_t height) {
  const auto bigEndian = [](Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
  };
  const auto chunk = [&](Bytes& out, const char* type, const Bytes& data) {
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    bigEndian(out, crc32(&out[start], out.size() - start));
  };
  Bytes header;
  bigEndian(header, width);
  bigEndian(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8 bits, grey, deflate, no filter, no interlace

  // Each row: filter type 0, then `width` zero bytes.
  GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
  const std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
  std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
  Bytes deflated;
  std::uint64_t left = std::uint64_t{height} * (std::uint64_t{width} + 1);
  for (bool done = false; !done;) {
    const std::size_t give = left < zeros.size() ? static_cast<std::size_t>(left) : zeros.size();
    gsize read = 0;
    gsize written = 0;
    const GConverterResult result = g_converter_convert(
        G_CONVERTER(compressor), zeros.data(), give, buffer.data(), buffer.size(),
        give == left ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS, &read, &written, nullptr);
    deflated.insert(deflated.end(), buffer.begin(), buffer.begin() + written);
    left -= read;
    done = result == G_CONVERTER_FINISHED || result == G_CONVERTER_ERROR;
  }
  g_object_unref(compressor);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", deflated);
  chunk(png, "IEND", {});
  return png;
}

// An SVG file describing a width x height drawing of one rectangle (a normal icon, or at huge
// sizes one that would take seconds and gigabytes to draw).
inline Bytes svgDrawing(int width, int height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  return bytesFromText("<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h +
                       "'><rect width='" + w + "' height='" + h + "' fill='#c00'/></svg>");
}

}  // namespace quoxel

#endif  // QUOXEL_PLATFORM_TESTS_IMAGE_BOMBS_H_
