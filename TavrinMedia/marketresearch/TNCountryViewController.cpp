/*
 * Narrows a process-wide country list to the names that begin with the field's text and turns a
 * picked row into the profile's country. viewDidLoad fills the shared list, each edit rebuilds
 * filteredCountriesList_ from it as copies, and the table methods read only that filtered copy, so
 * row numbers count within the matches. The edit handler must therefore rebuild the copy before it
 * reloads the table. Next and the stored country change together on a pick and when nothing
 * matches; an edit that still has matches leaves both as they were.
 */
#include "TavrinMedia/marketresearch/TNCountryViewController.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ClassRegistry.h"
#include "TavrinMedia/marketresearch/TNSurveyProfile.h"

namespace tavrin {

namespace {

// The entry's "name", or none for an entry that is no dictionary with a text name.
const std::string* nameOf(const nlohmann::json& entry) {
  if (!entry.is_object()) return nullptr;
  auto it = entry.find("name");
  if (it == entry.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

// An empty prefix begins every text, so a caller that wants no match for it must rule it out
// first. The comparison is exact, so both sides must already be in the same case: "France" does
// not begin with "fra" here.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TNCountryViewController::TNCountryViewController(std::optional<std::string> nibName, const kit::Bundle* nibBundle)
    : TNProfileBaseViewController(std::move(nibName), nibBundle) {}

void TNCountryViewController::registerClass(kit::ClassRegistry& registry) {
  registry.registerClass<TNCountryViewController>("TNCountryViewController", "TNProfileBaseViewController")
      .weakOutlet("questionLabel", &TNCountryViewController::questionLabel_)
      .weakOutlet("tableView", &TNCountryViewController::tableView_)
      .weakOutlet("inputField", &TNCountryViewController::inputField_);
}

// Read and written on the main thread only, by the screens.
std::optional<nlohmann::json>& TNCountryViewController::sharedCountriesList() {
  // Built on the first call and kept until the process ends, so every screen gets the same object.
  // It starts absent, which viewDidLoad takes as the sign to read the file.
  static std::optional<nlohmann::json> list;
  return list;
}

const std::optional<nlohmann::json>& TNCountryViewController::countriesList() { return sharedCountriesList(); }

void TNCountryViewController::viewDidLoad() {
  TNProfileBaseViewController::viewDidLoad();
  filteredCountriesList_ = nlohmann::json::array();
  auto& list = sharedCountriesList();
  if (list) return;
  const auto path = kit::Bundle::bundleForClass().pathForResource("countries", "plist");
  if (!path) {
    kit::log("Country list not found: countries.plist");
    return;
  }
  auto read = kit::readPropertyList(*path);
  if (!read || !read->is_array()) {
    kit::log("Country list unreadable or not a list: " + *path);
    return;
  }
  // Set only after both checks have passed, so a list that is present is an array and the edit
  // loop needs no type check of its own.
  list = std::move(*read);
}

void TNCountryViewController::viewWillAppear(bool animated) {
  TNProfileBaseViewController::viewWillAppear(animated);
  if (auto label = questionLabel()) label->setText(questionText().value_or(""));
  auto owner = profile();
  if (owner && owner->country()) {
    enableNextBtn();
    const std::string* name = nameOf(*owner->country());
    if (auto field = inputField()) field->setText(name ? *name : std::string());
  } else {
    // The field's text is left alone here; only Next changes.
    disableNextBtn();
  }
}

// --- text field -------------------------------------------------------------------

bool TNCountryViewController::textFieldShouldReturn(kit::TextField& field) {
  field.resignFirstResponder();
  if (auto flow = delegate()) flow->countryInputEnd();
  return false;
}

void TNCountryViewController::textFieldDidBeginEditing(kit::TextField&) {
  if (auto flow = delegate()) flow->countryInputBegin();
}

bool TNCountryViewController::textFieldShouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                                     const std::string& replacement) {
  auto table = tableView();
  if (table) table->setHidden(false);
  // kit's field refuses a range outside its text before it asks; one that
  // comes anyway changes nothing here.
  const auto after = kit::replacingTextRange(field.text(), range, replacement);
  if (!after) return true;
  // The field asks before it changes, so the match uses the text as it will be: with "Fr" in the
  // field and "a" typed at the end, typed is "fra" and an entry named "France" is kept.
  const std::string typed = kit::text::lowercase(*after);
  filteredCountriesList_ = nlohmann::json::array();
  // An absent list or an emptied field leaves no matches; without the second test an empty text
  // would list every named country.
  if (const auto& list = countriesList(); list && !typed.empty()) {
    for (const auto& entry : *list) {
      const std::string* name = nameOf(entry);
      if (name && startsWith(kit::text::lowercase(*name), typed)) filteredCountriesList_.push_back(entry);
    }
  }
  if (filteredCountriesList_.empty()) {
    if (table) table->setHidden(true);
    disableNextBtn();
    if (auto owner = profile()) owner->setCountry(std::nullopt);
  }
  // Runs when nothing matched too, so the table drops the rows of the previous text.
  if (table) table->reloadData();
  return true;
}

// --- table view -------------------------------------------------------------------

const nlohmann::json* TNCountryViewController::filteredEntry(long row) const {
  if (row < 0 || size_t(row) >= filteredCountriesList_.size()) return nullptr;
  // Points into the filtered list, so it holds only until the next edit replaces that list.
  return &filteredCountriesList_[size_t(row)];
}

long TNCountryViewController::numberOfRowsInSection(kit::TableView&, long) {
  return long(filteredCountriesList_.size());
}

std::shared_ptr<kit::TableViewCell> TNCountryViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                                   const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  }
  const nlohmann::json* entry = filteredEntry(indexPath.row());
  const std::string* name = entry ? nameOf(*entry) : nullptr;
  // Set even when there is no name, as a reused cell may still carry the text of its former row.
  cell->textLabel()->setText(name ? *name : std::string());
  return cell;
}

void TNCountryViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  if (auto field = inputField()) field->resignFirstResponder();
  if (auto flow = delegate()) flow->countryInputEnd();
  if (auto table = tableView()) table->setHidden(true);
  // The row counts within the filtered list, not the full one: with the matches Niger and Nigeria,
  // row 1 is Nigeria. For a row outside it the keyboard is closed and the table hidden by now, but
  // the field's text, the profile and Next stay as they were.
  const nlohmann::json* entry = filteredEntry(indexPath.row());
  if (!entry) return;
  const std::string* name = nameOf(*entry);
  if (auto field = inputField()) field->setText(name ? *name : std::string());
  if (auto owner = profile()) owner->setCountry(*entry);
  enableNextBtn();
}

}  // namespace tavrin
