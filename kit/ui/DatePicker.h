#pragma once
// A date wheel: the date shown, an optional earliest and latest date, and the
// mode as a value. A user's pick (pickDate in tests) is clamped into the
// range and sends ValueChanged when it changes the date; setting the date in
// code sends nothing.
//
// Threading: main thread only.
//
//   picker->setMaximumDate(kit::Date(std::chrono::system_clock::now()));
//   picker->addAction([&](kit::Object*) { onDatePicked(); }, kit::ControlEvent::ValueChanged);
#include <optional>

#include "kit/foundation/Dates.h"
#include "kit/KitExport.h"
#include "kit/ui/Control.h"

namespace kit {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class KIT_EXPORT DatePicker : public Control {
 public:
  DatePicker();
  explicit DatePicker(const Rect& frame);
  std::string className() const override { return "DatePicker"; }

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode) { KIT_ASSERT_MAIN_THREAD(); mode_ = mode; }

  Date date() const { return date_; }
  // Clamped into the range; no event.
  void setDate(Date date, bool animated = false);
  const std::optional<Date>& minimumDate() const { return minimum_; }
  const std::optional<Date>& maximumDate() const { return maximum_; }
  // A date outside a new range moves to its nearest end.
  void setMinimumDate(std::optional<Date> date);
  void setMaximumDate(std::optional<Date> date);

  // A user's pick: clamped; ValueChanged when the date changed. False when
  // the picker is disabled.
  bool userPicked(Date date);

 private:
  Date clamp(Date date) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  Date date_;
  std::optional<Date> minimum_;
  std::optional<Date> maximum_;
};

}  // namespace kit
