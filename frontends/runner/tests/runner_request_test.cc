/*
 * Checks how parseRunnerRequest turns a quoxelrunner URL into one of the request types held by
 * RunnerRequest, and what it says when it refuses. The first three tests parse good URLs and read
 * the fields through std::get, which throws if another request type came back. The last one walks
 * a table of bad URLs and looks for a piece of the error text.
 */
#include "frontends/runner/core/runner_request.h"

#include <gtest/gtest.h>

namespace quoxel {
namespace {

// Covers percent-decoding, repeated item keys kept in the order given, and a key the request does
// not know (other=x), which must not make it fail.
TEST(RunnerRequestTest, ReadsRunAppWithItsItemsInOrder) {
  Result<RunnerRequest> parsed = parseRunnerRequest(
      "quoxelrunner://runApp?path=/Applications/My%20Viewer.app&hidesOthers=true"
      "&item=/w/a%20b.txt&item=/w/%C3%A9t%C3%A9&other=x");
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const auto& request = std::get<RunAppRequest>(parsed.value());
  EXPECT_EQ(request.applicationPath, "/Applications/My Viewer.app");
  EXPECT_TRUE(request.hidesOthers);
  // %20 becomes a space, and each %C3%A9 is the two UTF-8 bytes of one é, so the second item reads
  // /w/été.
  EXPECT_EQ(request.items, (std::vector<std::string>{"/w/a b.txt", "/w/été"}));

  parsed = parseRunnerRequest("quoxelrunner://runApp?path=/bin/x&hidesOthers=false");
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(std::get<RunAppRequest>(parsed.value()).items.empty());
}

TEST(RunnerRequestTest, ReadsAddFolderWithOrWithoutAFolder) {
  Result<RunnerRequest> parsed = parseRunnerRequest("quoxelrunner://addFolder?folder=/w/my%26dir");
  ASSERT_TRUE(parsed.ok());
  // The & is written %26, so it must be decoded after the query is split, or the folder would end
  // at /w/my.
  EXPECT_EQ(std::get<AddFolderRequest>(parsed.value()).folder, "/w/my&dir");
  parsed = parseRunnerRequest("quoxelrunner://addFolder");
  ASSERT_TRUE(parsed.ok());
  // Without the key the folder is an unset optional, and the request is still accepted.
  EXPECT_FALSE(std::get<AddFolderRequest>(parsed.value()).folder);
}

TEST(RunnerRequestTest, ReadsShowOutput) {
  Result<RunnerRequest> parsed = parseRunnerRequest(
      "quoxelrunner://showOutput?title=A%26B&status=exited%203&cut=true&file=/run/q/o");
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const auto& request = std::get<ShowOutputRequest>(parsed.value());
  EXPECT_EQ(request.title, "A&B");
  EXPECT_EQ(request.status, "exited 3");
  EXPECT_TRUE(request.cut);
  EXPECT_EQ(request.file, "/run/q/o");
}

TEST(RunnerRequestTest, RefusesBadRequestsSayingWhy) {
  struct Case {
    const char* request;
    const char* says;
  } cases[] = {
      {"", "not a URL"},
      {"https://runApp?path=/x", "not a quoxelrunner request"},
      {"quoxelrunner://deleteAll", "unknown request \"deleteAll\""},
      {"quoxelrunner://runApp?hidesOthers=false", "needs the application's path"},
      {"quoxelrunner://runApp?path=relative/app", "must be an absolute path"},
      {"quoxelrunner://runApp?path=", "must be an absolute path"},
      {"quoxelrunner://runApp?path=/x&item=a.txt", "an item must be an absolute path"},
      {"quoxelrunner://runApp?path=/x&hidesOthers=yes", "hidesOthers must be"},
      {"quoxelrunner://runApp?path=/x%00y", "NUL"},
      {"quoxelrunner://addFolder?folder=..", "must be an absolute path"},
      {"quoxelrunner://runApp?path=%zz", "not a URL"},
      // A request means one thing: which of two would be taken is not left to chance.
      {"quoxelrunner://runApp?path=/x&path=/y", "\"path\" is given more than once"},
      {"quoxelrunner://runApp?path=/x&hidesOthers=true&hidesOthers=false",
       "\"hidesOthers\" is given more than once"},
      {"quoxelrunner://addFolder?folder=/a&folder=/b", "\"folder\" is given more than once"},
      {"quoxelrunner://showOutput?title=T", "needs the output's file"},
      {"quoxelrunner://showOutput?file=o", "the output's file must be an absolute path"},
      {"quoxelrunner://showOutput?file=/o&cut=1", "cut must be"},
      {"quoxelrunner://showOutput?file=/o&file=/p", "\"file\" is given more than once"},
  };
  // The text is matched as a substring, so the wording around it may change. ASSERT_FALSE ends the
  // test at the first URL that is wrongly accepted.
  for (const Case& c : cases) {
    Result<RunnerRequest> parsed = parseRunnerRequest(c.request);
    ASSERT_FALSE(parsed.ok()) << c.request;
    EXPECT_NE(parsed.status().message().find(c.says), std::string::npos)
        << c.request << " -> " << parsed.status().message();
  }
}

}  // namespace
}  // namespace quoxel
