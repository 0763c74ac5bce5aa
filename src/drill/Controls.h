#pragma once

// The control table of the drill editor: every control of its windows by object name, with what it
// is, where it sits, its texts (built-in Dutch and in the language in effect), its state, its glyph
// and the command it runs. A click, a typed or chosen value, the language application and the
// stored captions all go through this table; the window toolkit builds its widgets from it, names
// each widget after its control, mirrors the table and hands the user's actions back to it.
//
// A feature adds its controls in a unit of its own:
//   void RegisterLineTools(TControlTable& controls, TViewerMainForm& form);
// called once from RegisterParts (drill/Parts.cpp). Its handlers live in that unit, its tests in
// tests/drill/<Unit>Test.cpp, its scripts in tests/drill/scripts/*.kvs. See src/drill/README.md.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drill/Glyphs.h"

namespace kivrano {

class TdtpDocument;

// The windows of the editor, by the names their controls give as their form.
inline constexpr const char* kMainForm = "TViewerMainForm";
inline constexpr const char* kPageSettingsForm = "TInstelformulier";
inline constexpr const char* kInfoForm = "TInfoform";

enum TControlKind {
  ckForm,            // a window; its caption is the window title, Visible whether it is shown
  ckMenu,            // a menu of the window's menu bar (parent: the form)
  ckSubmenu,         // a menu item that opens a menu of its own
  ckMenuItem,        // a menu item running a command; checkable when it Toggles or has a Group
  ckSeparator,       // a line between menu items or tool buttons
  ckPopupMenu,       // a menu outside the menu bar: dropped down by a button or shown by the view
  ckToolBar,         // a docked tool bar (Dock, Row)
  ckToolButton,      // a tool button; latching in its Group, two-state when it Toggles
  ckDropDownButton,  // a tool button dropping down its DropDownMenu
  ckCheckBox,
  ckRadioButton,     // checked alone in its Group
  ckButton,          // a push button of a dialog
  ckLabel,           // a text; with a Buddy it names that field
  ckLink,            // a text opening the web address in its caption
  ckImage,           // a picture: the glyph in a grid of Width by Height units
  ckEdit,            // a one-line text field
  ckMemo,            // a multi-line text field; lines separated by "\n"
  ckComboBox,        // a list of Items whose text may also be typed
  ckColorBox,        // the sixteen kit colours; ItemIndex 0 to 15
  ckFontBox,         // the installed fonts; the text names one
  ckPanel,           // a pane of controls (the position fields)
  ckStatusBar,
  ckStatusPanel,     // a text panel of the status bar, Width pixels wide (0: the rest)
  ckGauge,           // a progress gauge of the status bar; Position 0 to 100
  ckView,            // a document view showing View (a window's own, such as the preview's)
};

// The control kind's name as messages give it ("tool button").
const char* KindName(TControlKind kind);

// Where a tool bar is docked.
enum TToolBarDock {
  tdTop,       // above the client area, in row Row (1 the first)
  tdLeft,      // at the left edge; the only dock whose bars can be dragged out
  tdViewPane,  // inside the view's pane, above the view
};

// A control as a feature registers it. Unset fields keep these defaults; designated initialisers
// name the fields in this order.
struct TControlSpec {
  std::string Form = kMainForm;
  std::string Name{};
  TControlKind Kind = ckToolButton;
  // The menu, tool bar, panel or form holding the control (empty: the form itself).
  std::string Parent{};
  // Place among the parent's controls, ascending; equal orders keep the order of registration.
  int Order = 0;
  // The built-in (Dutch) texts: caption (menu items, labels, buttons, check boxes, windows) and
  // hint (tool tips of tool buttons and fields).
  std::string Caption{};
  std::string Hint{};
  // The value of a field or list.
  std::string Text{};
  std::vector<std::string> Items{};
  int ItemIndex = -1;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  // Latching buttons, radio buttons and radio menu items of one group: one checked at a time.
  std::string Group{};
  // A tool button or menu item whose click turns its checked state over.
  bool Toggles = false;
  int Tag = 0;
  // The popup menu a drop-down button drops down.
  std::string DropDownMenu{};
  // The field a label names.
  std::string Buddy{};
  // The key of a menu item, as "Ctrl+Z".
  std::string Shortcut{};
  // A field whose change handler runs when it is left, rather than at every change.
  bool ChangeOnExit = false;
  TToolBarDock Dock = tdTop;
  int Row = 0;
  // Pixels: status panels and gauges; grid units: images.
  int Width = 0;
  int Height = 0;
  // A label shown large and bold (the product name).
  bool Heading = false;
  TGlyph Glyph{};
  // The document a view control shows (not owned).
  TdtpDocument* View = nullptr;
  // The command of a click (menu items, buttons, tool buttons, check boxes after their change).
  std::function<void()> OnClick{};
  // After the user changed the value (check boxes, radio buttons, fields, lists, colour boxes).
  std::function<void()> OnChange{};
  // Windows: before showing; on a request to close (false keeps it open).
  std::function<void()> OnShow{};
  std::function<bool()> OnClose{};
};

class TControlTable;

// Wrong use of a control (an unknown name, a value it cannot take): a fault of the caller, not a
// failure of the editor, so the handlers that catch the editor's failures let it pass.
class EControlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TControl {
 public:
  TControl(TControlTable& table, TControlSpec spec);

