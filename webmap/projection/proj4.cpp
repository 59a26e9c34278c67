/*
 * Wraps one PROJ source/destination pair behind the loaded entry points. The constructor makes a
 * private context and the source system, SetDestination makes the destination and then the
 * transform, and Transform and TryTransform run points through that transform. Every call except
 * the destructor takes the pair's mutex, and the Locked helpers expect it to be held already.
 * lastError_ records the outcome of the latest create or transform call and is what ErrorNumber
 * and ErrorText report. Without PROJ, api_ and context_ stay null, no system is ever made and
 * Valid stays false.
 */
#include "webmap/projection/proj4.h"

#include <cmath>

#include "webmap/projection/proj_error.h"
#include "webmap/projection/proj_library.h"

namespace pv {
namespace {

constexpr const char* kNotLoadedText = "functions from proj.dll could not be loaded";
constexpr const char* kNotValidText = "Projection system is not valid.";

// A "+proj" string names a system only with "+type=crs"; WKT (brackets) and
// PROJJSON (braces) say what they are themselves.
std::string CrsDefinition(std::string_view definition) {
  std::string text(definition);
  // Example: text holding "[" or "{" passes as is; "+proj=longlat +datum=WGS84 +no_defs" gets "
  // +type=crs" appended; text that already holds "+type=" is left alone.
  const bool selfDescribing = text.find_first_of("[{") != std::string::npos;
  if (!selfDescribing && text.find("+type=") == std::string::npos) text += " +type=crs";
  return text;
}

}  // namespace

// The deleters carry the api pointer, so objects are destroyed through the same loaded library,
// and a null pointer is never handed to PROJ.
void TProj4::ObjectDeleter::operator()(PJ* object) const {
  if (object) api->destroy(object);
}

void TProj4::ContextDeleter::operator()(PJ_CONTEXT* context) const {
  if (context) api->context_destroy(context);
}

TProj4::TProj4(std::string_view definition, bool raiseOnError)
    : api_(Proj4Available() ? ProjApi() : nullptr),
      context_(nullptr, ContextDeleter{api_}),
      source_(nullptr, ObjectDeleter{api_}),
      destination_(nullptr, ObjectDeleter{api_}),
      transform_(nullptr, ObjectDeleter{api_}) {
  std::lock_guard lock(mutex_);
  if (api_) {
    context_.reset(api_->context_create());
    // Silences PROJ's own logging for this context; errors are read through context_errno instead.
    if (context_) api_->log_level(context_.get(), PJ_LOG_NONE);
  }
  // Without a context MakeSystem returns null, and with raiseOnError it throws the "could not be
  // loaded" text.
  source_ = MakeSystem(definition, raiseOnError);
}

TProj4::~TProj4() = default;

TProj4::ObjectPtr TProj4::MakeSystem(std::string_view definition, bool raiseOnError) {
  ObjectPtr system(nullptr, ObjectDeleter{api_});
  if (context_) {
    system.reset(api_->create(context_.get(), CrsDefinition(definition).c_str()));
    // lastError_ changes only when a context exists.
    lastError_ = system ? 0 : api_->context_errno(context_.get());
  }
  if (!system && raiseOnError) throw EProj4Error(ErrorTextLocked(lastError_));
  return system;
}

void TProj4::SetDestination(std::string_view definition, bool raiseOnError) {
  std::lock_guard lock(mutex_);
  // The old transform is dropped first, so a failed destination leaves the pair invalid instead of
  // still pointing at the previous destination.
  transform_.reset();
  destination_ = MakeSystem(definition, raiseOnError);
  // When the source failed earlier, no transform is attempted and nothing is raised here, even
  // with raiseOnError.
  if (source_ && destination_) MakeTransformLocked(raiseOnError);
}

void TProj4::MakeTransformLocked(bool raiseOnError) {
  PJ_CONTEXT* context = context_.get();
  ObjectPtr raw(api_->create_crs_to_crs_from_pj(context, source_.get(), destination_.get(),
                                                nullptr, nullptr),
                ObjectDeleter{api_});
  // The normalized transform uses longitude/latitude order whatever axis order the systems
  // declare; the raw object is destroyed on return.
  if (raw) transform_.reset(api_->normalize_for_visualization(context, raw.get()));
  lastError_ = transform_ ? 0 : api_->context_errno(context);
  if (!transform_ && raiseOnError) throw EProj4Error(ErrorTextLocked(lastError_));
}

bool TProj4::Valid() const {
  std::lock_guard lock(mutex_);
  return transform_ != nullptr;
}

std::optional<TPlanePoint> TProj4::TransformLocked(bool toSource, double x, double y) {
  PJ_COORD in;
  in.xyzt = {x, y, 0, 0};
  // Clears the object's error state so that an earlier failure does not carry over to this point.
  api_->errno_reset(transform_.get());
  // The transform runs from the source to the destination.
  const PJ_COORD out = api_->trans(transform_.get(), toSource ? PJ_INV : PJ_FWD, in);
  lastError_ = api_->errno_of(transform_.get());
  // A non-finite result without a PROJ error still counts as a transform failure.
  if (lastError_ == 0 && !(std::isfinite(out.xy.x) && std::isfinite(out.xy.y)))
    lastError_ = PROJ_ERR_COORD_TRANSFM;
  if (lastError_ != 0) return std::nullopt;
  return TPlanePoint{out.xy.x, out.xy.y};
}

std::optional<TPlanePoint> TProj4::TryTransform(bool toSource, double x, double y) {
  std::lock_guard lock(mutex_);
  // An invalid pair returns nothing and leaves lastError_ unchanged.
  if (!transform_) return std::nullopt;
  return TransformLocked(toSource, x, y);
}

TPlanePoint TProj4::Transform(bool toSource, bool raiseOnError, double x, double y) {
  std::lock_guard lock(mutex_);
  if (!transform_) throw EProj4Error(kNotValidText);
  if (auto result = TransformLocked(toSource, x, y)) return *result;
  if (raiseOnError) throw EProj4Error(ErrorTextLocked(lastError_));
  // With raiseOnError false, the input comes back unchanged and the failure stays in lastError_.
  return {x, y};
}

int TProj4::ErrorNumber() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::string TProj4::ErrorText() const {
  std::lock_guard lock(mutex_);
  return ErrorTextLocked(lastError_);
}

std::string TProj4::ErrorTextLocked(int number) const {
  if (!context_) return kNotLoadedText;
  const char* text = api_->context_errno_string(context_.get(), number);
  // A null message from PROJ becomes an empty string.
  return text ? text : "";
}

}  // namespace pv
