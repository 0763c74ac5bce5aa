/*
 * Keeps a table of named controls grouped by window, each with its caption, text, items, checked,
 * enabled, visible and position state. TControlTable owns every TControl. A setter stores a value
 * only when it differs and then reports the change through the table's OnChanged. Click and
 * SetValue turn a user action into state changes, then fire OnChange only if the state changed,
 * and Click fires OnClick after it. ShowForm, CloseForm and HideForm manage window visibility and
 * modality, which Reachable consults.
 */
#include "drill/Controls.h"

#include <algorithm>
#include <charconv>

#include "drill/KitColors.h"

namespace kivrano {

namespace {

// Adds no escaping, so a quote inside text shows as it stands.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }


// Only the exact lower-case words are accepted; "On" or "1" throws EControlError naming the
// control's kind and name.
bool OnOff(const TControl& control, const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw EControlError(std::string("the ") + KindName(control.Kind()) + " " + control.Name() + " takes on or off, not " +
                      Quoted(value));
}

}  // namespace

// Every enumerator has a case; "control" is returned only for a value outside the enumeration,
// such as one cast from an integer.
const char* KindName(TControlKind kind) {
  switch (kind) {
    case ckForm: return "window";
    case ckMenu: return "menu";
    case ckSubmenu: return "submenu";
    case ckMenuItem: return "menu item";
    case ckSeparator: return "separator";
    case ckPopupMenu: return "popup menu";
    case ckToolBar: return "tool bar";
    case ckToolButton: return "tool button";
    case ckDropDownButton: return "drop-down button";
    case ckCheckBox: return "check box";
    case ckRadioButton: return "radio button";
    case ckButton: return "button";
    case ckLabel: return "label";
    case ckLink: return "link";
    case ckImage: return "picture";
    case ckEdit: return "field";
    case ckMemo: return "text field";
    case ckComboBox: return "list";
    case ckColorBox: return "colour box";
    case ckFontBox: return "font list";
    case ckPanel: return "panel";
    case ckStatusBar: return "status bar";
    case ckStatusPanel: return "status panel";
    case ckGauge: return "gauge";
    case ckView: return "view";
  }
  return "control";
}

// ---- TControl ----

TControl::TControl(TControlTable& table, TControlSpec spec)
    : OnClick(std::move(spec.OnClick)),
      OnChange(std::move(spec.OnChange)),
      OnShow(std::move(spec.OnShow)),
      OnClose(std::move(spec.OnClose)),
      table_(table),
      spec_(std::move(spec)),
      caption_(spec_.Caption),
      hint_(spec_.Hint),
      text_(spec_.Text),
      items_(spec_.Items),
      itemIndex_(spec_.ItemIndex),
      checked_(spec_.Checked),
      enabled_(spec_.Enabled),
      visible_(spec_.Visible) {
  // A colour box always shows one of its colours.
  if (spec_.Kind == ckColorBox) {
    // Whatever items the spec gave are replaced by the kit colour names, and at construction an
    // index outside them, such as -1, becomes 0.
    items_.clear();
    for (const TKitColor& c : kKitColors) items_.emplace_back(c.Name);
    if (itemIndex_ < 0 || itemIndex_ >= kKitColorCount) itemIndex_ = 0;
  }
}

// Only a picture with a positive width in its spec uses that width; every other control uses
// kGlyphGrid.
float TControl::GlyphUnitsWide() const {
  return spec_.Kind == ckImage && spec_.Width > 0 ? static_cast<float>(spec_.Width) : kGlyphGrid;
}

float TControl::GlyphUnitsHigh() const {
  return spec_.Kind == ckImage && spec_.Height > 0 ? static_cast<float>(spec_.Height) : kGlyphGrid;
}

// Every setter reports through here, so OnChanged sees each actual change once.
void TControl::Changed() { table_.Changed(*this); }

void TControl::SetCaption(const std::string& text) {
  // The equality check means setting the same caption sends no notification; the other setters
  // follow the same pattern.
  if (text == caption_) return;
  caption_ = text;
  Changed();
}

void TControl::SetHint(const std::string& text) {
  if (text == hint_) return;
  hint_ = text;
  Changed();
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Changed();
}

void TControl::SetItems(std::vector<std::string> items) {
  if (items == items_) return;
  items_ = std::move(items);
  Changed();
}

void TControl::SetItemIndex(int index) {
  // Any index out of range, such as 5 with 3 items or -2, clears the selection to -1 instead of
  // throwing.
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed();
}

void TControl::SetChecked(bool checked) {
  // Checking a grouped control goes through the table so its siblings are unchecked first;
  // unchecking one falls through and affects it alone.
  if (checked && !spec_.Group.empty()) return table_.Check(*this);
  if (checked == checked_) return;
  checked_ = checked;
  Changed();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TControl::SetPlace(std::optional<TPoint> place) {
  if (place == place_) return;
  place_ = place;
  Changed();
}

void TControl::SetPosition(int position) {
  // Out-of-range values are clamped: 150 becomes 100 and -5 becomes 0.
  position = std::clamp(position, 0, 100);
  if (position == position_) return;
  position_ = position;
  Changed();
}

// ---- TControlTable ----

TControl& TControlTable::Add(TControlSpec spec) {
  if (spec.Name.empty()) throw EControlError("a control needs a name");
  // A window is its own form and has no parent, whatever the spec said.
  if (spec.Kind == ckForm) {
    spec.Form = spec.Name;
    spec.Parent.clear();
    // Windows other than the main one start hidden.
    if (spec.Name != kMainForm) spec.Visible = false;
  } else if (!Find(spec.Form, spec.Form) || Find(spec.Form, spec.Form)->Kind() != ckForm) {
    // A window has to be added before any of its controls.
    throw EControlError("the window " + Quoted(spec.Form) + " of control " + Quoted(spec.Name) + " is not registered");
  }
  // Names are unique only within a window; the same name may appear in several windows, which
  // Named collects.
  if (Find(spec.Name, spec.Form)) {
    throw EControlError("the window " + Quoted(spec.Form) + " holds a control " + Quoted(spec.Name) + " already");
  }
  // A parent has to be added earlier in the same window; its kind is not checked.
  if (!spec.Parent.empty() && !Find(spec.Parent, spec.Form)) {
    throw EControlError("the parent " + Quoted(spec.Parent) + " of control " + Quoted(spec.Name) + " is not registered");
  }
  // Each control is held by unique_ptr, so references returned here stay valid while the vector
  // grows.
  controls_.push_back(std::make_unique<TControl>(*this, std::move(spec)));
  return *controls_.back();
}

// Linear scan in insertion order.
TControl* TControlTable::Find(std::string_view name, std::string_view form) const {
  for (const auto& c : controls_) {
    if (c->Name() == name && c->Form() == form) return c.get();
  }
  return nullptr;
}

TControl& TControlTable::Get(std::string_view name, std::string_view form) const {
  if (TControl* c = Find(name, form)) return *c;
  throw EControlError("the window " + Quoted(form) + " has no control " + Quoted(name));
}

std::vector<TControl*> TControlTable::Named(std::string_view name) const {
  std::vector<TControl*> found;
  for (const auto& c : controls_) {
    if (c->Name() == name) found.push_back(c.get());
  }
  return found;
}

// A window's children are its controls without a parent; any other control's children are those
// naming it as parent in the same window. The stable sort keeps insertion order when Order values
// are equal.
std::vector<TControl*> TControlTable::Children(const TControl& control) const {
  std::vector<TControl*> children;
  const bool form = control.Kind() == ckForm;
  for (const auto& c : controls_) {
    // Skipping the control itself matters for a window, whose empty parent and own form name would
    // otherwise match.
    if (c.get() == &control || c->Form() != control.Form()) continue;
    if (form ? c->Parent().empty() : c->Parent() == control.Name()) children.push_back(c.get());
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const TControl* a, const TControl* b) { return a->Order() < b->Order(); });
  return children;
}

TControl* TControlTable::ParentOf(const TControl& control) const {
  if (control.Kind() == ckForm) return nullptr;
  // A control with no parent hangs directly under its window.
  return Find(control.Parent().empty() ? control.Form() : control.Parent(), control.Form());
}

TControl& TControlTable::FormOf(const TControl& control) const { return Get(control.Form(), control.Form()); }

std::vector<TControl*> TControlTable::GroupOf(const TControl& control) const {
  std::vector<TControl*> group;
  // An empty group means no group at all, not every ungrouped control.
  if (control.Group().empty()) return group;
  for (const auto& c : controls_) {
    if (c->Form() == control.Form() && c->Group() == control.Group()) group.push_back(c.get());
  }
  return group;
}

TControl* TControlTable::ModalForm() const {
  for (const auto& c : controls_) {
    // The first visible modal window in insertion order.
    if (c->Kind() == ckForm && c->Visible() && c->Modal()) return c.get();
  }
  return nullptr;
}

// Checks that the window is visible, that no other modal window is shown, and that every ancestor
// up to the window is visible; the enabled state is not considered.
bool TControlTable::Reachable(const TControl& control) const {
  const TControl& form = FormOf(control);
  if (!form.Visible()) return false;
  if (const TControl* modal = ModalForm(); modal && modal != &form) return false;
  for (const TControl* c = &control; c && c != &form; c = ParentOf(*c)) {
    if (!c->Visible()) return false;
  }
  return true;
}

void TControlTable::Changed(const TControl& control) const {
  if (OnChanged) OnChanged(control);
}

void TControlTable::Check(TControl& control) {
  for (TControl* other : GroupOf(control)) {
    // Writes checked_ directly because SetChecked on a grouped control would call Check again;
    // each real change still notifies.
    if (other != &control && other->checked_) {
      other->checked_ = false;
      other->Changed();
    }
  }
  if (!control.checked_) {
    control.checked_ = true;
    control.Changed();
  }
}

void TControlTable::Click(TControl& control) {
  bool changed = false;
  switch (control.Kind()) {
    case ckCheckBox:
      control.SetChecked(!control.Checked());
      // A check box always counts as changed.
      changed = true;
      break;
    case ckRadioButton:
      // A radio button changes only if it was unchecked, so clicking a checked one fires only
      // OnClick.
      changed = !control.Checked();
      control.SetChecked(true);
      break;
    // Menu items and tool buttons may change their checked state but never fire OnChange.
    case ckMenuItem:
    case ckToolButton:
      if (!control.Group().empty()) {
        control.SetChecked(true);
      } else if (control.Toggles()) {
        control.SetChecked(!control.Checked());
      }
      break;
    // These kinds accept a click without any state change, so only OnClick fires.
    case ckSubmenu:
    case ckMenu:
    case ckPopupMenu:
    case ckDropDownButton:
    case ckButton:
    case ckColorBox:
    case ckFontBox:
    case ckComboBox:
    case ckEdit:
    case ckMemo: break;
    default:
      // Labels, panels, windows and the remaining kinds cannot be clicked.
      throw EControlError(std::string("the ") + KindName(control.Kind()) + " " + control.Name() + " cannot be clicked");
  }
  // OnChange always runs before OnClick.
  if (changed && control.OnChange) control.OnChange();
  if (control.OnClick) control.OnClick();
}

void TControlTable::SetValue(TControl& control, const std::string& value) {
  bool changed = false;
  switch (control.Kind()) {
    case ckCheckBox:
    case ckRadioButton: {
      const bool on = OnOff(control, value);
      changed = on != control.Checked();
      control.SetChecked(on);
      break;
    }
    case ckColorBox: {
      const TKitColor* colour = FindKitColor(value);
      if (!colour) {
        throw EControlError("the colour box " + control.Name() + " takes a colour name (black ... white) or 1 to 16, not " +
                            Quoted(value));
      }
      // Colour numbers start at 1 and item indexes at 0, so colour 3 selects index 2.
      changed = colour->Number - 1 != control.ItemIndex();
      control.SetItemIndex(colour->Number - 1);
      break;
    }
    case ckEdit:
    case ckMemo:
    case ckComboBox:
    case ckFontBox:
      // With ChangeOnExit set, OnChange fires even when the text is unchanged.
      changed = value != control.Text() || control.ChangeOnExit();
      control.SetText(value);
      break;
    default:
      throw EControlError(std::string("the ") + KindName(control.Kind()) + " " + control.Name() + " takes no value");
  }
  // SetValue never fires OnClick.
  if (changed && control.OnChange) control.OnChange();
}

void TControlTable::ShowForm(TControl& form, bool modal) {
  if (form.Kind() != ckForm) throw EControlError(form.Name() + " is not a window");
  // OnShow runs on every call, even when the window is already shown the same way.
  if (form.OnShow) form.OnShow();
  // Showing a visible window again with different modality only updates modal_ and notifies.
  if (form.visible_ && form.modal_ == modal) return;
  form.modal_ = modal;
  form.visible_ = true;
  form.Changed();
}

bool TControlTable::CloseForm(TControl& form) {
  // An OnClose handler returning false keeps the window open; HideForm runs no handler.
  if (form.OnClose && !form.OnClose()) return false;
  HideForm(form);
  return true;
}

void TControlTable::HideForm(TControl& form) {
  // Hiding also clears modality, so ModalForm stops finding the window.
  if (!form.visible_) return;
  form.visible_ = false;
  form.modal_ = false;
  form.Changed();
}

}  // namespace kivrano
