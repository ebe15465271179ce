#pragma once
// A plain alert with one "OK" button, shown from any screen.
//
// Threading: main thread only.
#include <string>

#include "kit/ui/ViewController.h"

namespace tavrin {

// Presents, animated, an alert with the title and message and one default
// "OK" action that dismisses it.
void showAlertWithTitile(kit::ViewController& controller, const std::string& title, const std::string& message);

}  // namespace tavrin
