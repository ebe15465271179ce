#pragma once
// The country question: while the user types, a table under the field lists
// every country whose name begins with the typed letters, whatever their
// case, in the list's order; picking a row puts the name in the field,
// stores the whole entry ("name" and "code") as the profile's country and
// enables Next. Text that begins no name hides the table, disables Next and
// removes the stored country. Editing asks the flow to move the screen up
// (countryInputBegin); a pick or Return moves it back (countryInputEnd).
//
// The countries are the framework's "countries" property list, read by the
// first screen that finds the process-wide list absent and then shared; a
// missing file, or one whose root is no list, leaves it absent (logged), so
// the next screen reads it again.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "TavrinMedia/marketresearch/TNProfileBaseViewController.h"
#include "TavrinMedia/TavrinMediaExport.h"

namespace tavrin {

class TAVRIN_EXPORT TNCountryViewController : public TNProfileBaseViewController,
                                public kit::TextFieldDelegate,
                                public kit::TextFieldShouldReturn,
                                public kit::TextFieldDidBeginEditing,
                                public kit::TextFieldShouldChangeCharacters,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate,
                                public kit::TableViewDidSelectRow {
 public:
  static constexpr const char* kCellIdentifier = "UITableViewCellDefault";

  explicit TNCountryViewController(std::optional<std::string> nibName = std::string("TNCountryViewController"),
                                   const kit::Bundle* nibBundle = nullptr);
  std::string className() const override { return "TNCountryViewController"; }
  static void registerClass(kit::ClassRegistry& registry);

  // Reads the country list when the process has none yet.
  void viewDidLoad() override;
  // The question; the stored country's name in the field with Next
  // enabled, or Next disabled.
  void viewWillAppear(bool animated) override;

  // The process-wide list (an array of entries); none until read.
  static const std::optional<nlohmann::json>& countriesList();
  // The entries that begin with the field's text, in the list's order.
  const nlohmann::json& filteredCountriesList() const { return filteredCountriesList_; }

  // --- text field -------------------------------------------------------------
  // Closes the keyboard, tells the flow, and keeps the field as it is.
  bool textFieldShouldReturn(kit::TextField& field) override;
  void textFieldDidBeginEditing(kit::TextField& field) override;
  // Lists the countries that the text after the change begins; always
  // lets the change through.
  bool textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                              const std::string& replacement) override;

  // --- table view -------------------------------------------------------------
  long numberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                            const kit::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

  // --- outlets ---------------------------------------------------------------
  std::shared_ptr<kit::Label> questionLabel() const { return questionLabel_.lock(); }
  std::shared_ptr<kit::TableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<kit::TextField> inputField() const { return inputField_.lock(); }

 private:
  friend class TNCountryViewControllerTestPeer;
  static std::optional<nlohmann::json>& sharedCountriesList();
  // The entry of a row of the filtered list; none outside it.
  const nlohmann::json* filteredEntry(long row) const;

  nlohmann::json filteredCountriesList_ = nlohmann::json::array();
  std::weak_ptr<kit::Label> questionLabel_;
  std::weak_ptr<kit::TableView> tableView_;
  std::weak_ptr<kit::TextField> inputField_;
};

}  // namespace tavrin
