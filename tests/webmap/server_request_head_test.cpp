// The local server's reading of a request header: where it ends however its
// bytes arrive, what a well-formed one holds, and which ones are refused,
// among them every head whose end of body is in doubt.
#include "shims/http_server/request_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pv::httpd::ParseRequestHead;
using pv::httpd::RequestHeadEnd;

TEST(HttpTransportRequestHead, EndsAtTheFirstEmptyLineHoweverTheBytesArrive) {
  struct Case {
    std::string bytes;
    std::size_t end;
  };
  const std::string crlf = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string lf = "GET / HTTP/1.1\nHost: a\n\n";
  const Case cases[] = {
      {crlf, crlf.size()},
      {crlf + "GET /next HTTP/1.1\r\n\r\n", crlf.size()},
      {lf, lf.size()},
      {"GET / HTTP/1.1\r\nHost: a\r\n", std::string::npos},
      {"GET / HTTP/1.1\r\nHost: a\r\n\r", std::string::npos},
      {"\r\n", 2},
  };
  for (const Case& c : cases) {
    std::size_t from = 0;
    EXPECT_EQ(RequestHeadEnd(c.bytes, from), c.end) << c.bytes;
    // The same bytes one at a time, the search going on where it stopped.
    std::size_t resumed = 0, end = std::string::npos;
    for (std::size_t n = 1; n <= c.bytes.size() && end == std::string::npos; ++n)
      end = RequestHeadEnd(std::string_view(c.bytes).substr(0, n), resumed);
    EXPECT_EQ(end, c.end) << c.bytes;
  }
}

TEST(HttpTransportRequestHead, FieldsKeepAliveAndAnnouncedBodies) {
  const auto head = ParseRequestHead(
      "GET /a?q=t HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Empty:\r\nConnection: Keep-Alive, Upgrade\r\n"
      "content-length: 0\r\n\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->target, "/a?q=t");
  EXPECT_FALSE(head->http10);
  ASSERT_EQ(head->fields.size(), 4u);
  EXPECT_EQ(head->fields[1], (pv::httpd::TField{"X-Empty", ""}));
  EXPECT_EQ(pv::httpd::FieldValue(head->fields, "CONTENT-LENGTH"), "0");
  EXPECT_TRUE(pv::httpd::WantsKeepAlive(*head));
  EXPECT_FALSE(pv::httpd::AnnouncesBody(*head));

  struct Case {
    const char* head;
    bool keepAlive;
    bool body;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true, false},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false, false},
      {"GET / HTTP/1.0\r\n\r\n", false, false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, false},
      {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", true, true},
      {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, true},
      // Lengths that agree leave no doubt where the body ends.
      {"GET / HTTP/1.1\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\n", true, true},
      {"GET / HTTP/1.1\r\nContent-Length: 5, 5\r\n\r\n", true, true},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseRequestHead(c.head);
    ASSERT_TRUE(parsed) << c.head;
    EXPECT_EQ(pv::httpd::WantsKeepAlive(*parsed), c.keepAlive) << c.head;
    EXPECT_EQ(pv::httpd::AnnouncesBody(*parsed), c.body) << c.head;
  }
}

TEST(HttpTransportRequestHead, MalformedHeadsAreRefused) {
  using namespace std::string_literals;
  for (const std::string& head : std::initializer_list<std::string>{
           "\r\n",
           "GET /\r\n\r\n",
           "GET / HTTP/2.0\r\n\r\n",
           "GET  / HTTP/1.1\r\n\r\n",
           "GET / x HTTP/1.1\r\n\r\n",
           "G(T / HTTP/1.1\r\n\r\n",
           "GET / HTTP/1.1\r\nno colon\r\n\r\n",
           "GET / HTTP/1.1\r\nHost : a\r\n\r\n",
           "GET / HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n",
           "GET / HTTP/1.1\r\n: empty name\r\n\r\n",
           // Heads whose end of body one reader may see elsewhere than another.
           "GET / HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 26\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 26\r\nX: a\r\ncontent-length: 0\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 0, 26\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n",
           "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 0x10\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length:\r\n\r\n",
           "GET / HTTP/1.1\r\nX: a\rContent-Length: 26\r\n\r\n",
           "GET / HTTP/1.1\r\nX: a\r\r\n\r\n",
           "GET /\r HTTP/1.1\r\n\r\n",
           "GET / HTTP/1.1\r\nX: a\0b\r\n\r\n"s,
           "GET /\0 HTTP/1.1\r\n\r\n"s,
       })
    EXPECT_FALSE(ParseRequestHead(head)) << head;
}

}  // namespace