  const std::string& Form() const { return spec_.Form; }
  const std::string& Name() const { return spec_.Name; }
  TControlKind Kind() const { return spec_.Kind; }
  const std::string& Parent() const { return spec_.Parent; }
  int Order() const { return spec_.Order; }
  const std::string& Group() const { return spec_.Group; }
  bool Toggles() const { return spec_.Toggles; }
  int Tag() const { return spec_.Tag; }
  const std::string& DropDownMenu() const { return spec_.DropDownMenu; }
  const std::string& Buddy() const { return spec_.Buddy; }
  const std::string& Shortcut() const { return spec_.Shortcut; }
  bool ChangeOnExit() const { return spec_.ChangeOnExit; }
  TToolBarDock Dock() const { return spec_.Dock; }
  int Row() const { return spec_.Row; }
  int Width() const { return spec_.Width; }
  int Height() const { return spec_.Height; }
  bool Heading() const { return spec_.Heading; }
  const TGlyph& Glyph() const { return spec_.Glyph; }
  TdtpDocument* View() const { return spec_.View; }
  // The grid the glyph draws in: the button grid, or Width by Height for images.
  float GlyphUnitsWide() const;
  float GlyphUnitsHigh() const;
  // The texts before any language applied.
  const std::string& DesignCaption() const { return spec_.Caption; }
  const std::string& DesignHint() const { return spec_.Hint; }
  const std::vector<std::string>& DesignItems() const { return spec_.Items; }

  // ---- state; every change is reported to the table's OnChanged ----
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& text);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  bool Checked() const { return checked_; }
  // Checking a control of a group clears the others of its group.
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Windows: shown modal, taking every action until they close.
  bool Modal() const { return modal_; }
  int Position() const { return position_; }
  void SetPosition(int position);
  // Windows: where the user left the window's top-left corner on the screen, in pixels; none
  // while the window toolkit places it.
  const std::optional<TPoint>& Place() const { return place_; }
  void SetPlace(std::optional<TPoint> place);

  // Handlers; a later feature may assign them to a control registered before.
  std::function<void()> OnClick;
  std::function<void()> OnChange;
  std::function<void()> OnShow;
  std::function<bool()> OnClose;

 private:
  friend class TControlTable;
  void Changed();

  TControlTable& table_;
  TControlSpec spec_;
  std::string caption_;
  std::string hint_;
  std::string text_;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool modal_ = false;
  int position_ = 0;
  std::optional<TPoint> place_;
};

class TControlTable {
 public:
  TControlTable() = default;
  TControlTable(const TControlTable&) = delete;
  TControlTable& operator=(const TControlTable&) = delete;

  // Registers a control. Raises EControlError for a name its form holds already, a parent that is
  // not registered (parents come first) and a form that is not registered (forms have none).
  TControl& Add(TControlSpec spec);

  // The control of a form by name; none when there is no such control.
  TControl* Find(std::string_view name, std::string_view form = kMainForm) const;
  // The same; raises EControlError when there is none.
  TControl& Get(std::string_view name, std::string_view form = kMainForm) const;
  // The controls of that name in every window.
  std::vector<TControl*> Named(std::string_view name) const;
  // Every control, in the order of registration.
  const std::vector<std::unique_ptr<TControl>>& All() const { return controls_; }
  // The controls whose parent is control (a form: its controls without a parent), in their order.
  std::vector<TControl*> Children(const TControl& control) const;
  TControl* ParentOf(const TControl& control) const;
  // The window a control belongs to.
  TControl& FormOf(const TControl& control) const;
  // The controls of a group in a form.
  std::vector<TControl*> GroupOf(const TControl& control) const;

  // Whether a user could act on the control now: its window is shown (and is the modal window, if
  // one is shown), and it and every control holding it are visible.
  bool Reachable(const TControl& control) const;
  // The modal window shown, none when there is none.
  TControl* ModalForm() const;

  // ---- the user's actions ----
  // What a click does: a check box or two-state button turns over, a latching button or a radio
  // item or button goes down (the others of its group up), then the change handler (for a change)
  // and the command run. Raises EControlError for controls that cannot be clicked (labels, panels).
  void Click(TControl& control);
  // What typing or choosing value does, the change handler included: check and radio buttons take
  // "on" or "off", colour boxes a colour's English name or its number 1 to 16, fields and lists any
  // text. Raises EControlError for a value the control cannot take.
  void SetValue(TControl& control, const std::string& value);

  // ---- windows ----
  // Runs the window's show handler, then shows it.
  void ShowForm(TControl& form, bool modal = false);
  // Asks the window's close handler; hides the window when it agrees. True when it closed.
  bool CloseForm(TControl& form);
  // Hides the window without asking.
  void HideForm(TControl& form);

  // Reported after every change of a control's state.
  std::function<void(const TControl&)> OnChanged;

 private:
  friend class TControl;
  void Changed(const TControl& control) const;
  void Check(TControl& control);

  std::vector<std::unique_ptr<TControl>> controls_;
};

}  // namespace kivrano
