#include "base/base64.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64Encode(bytesFromText(plain)), encoded);
    EXPECT_EQ(base64Decode(encoded), bytesFromText(plain)) << encoded;
  }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  std::string encoded = base64Encode(all);
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
    Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(base64Decode(base64Encode(part)), part) << length;
  }
}

TEST(Base64Test, AcceptsZeroLeftoverBits) {
  EXPECT_EQ(base64Decode("QQ=="), bytesFromText("A"));
  EXPECT_EQ(base64Decode("QUE="), bytesFromText("AA"));
}

TEST(Base64Test, RejectsAnythingNotStrict) {
  for (const char* text : {
           "Zm9-",                  // URL-safe alphabet
           "Zm9_",                  //
           "Zg",                    // missing padding
           "Zm8",                   //
           "Zm9vYg",                //
           "Zm9v\nYmFy",            // line break
           "Zm9v YmFy",             // space
           " Zm9vYmFy",             //
           "Zm9vYmFy\r\n",          //
           "Zm9vY",                 // length not a multiple of four
           "Zm9vYmFy=",             //
           "Zg==Zm8=",              // padding in the middle
           "Z=9v",                  //
           "Zm=v",                  //
           "QR==",                  // leftover bits set
           "QUF=",                  //
           "A===",                  // too much padding
           "====",                  //
           "Zm9v\xc3\xa9\xc3\xa9",  // non-ASCII
       }) {
    EXPECT_FALSE(base64Decode(text).has_value()) << text;
  }
  EXPECT_FALSE(base64Decode(std::string_view("Zm9\0", 4)).has_value());
}

}  // namespace
}  // namespace quoxel
