/*
 * Wraps one kernel layer. The constructors open or create the layer, and every other method first
 * looks up the layer's current index from its id and passes that index to the kernel calls.
 * Operations on all objects collect the object ids before acting on them. Parameter changes go
 * through a 512-byte record that is read from the kernel, patched at the offset kLayerParamFields
 * gives, and written back whole.
 */
#include "webmap/layer/map_layer.h"

#include <algorithm>

#include "platform/message_box.h"
#include "platform/number_format.h"
#include "webmap/layer/layer_param_fields.h"
#include "webmap/util/program_identity.h"

#include <QString>

#include <cstring>
#include <utility>

namespace pv {

namespace {

constexpr int32_t kTitleWidth = 256;

// Projection of an empty layer: Gauss-Krueger, zone 16, metres.
constexpr int32_t kNewLayerProjKind = 3;
constexpr int32_t kNewLayerZone = 16;
constexpr int32_t kNewLayerUnits = 7;

constexpr int32_t kFieldBufferSize = 256;

// The record array is 512 bytes; this ties it to the size the parameter table assumes.
static_assert(kLayerViewParamSize == 512);

void ReportBadLayer() {
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                           QStringLiteral("Слой не был корректно создан.\r\n"
                                          "Дальнейшая работа программы может быть нестабильной."),
                           platform::MB_OK | platform::MB_ICONWARNING);
}

template <typename T>
void Store(std::array<std::byte, 512>& record, std::size_t offset, T value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

}  // namespace

TMapLayer::TMapLayer(PvMapView* view, bool withFields, std::string fileName, std::string name)
    : view_(view), name_(std::move(name)), fileName_(std::move(fileName)) {
  if (!fileName_.empty()) {
    layerId_ = AddLayerA(view_, fileName_.c_str());
  } else {
    // The id field comes first because the user id of objects is its value; the field count passed
    // below must match these two entries.
    const PvFieldSpec fields[] = {{kObjectIdField, PV_FIELD_INTEGER, 0, 0},
                                  {kObjectTitleField, PV_FIELD_CHARACTER, kTitleWidth, 0}};
    layerId_ = CreateLay(view_, name_.c_str(), 0, 0, 0, 0, kNewLayerProjKind, kNewLayerZone, kNewLayerUnits,
                         withFields ? fields : nullptr, withFields ? 2 : 0);
  }
  // A refused layer keeps its negative id and gets no record read and no visibility set.
  if (layerId_ < 0) {
    ReportBadLayer();
    return;
  }
  ReadViewParam(Index());
  SetParam(kParamVisible, 1);
}

TMapLayer::TMapLayer(ExistingTag, PvMapView* view, int32_t layerId, std::string name)
    : view_(view), layerId_(layerId), name_(std::move(name)) {}

TMapLayer::~TMapLayer() { DelLayer(view_, Index()); }

int32_t TMapLayer::Index() const { return GetLayIndexById(view_, layerId_); }

std::vector<int32_t> TMapLayer::AllObjectIds(int32_t index) const {
  const int32_t count = GetAmountAllObjects(view_, index);
  // A negative count is taken as zero; an empty layer or a failed fetch gives an empty list.
  std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)));
  if (ids.empty() || !GetAllObjects(view_, index, ids.data())) return {};
  return ids;
}

std::vector<int32_t> TMapLayer::ObjectIdsByUI(int32_t index, int32_t uiId) const {
  const int32_t count = GetCountObjsByUI(view_, index, uiId);
  std::vector<int32_t> ids(static_cast<size_t>(std::max(count, 0)));
  if (!ids.empty()) GetObjsByUI(view_, index, uiId, ids.data());
  return ids;
}

void TMapLayer::DeleteAllObjects() {
  const int32_t index = Index();
  // The ids are gathered before deleting, so the deletes do not change the list being walked.
  for (const int32_t id : AllObjectIds(index)) DeleteObj(view_, index, id);
}

void TMapLayer::DeleteObjectsByUI(int32_t uiId) {
  const int32_t index = Index();
  for (const int32_t id : ObjectIdsByUI(index, uiId)) DeleteObj(view_, index, id);
}

void TMapLayer::SetAllVisible(bool visible) {
  const int32_t index = Index();
  // The kernel is given -1 for visible and 0 for hidden.
  for (const int32_t id : AllObjectIds(index)) SetVisibleObj(view_, index, id, visible ? -1 : 0);
}

void TMapLayer::SetVisibleByUI(int32_t uiId, bool visible) {
  const int32_t index = Index();
  for (const int32_t id : ObjectIdsByUI(index, uiId)) SetVisibleObj(view_, index, id, visible ? -1 : 0);
}

void TMapLayer::SetAsEditLayer() { SetEditLay(view_, Index()); }

std::string TMapLayer::GetFieldValue(int32_t field, int32_t objectId) const {
  char buffer[kFieldBufferSize] = {};
  if (!GetValueFieldObjectRestrict(view_, Index(), objectId, field, kFieldBufferSize, buffer)) return {};
  // strnlen stops at the buffer's end even if the kernel fills all 256 bytes without a terminator.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

bool TMapLayer::SetFieldValue(int32_t field, int32_t objectId, std::string_view text) {
  // Copied so that the kernel gets a terminated string; a string_view need not end in a zero byte.
  const std::string value(text);
  return SetValueFieldObject(view_, Index(), objectId, field, value.c_str()) != 0;
}

int32_t TMapLayer::GetObjectUI(int32_t objectId) const { return GetUIObjById(view_, Index(), objectId); }

void TMapLayer::ReadViewParam(int32_t index) { GetViewParam(view_, index, viewParam_.data()); }

void TMapLayer::SetParam(int number, double value) {
  const int32_t index = Index();
  ReadViewParam(index);
  // Example: number 17 is a double at offset 72, so 1.5 is stored as it is; number 20 is an
  // integer at offset 56, where 2.5 becomes 2 and 3.5 becomes 4.
  if (const auto field = FindLayerParamField(number)) {
    if (field->isDouble)
      Store(viewParam_, field->offset, value);
    else  // the integer's 32 bits, as a colour or a bit set is given
      Store(viewParam_, field->offset, static_cast<uint32_t>(platform::RoundHalfEven(value)));
  }
  SetViewParam(view_, index, viewParam_.data());
}

void TMapLayer::SetParam(int number, std::string_view text) {
  const int32_t index = Index();
  ReadViewParam(index);
  const std::string name(text);
  if (number == kParamLabelFontName) SetLabelFontName(view_, index, name.c_str());
  if (number == kParamUniformFontName) SetFontNameUniform(view_, index, name.c_str());
  SetViewParam(view_, index, viewParam_.data());
}

}  // namespace pv
