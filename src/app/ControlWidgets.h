#pragma once

// The widgets of the drill editor's controls: one factory per control kind makes the Qt widget,
// action or menu of a control of the table, named after it; the widgets mirror the control when it
// changes and hand the user's clicks, edits and choices back to the editor's logic.

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <map>

#include "drill/Controls.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace kivrano {

class TViewerMainForm;

// A glyph drawn sharp for the screen: pixel size times the device pixel ratio.
QPixmap GlyphPixmap(const TGlyph& glyph, int width, int height, float unitsWide = kGlyphGrid,
                    float unitsHigh = kGlyphGrid, qreal devicePixelRatio = 1);
// The icon of a button's glyph at the usual sizes; a null icon without a glyph.
QIcon GlyphIcon(const TGlyph& glyph);

class TControlWidgets : public QObject {
 public:
  explicit TControlWidgets(TViewerMainForm& form, QObject* parent = nullptr);

  // The widget of a control that stands in a layout or tool bar (fields, lists, check boxes,
  // labels, buttons, pictures, drop-down buttons), parented to parent.
  QWidget* MakeWidget(const TControl& control, QWidget* parent);
  // The action of a menu item or tool button, parented to parent.
  QAction* MakeAction(const TControl& control, QObject* parent);
  // The menu of a menu, submenu or popup menu with its items, parented to parent.
  QMenu* MakeMenu(const TControl& control, QWidget* parent);
  // Fills a tool bar with its controls.
  void FillToolBar(const TControl& bar, QToolBar* toolBar);
  // A widget made elsewhere for a control (the window itself, a tool bar).
  void Add(const TControl& control, QObject* object);

  // The Qt object of a control; none when it has none.
  QObject* Find(const TControl& control) const;
  // Shows the control's state: texts, checked, enabled, visible, value, items.
  void Mirror(const TControl& control);
  // The logic is going: the widgets no longer hand anything to it.
  void Detach() { form_ = nullptr; }
  // Every control that has a Qt object, with it.
  const std::map<const TControl*, QObject*>& Objects() const { return objects_; }

 private:
  // The user's action, passed on to the logic; a failure is shown as the toolkit shows errors.
  void Clicked(const TControl& control);
  void ValueChanged(const TControl& control, const std::string& value);
  void FillMenu(const TControl& menu, QMenu* qmenu);

  TViewerMainForm* form_;
  std::map<const TControl*, QObject*> objects_;
  // Set while a widget is brought up to date, so that its signals are not taken for the user's.
  bool mirroring_ = false;
};

}  // namespace kivrano
