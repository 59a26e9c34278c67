#pragma once
// Collects the events a view sends through its callbacks, for one test at a time.
#include "kernel/include/polvex.h"

#include <cstdint>
#include <string>
#include <vector>

struct RecordedEvent {
  PvMapView* view;
  int32_t code;
  intptr_t param;
  bool extended;      // came through the extended callback
  std::string error;  // the text of EV_ERROR, read during the delivery
};

class EventRecorder {
 public:
  EventRecorder() { current_ = this; }
  ~EventRecorder() { current_ = nullptr; }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  static void Extended(PvMapView* view, int32_t code, intptr_t param) {
    if (!current_) return;
    std::string error = code == EV_ERROR ? std::string(reinterpret_cast<const char*>(param)) : "";
    current_->events.push_back({view, code, param, true, error});
  }
  static void Simple(PvMapView* view, int32_t code) {
    if (current_) current_->events.push_back({view, code, 0, false, {}});
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (const RecordedEvent& e : events) codes.push_back(e.code);
    return codes;
  }

  std::vector<RecordedEvent> events;

 private:
  static inline EventRecorder* current_ = nullptr;
};
