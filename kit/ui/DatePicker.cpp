#include "kit/ui/DatePicker.h"

#include <chrono>

namespace kit {

// Starts at the current time, as the platform's picker does.
DatePicker::DatePicker() : date_(std::chrono::system_clock::now()) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(std::chrono::system_clock::now()) {}

Date DatePicker::clamp(Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  // A maximum below the minimum wins, as the later limit read.
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

void DatePicker::setDate(Date date, bool /*animated*/) {
  KIT_ASSERT_MAIN_THREAD();
  date_ = clamp(date);
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
  minimum_ = date;
  date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
  maximum_ = date;
  date_ = clamp(date_);
}

bool DatePicker::userPicked(Date date) {
  KIT_ASSERT_MAIN_THREAD();
  if (!isEnabled()) return false;
  Date picked = clamp(date);
  if (picked == date_) return true;
  date_ = picked;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
  return true;
}

}  // namespace kit
