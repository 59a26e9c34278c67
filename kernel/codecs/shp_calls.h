#pragma once
// The shapefile calls the kernel makes through the "Shapelib.dll" library,
// bound by name; an entry the library lacks stays null.
#include <shapefil.h>

namespace platform {
class LoadedLibrary;
}

namespace polvex {

struct ShapelibCalls {
  decltype(&::SHPOpen) SHPOpen = nullptr;
  decltype(&::SHPGetInfo) SHPGetInfo = nullptr;
  decltype(&::SHPReadObject) SHPReadObject = nullptr;
  decltype(&::SHPDestroyObject) SHPDestroyObject = nullptr;
  decltype(&::SHPClose) SHPClose = nullptr;
  decltype(&::SHPCreate) SHPCreate = nullptr;
  decltype(&::SHPCreateObject) SHPCreateObject = nullptr;
  decltype(&::SHPWriteObject) SHPWriteObject = nullptr;
  decltype(&::DBFOpen) DBFOpen = nullptr;
  decltype(&::DBFGetRecordCount) DBFGetRecordCount = nullptr;
  decltype(&::DBFGetFieldCount) DBFGetFieldCount = nullptr;
  decltype(&::DBFGetFieldInfo) DBFGetFieldInfo = nullptr;
  decltype(&::DBFReadIntegerAttribute) DBFReadIntegerAttribute = nullptr;
  decltype(&::DBFReadStringAttribute) DBFReadStringAttribute = nullptr;
  decltype(&::DBFReadDoubleAttribute) DBFReadDoubleAttribute = nullptr;
  decltype(&::DBFIsAttributeNULL) DBFIsAttributeNULL = nullptr;
  decltype(&::DBFIsRecordDeleted) DBFIsRecordDeleted = nullptr;
  decltype(&::DBFCreate) DBFCreate = nullptr;
  // Creation with the code page declared; a library without it creates plainly.
  decltype(&::DBFCreateEx) DBFCreateEx = nullptr;
  decltype(&::DBFAddField) DBFAddField = nullptr;
  decltype(&::DBFWriteStringAttribute) DBFWriteStringAttribute = nullptr;
  decltype(&::DBFWriteIntegerAttribute) DBFWriteIntegerAttribute = nullptr;
  decltype(&::DBFWriteDoubleAttribute) DBFWriteDoubleAttribute = nullptr;
  decltype(&::DBFWriteNULLAttribute) DBFWriteNULLAttribute = nullptr;
  decltype(&::DBFWriteAttributeDirectly) DBFWriteAttributeDirectly = nullptr;
  decltype(&::DBFClose) DBFClose = nullptr;
  // Opening through file hooks; a library without them is opened plainly.
  decltype(&::SASetupDefaultHooks) SASetupDefaultHooks = nullptr;
  decltype(&::SHPOpenLL) SHPOpenLL = nullptr;
  decltype(&::DBFOpenLL) DBFOpenLL = nullptr;

  bool CanRead() const;
  bool CanWrite() const;
};

ShapelibCalls BindShapelibCalls(const platform::LoadedLibrary& library);

}  // namespace polvex
