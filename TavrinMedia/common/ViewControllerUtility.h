#pragma once
// A plain alert with one button, shown from any screen.
//
// Threading: main thread only.
#include <functional>
#include <string>

#include "kit/ui/ViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

// Presents, animated, an alert with the title and message and one default
// "OK" action that dismisses it.
TAVRIN_EXPORT void showAlertWithTitile(kit::ViewController& controller, const std::string& title, const std::string& message);

// Presents, animated, an alert with the title and message and one default
// action of the given title with no handler (the screens' own "Ok" alerts).
TAVRIN_EXPORT void presentOneButtonAlert(kit::ViewController& controller, const std::string& title, const std::string& message,
                           const std::string& buttonTitle);
// The same, with a handler that runs once the alert has been dismissed.
TAVRIN_EXPORT void presentOneButtonAlert(kit::ViewController& controller, const std::string& title, const std::string& message,
                           const std::string& buttonTitle, std::function<void()> handler);

}  // namespace tavrin
