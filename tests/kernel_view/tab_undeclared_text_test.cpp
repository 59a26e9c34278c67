// MapInfo tables whose text declares no character set ("Neutral", or no
// Charset line), read into layers and written back as .TAB: names that are
// UTF-8 come in as the letters they are (Cyrillic kept, Greek and Chinese as
// '?', said in a message), other bytes as Windows-1251 with a message, and
// GDAL reads the written table's declared Windows-1251 as the same letters.
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/gdal_rows.h"
#include "kernel_view/written_layers_fixture.h"

namespace {

using pv_test::ReadWithGdal;

class UndeclaredText : public WrittenLayers {
 protected:
  static std::string TextFixture(const std::string& name) {
    return std::string(FIXTURES_DIR) + "/styled_text/" + name;
  }

  // The layer's NAME values in UTF-8.
  static std::vector<std::string> Names(const polvex::TLayer& layer) {
    std::vector<std::string> names;
    for (const auto& object : layer.Content().objects) names.push_back(platform::Cp1251ToUtf8(object->values.at(1)));
    return names;
  }
};

TEST_F(UndeclaredText, Utf8IsReadAsUtf8AndTheRestAsWindows1251) {
  const std::vector<std::string> expected = {"Москва", "?????", "??", "Riga", "Тверь"};
  for (const char* fixture : {"neutral.mif", "undeclared.mif", "neutral.tab"}) {
    SCOPED_TRACE(fixture);
    view_->CloseAll();
    TakeMessages();
    const polvex::TLayer* layer = Open(TextFixture(fixture));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Names(*layer), expected);
    // GDAL passes the bytes through: the UTF-8 names it gives are those read.
    const std::vector<pv_test::GdalRow> source = ReadWithGdal(TextFixture(fixture));
    ASSERT_EQ(source.size(), expected.size());
    EXPECT_EQ(source[0].text.at("NAME"), expected[0]);
    EXPECT_EQ(source[3].text.at("NAME"), expected[3]);
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("заменены на '?' (7)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("прочитаны как Windows-1251 (1)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(fixture), std::string::npos) << messages[0];

    const std::string copy = Out(std::string("copy_") + fixture + ".tab");
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, 0, copy.c_str()), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    const std::vector<pv_test::GdalRow> written = ReadWithGdal(copy);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i].text.at("NAME"), expected[i]) << i;
  }
}

TEST_F(UndeclaredText, Utf8CyrillicAloneIsReadWithoutAMessage) {
  const polvex::TLayer* layer = Open(TextFixture("neutral_cyrillic.mif"));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(Names(*layer), (std::vector<std::string>{"Москва", "Санкт-Петербург"}));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

}  // namespace
