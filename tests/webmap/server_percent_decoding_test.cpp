// The local server's decoding of a request's path and query: escapes become
// bytes, a '+' a blank in a query only, and a malformed escape makes the
// whole text malformed rather than passing half decoded.
#include "shims/http_server/percent_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using pv::httpd::DecodedQuery;
using pv::httpd::PercentDecoded;
using pv::httpd::TDecodedParams;

TEST(HttpTransportPercentDecoding, DecodesEscapesAndRefusesMalformedOnes) {
  struct Case {
    const char* text;
    bool plusIsBlank;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"/a%20b/%7Bx%7d", false, "/a b/{x}"},
      {"a+b%2B", false, "a+b+"},
      {"a+b%2B", true, "a b+"},
      {"%00%ff", false, std::string("\0\xff", 2)},
      {"%25zz", false, "%zz"},
      {"", false, ""},
      {"%", false, std::nullopt},
      {"a%4", false, std::nullopt},
      {"%zz", false, std::nullopt},
      {"%4g", false, std::nullopt},
      {"%u0041", false, std::nullopt},
      {"ok%%41", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentDecoded(c.text, c.plusIsBlank), c.decoded) << c.text;
}

TEST(HttpTransportPercentDecoding, SplitsAQueryInTheOrderItCame) {
  struct Case {
    const char* query;
    std::optional<TDecodedParams> params;
  };
  const Case cases[] = {
      {"q=t&p=%7Bx%7D&q=second&empty=", TDecodedParams{{"q", "t"}, {"p", "{x}"}, {"q", "second"}, {"empty", ""}}},
      {"a+b=c+d&flag&&=nameless&x=1=2", TDecodedParams{{"a b", "c d"}, {"flag", ""}, {"x", "1=2"}}},
      {"", TDecodedParams{}},
      {"q=ping&p=%zz", std::nullopt},
      {"%=1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodedQuery(c.query), c.params) << c.query;
}

}  // namespace
