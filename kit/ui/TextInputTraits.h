#pragma once
// What a text field or text view asks of the keyboard, kept as values (the
// headless keyboard types anything).
//
// Threading: value types.
namespace kit {

enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress,
  DecimalPad,
  Twitter,
  WebSearch,
};

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall, Continue };

enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

enum class AutocorrectionType { Default, No, Yes };

}  // namespace kit
