#pragma once
// The hourglass while a view works, unless a window holds the mouse (a drag).
namespace polvex {

class TMapView;

struct TBusyCursor {
  // Nested Begin calls; only the outermost pair shows and takes the cursor.
  int depth = 0;
  bool cursorSet = false;
};

void BeginBusyCursor(TMapView& view);
void EndBusyCursor(TMapView& view);

// The busy cursor for the lifetime of the scope.
class TBusyScope {
 public:
  explicit TBusyScope(TMapView& view) : view_(view) { BeginBusyCursor(view_); }
  ~TBusyScope() { EndBusyCursor(view_); }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TMapView& view_;
};

}  // namespace polvex
