/*
 * Exercises TXMLBuffer, a cursor over XML text. SetBuffer or LoadFromFile gives it the text, and
 * Reset must come before navigation. After that, FindPath, FirstChild, NextElement and EndElement
 * move among elements and report a name or a found flag, while GetText and GetAttribute read at
 * the cursor, and Depth, Position and Size expose where the cursor stands. The cases pin down
 * loose reading rules: attribute names in any letter case, unquoted single-quoted values,
 * unexpanded entities, and comments and processing instructions skipped. Truncated text must end
 * quietly without reading past the given size.
 */
#include "kernel/codecs/xml_buffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "support/message_log.h"

namespace polvex {
namespace {

// A document and the calls made on it after Reset, each giving a text to compare.
struct Case {
  const char* name;
  std::string document;
  // Receives the buffer already set and Reset, and returns the text compared with the expected
  // string.
  std::function<std::string(TXMLBuffer&)> calls;
  std::string expected;
};

const char kFeatures[] =
    "<?xml version=\"1.0\"?>\n"
    "<wfs:FeatureCollection xmlns:wfs=\"w\">\n"
    "  <gml:boundedBy><gml:null>x</gml:null></gml:boundedBy>\n"
    "  <gml:featureMember><road fid=\"1\"><name>A</name></road></gml:featureMember>\n"
    "</wfs:FeatureCollection>\n";

TEST(XmlBuffer, NavigationAndReading) {
  const Case cases[] = {
      {"member under a root of any name", kFeatures,
       [](TXMLBuffer& x) { return x.FindPath("//gml:featureMember") ? x.FirstChild() : "not found"; }, "road"},
      {"three slashes descend three levels", kFeatures,
       [](TXMLBuffer& x) { return x.FindPath("///") ? x.GetText() : "not found"; }, "x"},
      {"attribute name in other letter case", "<a><b Fid=\"7\" KEY=\"k\"/></a>",
       [](TXMLBuffer& x) {
         // GetAttribute matches names regardless of letter case, so key finds KEY.
         x.FindPath("//b");
         return x.GetAttribute("key");
       },
       "k"},
      {"attribute skipped unread", "<a x=\"1 > 2\" y=\"3\"/>",
       [](TXMLBuffer& x) {
         // The '>' inside the quoted value of x does not end the tag, so y is still read.
         x.FirstChild();
         return x.GetAttribute("Y");
       },
       "3"},
      {"single quotes read up to the next blank", "<a v='one two'/>",
       [](TXMLBuffer& x) {
         // Single quotes are not treated as quoting: the value runs to the next blank and keeps
         // the quote.
         x.FirstChild();
         return x.GetAttribute("v");
       },
       "'one"},
      {"entity references as they stand", "<a>&amp;&lt;b&gt;</a>", [](TXMLBuffer& x) {
         x.FirstChild();
         return x.GetText();
       },
       "&amp;&lt;b&gt;"},
      {"text of an element with children", "<a><b>1</b><c/>2</a>", [](TXMLBuffer& x) {
         // The text runs up to the first closing tag, so it includes the child's start tag.
         x.FirstChild();
         return x.GetText();
       },
       "<b>1"},
      {"text of an empty element", "<a><b/><c>2</c></a>", [](TXMLBuffer& x) {
         x.FindPath("//b");
         // An empty element has empty text, and NextElement then moves on to its sibling c.
         const std::string text = x.GetText();
         return text + "|" + x.NextElement();
       },
       "|c"},
      {"siblings and the end of a level", "<r><a><x/></a><b/></r><z/>", [](TXMLBuffer& x) {
         // The second NextElement is at the end of r's level and returns an empty name; z lies
         // outside r and is not reached.
         const std::string first = x.FindPath("//a") ? "a" : "";
         const std::string next = x.NextElement();
         const std::string after = x.NextElement();
         return first + next + "[" + after + "]";
       },
       "ab[]"},
      {"end element leaves the level", "<r><a><x/><y/></a><b/></r>", [](TXMLBuffer& x) {
         x.FindPath("//a/x");
         // Leaves a's level from its child x and returns the next element at the outer level, b.
         return x.EndElement();
       },
       "b"},
      {"a path without a leading slash looks among siblings", "<r><a/><b><c/><d/></b></r>", [](TXMLBuffer& x) {
         x.FindPath("//a");
         // Without a leading slash, the path is searched from a among its siblings and then into
         // b. It returns 1, and the cursor ends at depth 3, on d.
         const int found = x.FindPath("b/d");
         return std::to_string(found) + std::to_string(x.Depth());
       },
       "13"},
      // The four documents below navigate as they would without the trap they hold.
      {"no XML declaration", "<root><gml:featureMember><f/></gml:featureMember></root>",
       [](TXMLBuffer& x) { return x.FindPath("//gml:featureMember") ? x.FirstChild() : "not found"; }, "f"},
      {"empty-element tag without a blank", "<r><x/><y>1</y></r>", [](TXMLBuffer& x) {
         // x without a blank before "/>" still counts as empty, so y is found at depth 2 rather
         // than inside x.
         const std::string name = x.FindPath("//x") ? "x" : "";
         const std::string next = x.NextElement();
         return name + "," + next + "," + std::to_string(x.Depth());
       },
       "x,y,2"},
      {"empty-element tag name read", "<r><x/><y/></r>", [](TXMLBuffer& x) {
         x.FirstChild();
         const std::string first = x.FirstChild();
         return first + "," + x.NextElement();
       },
       "x,y"},
      {"a quote in element text", "<r><a>say \"hi</a><b>\"</b></r>", [](TXMLBuffer& x) {
         x.FindPath("//a");
         const std::string text = x.GetText();
         return text + "," + x.NextElement();
       },
       "say \"hi,b"},
      {"a start tag inside a comment", "<r><!-- <old> --><a/><?pi <x> ?><b/></r>", [](TXMLBuffer& x) {
         // The comment and the processing instruction are skipped even though each holds a '<'.
         x.FindPath("//a");
         const std::string next = x.NextElement();
         return next + std::to_string(x.Depth());
       },
       "b2"},
  };
  for (const Case& c : cases) {
    TXMLBuffer x;
    x.SetBuffer(c.document.c_str(), c.document.size());
    // Reset puts the cursor at the start; every case relies on it before its first call.
    x.Reset();
    EXPECT_EQ(c.calls(x), c.expected) << c.name;
  }
}

TEST(XmlBuffer, MissingNameLeavesTheCursorAtTheEnd) {
  TXMLBuffer x;
  x.SetBuffer(kFeatures, sizeof kFeatures - 1);
  x.Reset();
  // A failed search leaves the cursor at Size, after which NextToken reports the end of the
  // buffer. An empty path finds nothing.
  EXPECT_EQ(x.FindPath("//gml:nothing"), 0);
  EXPECT_EQ(x.Position(), x.Size());
  EXPECT_EQ(x.NextToken(), XML_END_OF_BUFFER);
  EXPECT_EQ(x.FindPath(""), 0);
}

TEST(XmlBuffer, TruncatedDocumentsEndQuietly) {
  // Every prefix of a document: no step reads beyond it, nothing is found twice.
  const std::string whole = "<r a=\"1\"><b c='2'>t<!-- c --></b><?p ?></r>";
  for (size_t n = 0; n <= whole.size(); ++n) {
    const std::string prefix = whole.substr(0, n);
    TXMLBuffer x;
    x.SetBuffer(prefix.data(), prefix.size());  // no zero byte after the text
    x.Reset();
    // The calls run whatever each one finds; for every prefix, each must stop at the buffer's end.
    x.FindPath("//b");
    x.GetAttribute("c");
    x.GetText();
    x.EndElement();
    EXPECT_EQ(x.NextElement(), "");
    EXPECT_LE(x.Position(), x.Size());
  }
}

TEST(XmlBuffer, Files) {
  const QString folder = QString::fromLocal8Bit(TEST_OUTPUT_DIR) + "/kernel_formats";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + "/xml_buffer_test.xml";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<?xml version=\"1.0\"?><r><a>1</a></r>");
  file.close();
  TXMLBuffer x;
  // LoadFromFile takes a CP1251 path and returns 1 on success.
  ASSERT_EQ(x.LoadFromFile(platform::ToCp1251(path)), 1);
  x.Reset();
  ASSERT_EQ(x.FindPath("//a"), 1);
  EXPECT_EQ(x.GetText(), "1");

  const std::string missing = platform::Utf8ToCp1251("/nonexistent/нет.xml");
  const pv_test::MessageLog log;
  // A file that cannot be opened gives 0 and logs exactly one error line naming the path.
  EXPECT_EQ(x.LoadFromFile(missing), 0);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"Error | Ошибка открытия файла /nonexistent/нет.xml"});
}

}  // namespace
}  // namespace polvex
