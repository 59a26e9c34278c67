// The shapefile calls bound by name.
#include "kernel/codecs/shp_calls.h"

#include "platform/library_loader.h"

namespace polvex {

// Each field is looked up by the string of its own name and cast to its own pointer type, so a
// field cannot be bound to a differently named entry.
#define PV_BIND(name) calls.name = library.Function<decltype(calls.name)>(#name)

// Binds all 29 entries, including DBFCreateEx, SASetupDefaultHooks, SHPOpenLL and DBFOpenLL, which
// neither CanRead nor CanWrite requires.
ShapelibCalls BindShapelibCalls(const platform::LoadedLibrary& library) {
  ShapelibCalls calls;
  PV_BIND(SHPOpen);
  PV_BIND(SHPGetInfo);
  PV_BIND(SHPReadObject);
  PV_BIND(SHPDestroyObject);
  PV_BIND(SHPClose);
  PV_BIND(SHPCreate);
  PV_BIND(SHPCreateObject);
  PV_BIND(SHPWriteObject);
  PV_BIND(DBFOpen);
  PV_BIND(DBFGetRecordCount);
  PV_BIND(DBFGetFieldCount);
  PV_BIND(DBFGetFieldInfo);
  PV_BIND(DBFReadIntegerAttribute);
  PV_BIND(DBFReadStringAttribute);
  PV_BIND(DBFReadDoubleAttribute);
  PV_BIND(DBFIsAttributeNULL);
  PV_BIND(DBFIsRecordDeleted);
  PV_BIND(DBFCreate);
  PV_BIND(DBFCreateEx);
  PV_BIND(DBFAddField);
  PV_BIND(DBFWriteStringAttribute);
  PV_BIND(DBFWriteIntegerAttribute);
  PV_BIND(DBFWriteDoubleAttribute);
  PV_BIND(DBFWriteNULLAttribute);
  PV_BIND(DBFWriteAttributeDirectly);
  PV_BIND(DBFClose);
  PV_BIND(SASetupDefaultHooks);
  PV_BIND(SHPOpenLL);
  PV_BIND(DBFOpenLL);
  return calls;
}

#undef PV_BIND

// True only when every call the read path needs is bound. The hooked openings are not required,
// since opening falls back to SHPOpen and DBFOpen.
bool ShapelibCalls::CanRead() const {
  return SHPOpen && SHPGetInfo && SHPReadObject && SHPDestroyObject && SHPClose && DBFOpen && DBFGetRecordCount &&
         DBFGetFieldCount && DBFGetFieldInfo && DBFReadIntegerAttribute && DBFReadStringAttribute &&
         DBFReadDoubleAttribute && DBFIsAttributeNULL && DBFIsRecordDeleted && DBFClose;
}

// SHPDestroyObject, SHPClose and DBFClose are needed here as well as for reading. DBFCreateEx is
// not required, because DBFCreate serves without it.
bool ShapelibCalls::CanWrite() const {
  return SHPCreate && SHPCreateObject && SHPWriteObject && SHPDestroyObject && SHPClose && DBFCreate &&
         DBFAddField && DBFWriteStringAttribute && DBFWriteIntegerAttribute && DBFWriteDoubleAttribute &&
         DBFWriteNULLAttribute && DBFWriteAttributeDirectly && DBFClose;
}

}  // namespace polvex
