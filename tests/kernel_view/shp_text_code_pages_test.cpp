// A shapefile's text read in the code page its table declares (a .cpg file or
// the language driver byte) and turned into Windows-1251; what Windows-1251
// lacks reads as '?'. The files are made by ogr2ogr in each code page.
#include "kernel/model/layer.h"
#include "kernel_view/table_view_fixture.h"
#include "platform/cp1251.h"

#include <string>
#include <vector>

namespace {

using ShpTextCodePages = TableView;

std::string Encoded(const std::string& name) { return std::string(FIXTURES_DIR) + "/encoded/" + name; }

std::vector<std::string> Cp1251(const std::vector<std::string>& utf8) {
  std::vector<std::string> texts;
  for (const std::string& t : utf8) texts.push_back(platform::Utf8ToCp1251(t));
  return texts;
}

struct CodePageCase {
  const char* file;
  std::vector<std::string> names;   // the values of NAME, UTF-8 here
  std::vector<std::string> codes;   // the values of the second field
  std::string secondField;
};

TEST_F(ShpTextCodePages, TextReadsInTheDeclaredCodePage) {
  const std::vector<std::string> cyrillic = {"Фиджи", "Жёлтый"};
  const std::vector<std::string> cyrillicCodes = {"ё1", "Ж2"};
  const CodePageCase cases[] = {
      // 1251 lacks ç, ã and the Japanese letters; it has the euro sign.
      {"utf8.shp", {"Фиджи", "Na??o", "?? €"}, {"ё1", "Ж2", "Я3"}, "КОД"},
      {"utf8.dbf", {"Фиджи", "Na??o", "?? €"}, {"ё1", "Ж2", "Я3"}, "КОД"},
      {"latin1.shp", {"Na??o", "Cr?me"}, {"?1", "?2"}, "CODE"},
      {"cp1252.shp", {"Na??o", "Cr?me", "€uro"}, {"?1", "?2", "?3"}, "CODE"},
      {"dos866.shp", cyrillic, cyrillicCodes, "КОД"},
      {"ldid1251.shp", cyrillic, cyrillicCodes, "КОД"},
      {"cpg1251.shp", cyrillic, cyrillicCodes, "КОД"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.file);
    const polvex::TLayer* layer = Open(Encoded(c.file));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Content().fields.size(), 2u);
    EXPECT_EQ(layer->Content().fields[1].name, platform::Utf8ToCp1251(c.secondField));
    std::vector<std::string> names, codes;
    for (const auto& object : layer->Content().objects) {
      names.push_back(object->values[0]);
      codes.push_back(object->values[1]);
    }
    EXPECT_EQ(names, Cp1251(c.names));
    EXPECT_EQ(codes, Cp1251(c.codes));
  }
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

}  // namespace
