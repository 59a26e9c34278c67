/*
 * Exercises small model utilities: a cycler that walks a list of pointers from a start or over a
 * range, text and number helpers, clone-file naming, scale inversion, fixed style-key values and
 * copying of map objects. The cycler tests compare whole walks collected by Walk, and one of them
 * checks exhaustively that FindNext and Next agree on every start, range, list size and predicate.
 * The object-copy tests build one text feature with TextObject and check which data a clone or
 * attribute copy takes, which it drops, and that edits to the copy never reach the source.
 */
#include "kernel/model/layer/list_cycler.h"
#include "kernel/model/objects/object_copy.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/styles/style_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace polvex {
namespace {

// Drains the cycler until Next returns nullptr. A drained cycler stays at its end until StartAfter
// or SetRange resets it.
std::vector<int> Walk(TListCycler<int>& cycler) {
  std::vector<int> seen;
  while (int* item = cycler.Next()) seen.push_back(*item);
  return seen;
}

TEST(ListCycler, WalksAndRanges) {
  std::vector<int> items = {0, 1, 2, 3, 4};
  std::vector<int*> list;
  for (int& i : items) list.push_back(&i);
  const std::vector<int*> empty;
  using V = std::vector<int>;

  TListCycler<int> none(empty, true);
  EXPECT_EQ(none.Next(), nullptr);

  TListCycler<int> forward(list, true);
  EXPECT_EQ(Walk(forward), (V{0, 1, 2, 3, 4}));
  // LastIndex is the list index of the item Next returned last.
  EXPECT_EQ(forward.LastIndex(), 4);
  forward.StartAfter(2);
  // The walk wraps past the end and stops before reaching the start index 2 again.
  EXPECT_EQ(Walk(forward), (V{3, 4, 0, 1}));
  forward.SetRange(4, true);
  // A range "beyond" the last index, walking forward, holds nothing and does not wrap.
  EXPECT_EQ(Walk(forward), V{});
  forward.SetRange(2, true);
  EXPECT_EQ(Walk(forward), (V{3, 4}));
  forward.SetRange(3, false);
  EXPECT_EQ(Walk(forward), (V{0, 1, 2}));
  // Up to, not including, the starting end itself: nothing.
  forward.SetRange(0, false);
  EXPECT_EQ(Walk(forward), V{});

  TListCycler<int> backward(list, false);
  EXPECT_EQ(Walk(backward), (V{4, 3, 2, 1, 0}));
  backward.StartAfter(1);
  // Walking backward from after index 1 wraps from 0 round to 4 and stops before 1.
  EXPECT_EQ(Walk(backward), (V{0, 4, 3, 2}));
  backward.SetRange(2, true);
  // For a backward cycler, "beyond" means further in the walking direction, towards index 0.
  EXPECT_EQ(Walk(backward), (V{1, 0}));
  backward.SetRange(4, false);
  EXPECT_EQ(Walk(backward), V{});

  std::vector<int*> one = {&items[3]};
  TListCycler<int> single(one, true);
  single.StartAfter(0);
  // With a single item, StartAfter(0) still yields that item once.
  EXPECT_EQ(Walk(single), V{3});

  // Positions outside the list end the walk instead of circling for ever.
  forward.StartAfter(7);
  EXPECT_EQ(Walk(forward), (V{0, 1, 2, 3, 4}));
  forward.SetRange(9, false);
  EXPECT_EQ(Walk(forward), (V{0, 1, 2, 3, 4}));
  backward.SetRange(-3, true);
  EXPECT_EQ(Walk(backward), V{});
}

// FindNext meets the items Next meets, in the same order, and leaves the walk
// where Next would: every start and range on lists of 0, 1, 2 and 5 items, the
// wanted items being all, the odd ones or none.
TEST(ListCycler, FindNextStopsWhereNextWould) {
  std::vector<int> items = {0, 1, 2, 3, 4};
  using Setup = std::function<void(TListCycler<int>&)>;
  for (size_t size : {0u, 1u, 2u, 5u}) {
    std::vector<int*> list;
    for (size_t i = 0; i < size; ++i) list.push_back(&items[i]);
    std::vector<std::pair<std::string, Setup>> setups = {{"whole", [](TListCycler<int>&) {}}};
    // Starting at -1 and going up to size covers out-of-range positions on both sides of every
    // list.
    for (int i = -1; i <= static_cast<int>(size); ++i) {
      setups.push_back({"after " + std::to_string(i), [i](TListCycler<int>& c) { c.StartAfter(i); }});
      setups.push_back({"beyond " + std::to_string(i), [i](TListCycler<int>& c) { c.SetRange(i, true); }});
      setups.push_back({"before " + std::to_string(i), [i](TListCycler<int>& c) { c.SetRange(i, false); }});
    }
    const std::function<bool(int*)> wanted[] = {[](int*) { return true; }, [](int* item) { return *item % 2 == 1; },
                                                [](int*) { return false; }};
    for (bool forward : {true, false})
      for (const auto& [name, setup] : setups)
        for (size_t w = 0; w < std::size(wanted); ++w) {
          SCOPED_TRACE(testing::Message() << size << " items, " << (forward ? "forward, " : "backward, ") << name
                                          << ", predicate " << w);
          // This reference run uses Next alone and records each wanted item together with its
          // LastIndex.
          TListCycler<int> stepping(list, forward);
          setup(stepping);
          std::vector<std::pair<int, int32_t>> stepped, found;  // item and LastIndex at each wanted item
          while (int* item = stepping.Next())
            if (wanted[w](item)) stepped.push_back({*item, stepping.LastIndex()});
          // Every second wanted item is taken with Next, so each find must leave
          // the walk right after its item.
          TListCycler<int> mixed(list, forward);
          setup(mixed);
          // Alternates one FindNext with a Next-driven search for the following wanted item, so
          // both calls must leave the position where the reference run had it.
          for (;;) {
            int* item = mixed.FindNext(wanted[w]);
            if (!item) break;
            found.push_back({*item, mixed.LastIndex()});
            while (int* next = mixed.Next())
              if (wanted[w](next)) {
                found.push_back({*next, mixed.LastIndex()});
                break;
              }
          }
          EXPECT_EQ(found, stepped);
          // Once FindNext has failed, the walk is exhausted.
          EXPECT_EQ(mixed.Next(), nullptr);
        }
  }
}

// Leading and trailing white space and a leading minus are accepted. A plus sign, a space after
// the minus, fractions and trailing letters are rejected.
TEST(SmallHelpers, IntegerTexts) {
  struct Case {
    const char* text;
    int integer;
  };
  const Case cases[] = {{" 12 ", 1}, {"1.5", 0}, {"", 0}, {"-", 1}, {"-7", 1}, {"\t\r\n", 0},
                        {"12a", 0},  {"+3", 0}, {"0", 1}, {"- 3", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsIntegerStr(c.text), c.integer) << '"' << c.text << '"';
  // Text starting with a digit passes even though letters follow, and the empty text fails.
  EXPECT_EQ(IsDigitStr("7up"), 1);
  EXPECT_EQ(IsDigitStr(""), 0);
  EXPECT_EQ(IsEven(-3), 0);
  EXPECT_EQ(IsEven(-4), 1);
  // The difference between -2 and 3 is exactly 5, and the bound is inclusive. A difference of 6
  // fails.
  EXPECT_EQ(AbsDiffWithin(-2, 3, 5), 1);
  EXPECT_EQ(AbsDiffWithin(-2, 4, 5), 0);
  // 0x1FF comes back as 0x7F, so the bits above the low seven are dropped for this value.
  EXPECT_EQ(IntToShiftState(0x1FF), 0x7F);
}

// The directory is stripped, with either slash style, and the extension is kept. The suffix goes
// before the extension, and a suffix already present, matched regardless of case, gets 1 or its
// number increased. Digits that do not follow the suffix are kept, and the suffix is appended
// after them.
TEST(SmallHelpers, CloneNames) {
  struct Case {
    const char* file;
    const char* clone;
  };
  const Case cases[] = {
      {"Roads", "RoadsClone"},
      {"/maps/Roads.tab", "RoadsClone.tab"},
      {"RoadsClone.TAB", "RoadsClone1.TAB"},
      {"RoadsClone7", "RoadsClone8"},
      {"roadsclone9.shp", "roadsClone10.shp"},
      {"a1", "a1Clone"},
      {"Roads12", "Roads12Clone"},
      {"C:\\maps\\Clone", "Clone1"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeCloneName(c.file, "Clone"), c.clone) << c.file;
}

TEST(SmallHelpers, ScaleInversion) {
  // Zero maps to 1e14 and 1e14 maps back to zero. Other values are divided into 800, so 800 / 0.5
  // = 1600.
  EXPECT_EQ(InvertScale(0.0, 800), 1e14);
  EXPECT_EQ(InvertScale(1e14, 800), 0.0);
  EXPECT_DOUBLE_EQ(InvertScale(0.5, 800), 1600.0);
  double k = 1600.0;
  // InvertScaleVar returns 800 / 1600 = 0.5 and also writes it back into its argument.
  EXPECT_DOUBLE_EQ(InvertScaleVar(k, 800), 0.5);
  EXPECT_DOUBLE_EQ(k, 0.5);
}

// The expected keys are fixed values that the key functions must keep reproducing. The "Symbol"
// and "Symbom" pair shows that one changed character changes the key.
TEST(StyleKeys, GoldenValues) {
  EXPECT_EQ(PenKey(255, 46, 1), 0xF5B98DBDu);
  EXPECT_EQ(PenKey(0, 2, 1), 0xF5B98D14u);
  EXPECT_EQ(PenKey(0x1FFFFFFF, 1, 1), 0xFC68C4CEu);
  EXPECT_EQ(PenKey(0, 2, 2), 0xBCF53674u);
  EXPECT_EQ(PenKey(0, 2, 3), 0xECB59767u);
  EXPECT_EQ(BrushKey(0x1FFFFFFF, 0xFFFFFF, 47, 1), 0xE9FFFFFEu);
  EXPECT_EQ(BrushKey(0xFFFFFF, 0xFFFFFF, 0, 0), 0xB1FFFFFEu);
  EXPECT_EQ(SymbolKey("", 0, 0, 16, 1), 0xB2A1A083u);
  EXPECT_EQ(SymbolKey("S", 0, 0, 12, 183), 0x9F49F96Bu);
  EXPECT_EQ(SymbolKey("Sy", 0, 0, 12, 183), 0x8BF216C3u);
  EXPECT_EQ(SymbolKey("Symbol", 0, 0, 12, 183), 0x0C0C39EDu);
  EXPECT_EQ(SymbolKey("Symbom", 0, 0, 12, 183), 0x0D0D3AECu);
  EXPECT_EQ(StyleBmpKey(0, -1, 0), 0xFFFFFF42u);
  EXPECT_EQ(StyleBmpKey(3, 5, 1), 0x1FF92964u);
}

TFeatureM TextObject() {
  TFeatureM f;
  f.id = 4;
  f.type = FT_TEXT;
  f.selected = 1;
  f.parts.resize(1);
  f.parts[0].points = {{1, 2}};
  f.parts[0].vertices3D = {1, 2, 3};
  f.box = {1, 2, 1, 2};
  f.EditExtras().text.emplace();
  f.EditExtras().text->lines = {"first", "second"};
  f.EditExtras().text->fontName = "Arial";
  // The first value holds a CR LF inside it, to show that copying does not split a value.
  f.values = {"line one\r\nline two", "", "last"};
  // penByRange is set here so that the tests can show every copy drops it.
  f.EditExtras().penByRange = {3, 4};
  f.pen = 9;
  return f;
}

TEST(ObjectCopies, CloneOwnsEverythingItHolds) {
  const TFeatureM source = TextObject();
  // With true the clone takes the values. Later edits to its points and text lines must leave the
  // source unchanged.
  auto clone = CloneObj(source, true);
  EXPECT_EQ(clone->id, 4);
  EXPECT_EQ(clone->values, source.values);  // a value with a line break stays one value
  EXPECT_TRUE(clone->Extras().penByRange.empty());
  clone->parts[0].points[0].x = 100;
  clone->EditExtras().text->lines[0] = "changed";
  EXPECT_EQ(source.parts[0].points[0].x, 1);
  EXPECT_EQ(source.Extras().text->lines[0], "first");
  EXPECT_TRUE(CloneObj(source, false)->values.empty());
}

TEST(ObjectCopies, CopyObjAttrsKeepsTheTargetsGeometry) {
  const TFeatureM source = TextObject();
  TFeatureM target;
  target.id = 11;
  target.type = FT_POLYLINE;
  target.parts.resize(2);
  target.parts[1].points = {{5, 5}, {6, 6}};
  target.box = {5, 5, 6, 6};
  // The target keeps its id, parts and box, and takes the source's type, pen, values and text, but
  // not penByRange.
  CopyObjAttrs(target, source);
  EXPECT_EQ(target.id, 11);
  EXPECT_EQ(target.partCount(), 2);
  EXPECT_EQ(target.box.xmax, 6);
  EXPECT_EQ(target.type, FT_TEXT);
  EXPECT_EQ(target.pen, 9);
  EXPECT_EQ(target.values, source.values);
  ASSERT_TRUE(target.Extras().text.has_value());
  EXPECT_EQ(target.Extras().text->lines, source.Extras().text->lines);
  EXPECT_TRUE(target.Extras().penByRange.empty());
}

TEST(ObjectCopies, PicturesPlacedOnARectangle) {
  TPictureM picture;
  picture.picture = QImage(200, 100, QImage::Format_RGB32);
  picture.picture.fill(Qt::white);
  picture.enlargeFailRatio = 3;
  // The 40 x 20 box over 200 x 100 pixels gives 0.2 per pixel. The height step is negative, and
  // the origin is the top-left corner (10, 40), so rows run downwards. The enlargeFailRatio is
  // reset to 0.
  PlacePictureOnRect(picture, {10, 20, 50, 40});
  EXPECT_DOUBLE_EQ(picture.pixelWidth, 0.2);
  EXPECT_DOUBLE_EQ(picture.pixelHeight, -0.2);
  EXPECT_EQ(picture.originX, 10);
  EXPECT_EQ(picture.originY, 40);
  EXPECT_EQ(picture.enlargeFailRatio, 0);

  TFeatureM source;
  source.type = FT_PICTURE;
  source.EditExtras().picture = picture;
  auto clone = CloneObj(source, true);
  clone->EditExtras().picture->picture.fill(Qt::red);
  // Filling the clone's image red leaves the source's pixel white, so the clone's image is
  // detached from the source.
  EXPECT_NE(source.Extras().picture->picture.pixel(0, 0), clone->Extras().picture->picture.pixel(0, 0));
}

}  // namespace
}  // namespace polvex
