// The status check of service replies held by a web tool.
#include <gtest/gtest.h>

#include <string>

#include "webmap/web/custom_web_tool.h"

namespace pv {
namespace {

// documentKept says whether the reply parsed into a document that the tool still holds after the
// check, which can happen even when the status refuses.
struct StatusCase {
  const char* what;
  const char* reply;
  bool valid;
  const char* errorText;
  bool documentKept;
};

// Any code above 0 is success, fractions included. A code of 0, a negative code or no code refuses
// and takes the status text as the error. The status must be a direct child of the root, in any
// position. Unparsable XML, and codes that are not clean numbers (blanks, empty, words), drop the
// document entirely.
const StatusCase kCases[] = {
    {"code 1", R"(<answer><status code="1">done</status></answer>)", true, "", true},
    {"code above 1 with a fraction", R"(<answer><status code="2.5"/></answer>)", true, "", true},
    {"code 0", R"(<answer><status code="0">Access denied</status></answer>)", false,
     "Access denied", true},
    {"negative code", R"(<answer><status code="-1">Session expired</status></answer>)", false,
     "Session expired", true},
    {"no code", R"(<answer><status>No code given</status></answer>)", false, "No code given",
     true},
    {"refused without text", R"(<answer><status code="0"/></answer>)", false, "", true},
    {"status not first", R"(<?xml version="1.0"?><answer><data/><status code="3"/></answer>)",
     true, "", true},
    {"no status", R"(<answer><data>1</data></answer>)", false, "", true},
    {"status below the root's children", R"(<answer><data><status code="1"/></data></answer>)",
     false, "", true},
    {"empty reply", "", false, "", false},
    {"not XML", "Service unavailable <br>", false, "", false},
    {"code not a number", R"(<answer><status code="yes">x</status></answer>)", false, "", false},
    {"code with blanks", R"(<answer><status code=" 1">x</status></answer>)", false, "", false},
    {"code empty", R"(<answer><status code="">x</status></answer>)", false, "", false},
};

// Before each case, a refusal whose text is "earlier" is checked and freed. A case that expects
// empty error text therefore proves the old text was cleared. ParseStatus is checked only where a
// document remains, and it must agree with CheckReply.
TEST(WebToolCheckReply, StatusCases) {
  TCustomWebTool tool;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Leftovers of an earlier refusal must not survive the next check.
    tool.ReplyStream() = R"(<answer><status code="0">earlier</status></answer>)";
    tool.CheckReply();
    tool.FreeReply();

    tool.ReplyStream() = c.reply;
    EXPECT_EQ(tool.CheckReply(), c.valid);
    EXPECT_EQ(tool.ErrorText(), c.errorText);
    EXPECT_EQ(tool.ReplyDocument() != nullptr, c.documentKept);
    if (c.documentKept) {
      EXPECT_EQ(tool.ParseStatus(), c.valid);
    }
    tool.FreeReply();
    EXPECT_EQ(tool.ReplyDocument(), nullptr);
  }
}

// After a successful check, the status element and the rest of the document stay reachable,
// non-ASCII attribute values included. FreeReply clears both, after which ParseStatus fails.
TEST(WebToolCheckReply, StatusElementStaysUntilFreeReply) {
  TCustomWebTool tool;
  tool.ReplyStream() =
      R"(<answer><status code="1"/><maps><map id="7" title="Карта"/></maps></answer>)";
  ASSERT_TRUE(tool.CheckReply());
  EXPECT_STREQ(tool.StatusElement().name(), "status");
  EXPECT_STREQ(tool.ReplyDocument()->document_element().child("maps").child("map").attribute(
                   "title").value(),
               "Карта");
  tool.FreeReply();
  EXPECT_FALSE(tool.StatusElement());
  EXPECT_FALSE(tool.ParseStatus());
}

}  // namespace
}  // namespace pv
