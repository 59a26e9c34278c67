#pragma once
// The program's handle on one layer of a kernel map view. It keeps the
// layer's stable id and asks the kernel for the layer's index before every
// call, since indices shift when other layers come and go. Texts are
// Windows-1251 bytes, as the kernel takes them.
#include "polvex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

// The fields of the program's own layers, in this order; the user id of
// their objects is the value of the first.
inline constexpr char kObjectIdField[] = "object_ID";
inline constexpr char kObjectTitleField[] = "object_Title";

class TMapLayer {
 public:
  // With a file name the kernel opens the file as a new layer; without one
  // it creates an empty layer, with the two standard fields when withFields
  // is set. A layer the kernel refuses is reported in a message box and the
  // object keeps a negative id; otherwise the layer is made visible.
  TMapLayer(PvMapView* view, bool withFields, std::string fileName, std::string name);
  // Wraps a layer that exists already; creates and reads nothing.
  struct ExistingTag {};
  TMapLayer(ExistingTag, PvMapView* view, int32_t layerId, std::string name);
  // Deletes the kernel layer.
  virtual ~TMapLayer();
  TMapLayer(const TMapLayer&) = delete;
  TMapLayer& operator=(const TMapLayer&) = delete;

  PvMapView* View() const { return view_; }
  int32_t LayerId() const { return layerId_; }
  const std::string& Name() const { return name_; }
  const std::string& FileName() const { return fileName_; }

  // The layer's current index; -1 when the kernel does not know the id.
  int32_t Index() const;

  void DeleteAllObjects();
  void DeleteObjectsByUI(int32_t uiId);
  void SetAllVisible(bool visible);
  void SetVisibleByUI(int32_t uiId, bool visible);

  void SetAsEditLayer();
  // The field's text, at most 255 characters; "" when the kernel refuses.
  std::string GetFieldValue(int32_t field, int32_t objectId) const;
  bool SetFieldValue(int32_t field, int32_t objectId, std::string_view text);
  int32_t GetObjectUI(int32_t objectId) const;

  // Reads the layer's parameter record, changes the numbered field and
  // writes the whole record back. Integer fields take the value rounded;
  // font names (16, 45) take the text form. A number the record has no
  // field for changes nothing but the record is still written back.
  void SetParam(int number, double value);
  void SetParam(int number, std::string_view text);

  // The working copy of the layer's parameter record as last read or written.
  const std::array<std::byte, 512>& ViewParam() const { return viewParam_; }

 private:
  void ReadViewParam(int32_t index);
  std::vector<int32_t> AllObjectIds(int32_t index) const;
  std::vector<int32_t> ObjectIdsByUI(int32_t index, int32_t uiId) const;

  PvMapView* view_;
  int32_t layerId_ = -1;
  std::string name_;
  std::string fileName_;
  std::array<std::byte, 512> viewParam_{};
};

}  // namespace pv
