// The document commands: new, open, save, save as; pages and the page label; zoom; undo and redo;
// clipboard and delete; stacking, grouping and alignment; the position fields and their refresh
// from the shape the view reports. Each is a thin call into the document view.

#include "drill/DocumentCommands.h"

#include <filesystem>

#include "base/Exception.h"
#include "drill/DocumentGlyphs.h"
#include "drill/Main.h"
#include "drill/MainWindow.h"
#include "engine/dtpPage.h"
#include "platform/Dialogs.h"

namespace kivrano {

namespace {

// The editor's own settings of the view, which a drawing does not carry: clearing the view for a
// new or opened drawing resets them, so they are put back afterwards.
class TKeptViewSettings {
 public:
  explicit TKeptViewSettings(TdtpDocument& doc)
      : doc_(doc), printQuality_(doc.PrintQuality()), undoPastSave_(doc.UndoPastSave()) {}
  void Restore() {
    doc_.SetPrintQuality(printQuality_);
    doc_.SetUndoPastSave(undoPastSave_);
  }

 private:
  TdtpDocument& doc_;
  TPrintQualityType printQuality_;
  bool undoPastSave_;
};

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The position fields: the label and what each shows.
constexpr const char* kFieldLabels[] = {"Links", "Rechts", "Top", "Onder", "Breedte", "Hoogte"};

}  // namespace

// ---- questions and dialogs ----

int TViewerMainForm::Confirm(int line, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  return Dialogs().CaptionedMessageDlg(messages_.Line(mlConfirm), messages_.Line(line), mtConfirmation, buttons,
                                       defaultButton);
}

TFileDialogOptions TViewerMainForm::FileDialogOptions(const std::string& title) const {
  TFileDialogOptions options;
  options.Title = title;
  options.Filter = "Tekeningen|*.hsf";
  options.DefaultExt = "hsf";
  options.InitialDir = saveDialogFolder_.empty() ? DrawingFolderPath() : saveDialogFolder_;
  return options;
}

void TViewerMainForm::RunCommand(const std::function<void()>& operation, bool reported) {
  try {
    operation();
  } catch (const Exception& e) {
    if (reported) ReportError(e);
  }
}

// ---- file commands ----

bool TViewerMainForm::SaveChangesFirst() {
  const int answer = Confirm(mlSaveChanges, MsgButtons({mbYes, mbNo, mbCancel}), mbYes);
  if (answer == mrNo) return true;
  // Yes goes on only once the drawing is saved: cancelling the save dialog keeps the drawing.
  return answer == mrYes && Save1Click();
}

void TViewerMainForm::New1Click() {
  TdtpComponent& doc = *dtpComponent1_;
  if (doc.Modified() && !SaveChangesFirst()) return;
  TKeptViewSettings kept(doc);
  const float renderDpi = doc.RenderDPI();
  try {
    doc.NewDocument();
    kept.Restore();
    doc.SetRenderDPI(renderDpi);
    doc.SetHelperMethod(hmGrid);
    doc.SetViewStyle(vsNormal);
    doc.ResetZoom();
    doc.SetModified(false);
  } catch (const Exception& e) {
    ReportError(e);
    return;
  }
  currentFileName_.clear();
  clickCount_ = 0;
  UpdatePageLabel();
}

void TViewerMainForm::Open1Click() {
  const std::optional<std::string> chosen = Dialogs().OpenDialog(FileDialogOptions("Open een tekening"));
  // Opening another drawing over unsaved changes asks first, as New does.
  if (chosen && (!dtpComponent1_->Modified() || SaveChangesFirst())) {
    TKeptViewSettings kept(*dtpComponent1_);
    try {
      dtpComponent1_->LoadFromFile(*chosen);
      kept.Restore();
      currentFileName_ = *chosen;
    } catch (const Exception& e) {
      // A drawing that cannot be read leaves the current one and its name as they were, and the
      // user learns why nothing opened.
      Dialogs().MessageDlg(*chosen + ": " + e.what(), mtError, MsgButtons({mbOK}));
    }
  }
  UpdatePageLabel();
}

void TViewerMainForm::OpenStartDocument() {
  if (env_.DocumentPath.empty()) return;
  TKeptViewSettings kept(*dtpComponent1_);
  try {
    dtpComponent1_->LoadFromFile(env_.DocumentPath);
    kept.Restore();
  } catch (const Exception& e) {
    // Start-up goes on with the drawing the view holds.
    Dialogs().MessageDlg(env_.DocumentPath + ": " + e.what(), mtError, MsgButtons({mbOK}));
  }
}

bool TViewerMainForm::Save1Click() {
  if (currentFileName_.empty()) return SaveWithDialog(mlOverwrite);
  return SaveTo(currentFileName_);
}

bool TViewerMainForm::SaveAs1Click() { return SaveWithDialog(mlOverwriteSaveAs); }

bool TViewerMainForm::SaveWithDialog(int overwriteLine) {
  TFileDialogOptions options = FileDialogOptions("");
  const std::filesystem::path folder = DrawingFolderPath();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (std::filesystem::is_directory(folder, error)) options.FileName = (folder / defaultFileName_).string();
  const std::optional<std::string> chosen = Dialogs().SaveDialog(options);
  if (!chosen) return false;
  if (FileExists(*chosen) && Confirm(overwriteLine, MsgButtons({mbYes, mbNo, mbCancel}), mbNo) != mrYes) return false;
  if (!SaveTo(*chosen)) return false;
  currentFileName_ = *chosen;
  saveDialogFolder_ = std::filesystem::path(*chosen).parent_path().string();
  return true;
}

bool TViewerMainForm::SaveTo(const std::string& path) {
  try {
    dtpComponent1_->SaveToFile(path);
    return true;
  } catch (const Exception& e) {
    ReportError(e);
    return false;
  }
}

// ---- pages ----

void TViewerMainForm::Addnewpageatend2Click() {
  TdtpComponent& doc = *dtpComponent1_;
  try {
    doc.AddPage(nullptr);
    doc.SetCurrentPageIndex(doc.CurrentPageIndex() + 1);
  } catch (const Exception& e) {
    ReportError(e);
  }
  UpdatePageLabel();
}

void TViewerMainForm::Insertpagehere1Click() {
  TdtpComponent& doc = *dtpComponent1_;
  try {
    auto page = std::make_unique<TdtpPage>();
    page->SetDocWidth(doc.DefaultPageWidth());
    page->SetDocHeight(doc.DefaultPageHeight());
    doc.InsertPage(std::max(doc.CurrentPageIndex(), 0), std::move(page));
  } catch (const Exception& e) {
    ReportError(e);
  }
  UpdatePageLabel();
}

void TViewerMainForm::DeletePage1Click() {
  TdtpComponent& doc = *dtpComponent1_;
  if (Confirm(mlDeletePage, MsgButtons({mbYes, mbNo}), mbYes) == mrYes) {
    try {
      doc.DeletePage(doc.CurrentPageIndex());
      // A drawing always keeps a page to draw on: deleting the only one leaves an empty page.
      if (doc.PageCount() == 0) doc.AddPage(nullptr);
      if (!doc.CurrentPage()) doc.SetCurrentPageIndex(std::min(doc.CurrentPageIndex(), doc.PageCount() - 1));
    } catch (const Exception& e) {
      ReportError(e);
    }
  }
  UpdatePageLabel();
}

void TViewerMainForm::NextPage1Click() {
  TdtpComponent& doc = *dtpComponent1_;
  if (doc.CurrentPageIndex() < doc.PageCount() - 1) doc.SetCurrentPageIndex(doc.CurrentPageIndex() + 1);
  UpdatePageLabel();
}

void TViewerMainForm::PreviousPage1Click() {
  TdtpComponent& doc = *dtpComponent1_;
  if (doc.CurrentPageIndex() > 0) doc.SetCurrentPageIndex(doc.CurrentPageIndex() - 1);
  UpdatePageLabel();
}

// ---- position fields ----

void TViewerMainForm::ShowShapeFields(TdtpShape* shape) {
  if (!shape) return;
  try {
    const TFloatRect r = shape->GetBoundsRect();
    const double values[6] = {r.Left, r.Right, r.Top, r.Bottom, r.Right - r.Left, r.Bottom - r.Top};
    for (int i = 0; i < 6; ++i) {
      controls_.Get("Edit" + std::to_string(i + 1)).SetText(FormatMillimetres(values[i], env_.NumberFormat));
    }
    shapeDescription_ = TShapeDescription{shape->ClassName(), shape->GetDisplayName(), shape->GetIndex()};
  } catch (const Exception&) {
  }
}

void TViewerMainForm::EditExit(int field) {
  TdtpComponent& doc = *dtpComponent1_;
  if (field < 1 || field > 6 || !doc.HasSelection()) return;
  auto number = [this](int i, double& value) {
    return ParseUserNumber(controls_.Get("Edit" + std::to_string(i)).Text(), env_.NumberFormat, value);
  };
  double value = 0;
  double height = 0;
  if (!number(field, value)) return;
  // Width and height are applied together.
  if (field >= 5 && (!number(5, value) || !number(6, height))) return;
  TdtpShape* shape = doc.Selection(0);
  const auto v = static_cast<float>(value);
  try {
    doc.BeginUndo();
    switch (field) {
      case 1: shape->SetBoundsLeft(v); break;
      case 2: shape->SetBoundsRight(v); break;
      case 3: shape->SetBoundsTop(v); break;
      case 4: shape->SetBoundsBottom(v); break;
      default: shape->SetDocSize(v, static_cast<float>(height)); break;
    }
    doc.EndUndo();
  } catch (const Exception&) {
    doc.EndUndo();
  }
  // The change is reported once the undo step closes, without naming the shape: the fields are
  // refreshed from it here.
  ShowShapeFields(shape);
}

// ---- the controls ----

namespace {

// The controls that call one operation of the view: the menu items (Text their caption) and the
// tool buttons of the first row and the context menu, with the operation's failures swallowed or
// reported in a message box.
struct TOperationControl {
  const char* Name;
  const char* Parent;
  int Order;
  const char* Text;
  void (TdtpDocument::*Operation)();
  bool Reported;
  const char* Shortcut;
};

constexpr bool kSwallowed = false;
constexpr bool kReported = true;

// Orders left free in the first row: 50 (page settings), 60, 70 (printing), 130 (export).
constexpr TOperationControl kOperationControls[] = {
    {"Undo1", "MenuItem1", 10, "Ongedaan maken", &TdtpDocument::Undo, kSwallowed, "Ctrl+Z"},
    {"Redo1", "MenuItem1", 20, "Opnieuw", &TdtpDocument::Redo, kSwallowed, "Ctrl+Shift+Z"},
    {"Cut1", "MenuItem1", 40, "Knippen", &TdtpDocument::CutToClipboard, kSwallowed, "Ctrl+X"},
    {"Copy1", "MenuItem1", 50, "Kopiëren", &TdtpDocument::CopyToClipboard, kSwallowed, "Ctrl+C"},
    {"Paste1", "MenuItem1", 60, "Plakken", &TdtpDocument::PasteFromClipboard, kSwallowed, "Ctrl+V"},
    {"Verwijderen1", "MenuItem1", 70, "Verwijderen", &TdtpDocument::DeleteSelection, kSwallowed, ""},
    {"DeleteShapes1", "Shape1", 10, "Verwijderen", &TdtpDocument::DeleteSelection, kSwallowed, ""},
    {"MoveBack1", "Shape1", 30, "Terug", &TdtpDocument::SendBackward, kSwallowed, ""},
    {"MoveFwd1", "Shape1", 40, "Volgende", &TdtpDocument::BringForward, kSwallowed, ""},
    {"ToBkgnd1", "Shape1", 50, "Naar achtergrond", &TdtpDocument::SendToBack, kSwallowed, ""},
    {"ToFgnd1", "Shape1", 60, "Naar voorgrond", &TdtpDocument::BringToFront, kSwallowed, ""},
    {"Group1", "Shape1", 80, "Groeperen", &TdtpDocument::GroupSelection, kSwallowed, ""},
    {"Ungroup1", "Shape1", 90, "Degroeperen", &TdtpDocument::UngroupSelection, kSwallowed, ""},
    {"ZoomIn2", "Page1", 90, "Zoom in", &TdtpDocument::ZoomIn, kReported, ""},
    {"Zoomuit1", "Page1", 100, "Zoom uit", &TdtpDocument::ZoomOut, kReported, ""},
    {"ZoomBreedte1", "Page1", 110, "Zoom breedte", &TdtpDocument::ResetZoom, kReported, ""},
    {"Paginaweergave1", "Page1", 120, "Pagina weergave", &TdtpDocument::ZoomToFit, kReported, ""},
    {"kl8", "ToolbarKL", 90, "Verwijderen", &TdtpDocument::DeleteSelection, kSwallowed, ""},
    {"kl9", "ToolbarKL", 100, "Knippen", &TdtpDocument::CutToClipboard, kSwallowed, ""},
    {"kl10", "ToolbarKL", 110, "Kopiëren", &TdtpDocument::CopyToClipboard, kSwallowed, ""},
    {"kl11", "ToolbarKL", 120, "Plakken", &TdtpDocument::PasteFromClipboard, kSwallowed, ""},
    {"kl12", "ToolbarKL", 150, "Pagina groter maken", &TdtpDocument::ZoomIn, kReported, ""},
    {"kl13", "ToolbarKL", 160, "Pagina kleiner maken", &TdtpDocument::ZoomOut, kReported, ""},
    {"kl14", "ToolbarKL", 170, "Pagina volledig weergeven", &TdtpDocument::ZoomToFit, kReported, ""},
    {"kl15", "ToolbarKL", 180, "Paginabreedte aan scherm aanpassen", &TdtpDocument::ResetZoom, kReported, ""},
    {"kl16", "ToolbarKL", 200, "Ongedaan maken", &TdtpDocument::Undo, kSwallowed, ""},
    {"kl17", "ToolbarKL", 210, "Opnieuw invoeren", &TdtpDocument::Redo, kSwallowed, ""},
    {"kl24", "ToolbarKL", 260, "Send back", &TdtpDocument::SendBackward, kSwallowed, ""},
    {"kl25", "ToolbarKL", 270, "", &TdtpDocument::BringForward, kSwallowed, ""},
    {"kl20", "ToolbarKL", 280, "Naar achtergrond", &TdtpDocument::SendToBack, kSwallowed, ""},
    {"kl21", "ToolbarKL", 290, "Naar voorgrond", &TdtpDocument::BringToFront, kSwallowed, ""},
    {"kl22", "ToolbarKL", 300, "Groeperen ongedaan maken", &TdtpDocument::UngroupSelection, kSwallowed, ""},
    {"kl23", "ToolbarKL", 310, "Figuren groeperen", &TdtpDocument::GroupSelection, kSwallowed, ""},
    // The align buttons take their hints from the language file only.
    {"alignleft", "ToolbarKL", 330, "", &TdtpDocument::AlignLeft, kReported, ""},
    {"alignright", "ToolbarKL", 340, "", &TdtpDocument::AlignRight, kReported, ""},
    {"aligntop", "ToolbarKL", 350, "", &TdtpDocument::AlignTop, kReported, ""},
    {"alignbottom", "ToolbarKL", 360, "", &TdtpDocument::AlignBottom, kReported, ""},
    {"aligncenter", "ToolbarKL", 370, "", &TdtpDocument::AlignHorzCenters, kReported, ""},
    {"alignmiddle", "ToolbarKL", 380, "", &TdtpDocument::AlignVertCenters, kReported, ""},
    {"eerste1", "PopupMenu1", 10, "Ongedaan maken", &TdtpDocument::Undo, kSwallowed, ""},
    {"tweede1", "PopupMenu1", 20, "Opnieuw", &TdtpDocument::Redo, kSwallowed, ""},
    {"derde1", "PopupMenu1", 30, "Knippen", &TdtpDocument::CutToClipboard, kSwallowed, ""},
    {"vierde1", "PopupMenu1", 40, "Kopiëren", &TdtpDocument::CopyToClipboard, kSwallowed, ""},
    {"vijfde1", "PopupMenu1", 50, "Plakken", &TdtpDocument::PasteFromClipboard, kSwallowed, ""},
    {"Verwijderen2", "PopupMenu1", 60, "Verwijderen", &TdtpDocument::DeleteSelection, kSwallowed, ""},
};

}  // namespace

void RegisterDocumentCommands(TControlTable& t, TViewerMainForm& f) {
  auto item = [&t](const char* name, const char* menu, int order, const char* caption, std::function<void()> command,
                   const char* shortcut = "") {
    t.Add({.Name = name,
           .Kind = ckMenuItem,
           .Parent = menu,
           .Order = order,
           .Caption = caption,
           .Shortcut = shortcut,
           .OnClick = std::move(command)});
  };
  auto button = [&t](const char* name, int order, const char* hint, std::function<void()> command) {
    t.Add({.Name = name,
           .Parent = "ToolbarKL",
           .Order = order,
           .Hint = hint,
           .Glyph = DocumentGlyph(name),
           .OnClick = std::move(command)});
  };

  // File menu; orders 50 (preview), 60 (page settings), 70, 80 (printing), 90 (sending) belong to
  // other commands, 100 and 110 close the menu.
  item("Open1", "File1", 10, "Open", [&f] { f.Open1Click(); }, "Ctrl+O");
  item("New1", "File1", 20, "Nieuw", [&f] { f.New1Click(); }, "Ctrl+N");
  item("Save1", "File1", 30, "Opslaan", [&f] { f.Save1Click(); }, "Ctrl+S");
  item("SaveAs1", "File1", 40, "Opslaan als...", [&f] { f.SaveAs1Click(); });
  AddSeparator(t, "MenuItem1", 30);
  // Shape menu; order 110 is the export command.
  AddSeparator(t, "Shape1", 20);
  AddSeparator(t, "Shape1", 70);
  t.Add({.Name = "Align1", .Kind = ckSeparator, .Parent = "Shape1", .Order = 100, .Caption = "-"});
  // Page menu; order 40 is printing the page.
  item("Addnewpageatend2", "Page1", 10, "Pagina bijvoegen ", [&f] { f.Addnewpageatend2Click(); });
  item("Insertpagehere1", "Page1", 20, "Pagina tussenvoegen", [&f] { f.Insertpagehere1Click(); });
  item("DeletePage1", "Page1", 30, "Pagina verwijderen", [&f] { f.DeletePage1Click(); });
  AddSeparator(t, "Page1", 50);
  item("NextPage1", "Page1", 60, "Volgende ", [&f] { f.NextPage1Click(); });
  item("PreviousPage1", "Page1", 70, "Vorige", [&f] { f.PreviousPage1Click(); });
  AddSeparator(t, "Page1", 80);

  // The first tool-bar row.
  button("KL2", 20, "Nieuwe tekening", [&f] { f.New1Click(); });
  button("KL3", 30, "Openen", [&f] { f.Open1Click(); });
  button("KL4", 40, "Opslaan", [&f] { f.Save1Click(); });
  button("kl18", 230, "Vorige pagina", [&f] { f.PreviousPage1Click(); });
  button("kl19", 240, "Volgende pagina", [&f] { f.NextPage1Click(); });
  for (int order : {80, 140, 190, 220, 250, 320, 390}) AddSeparator(t, "ToolbarKL", order);

  // The view's context menu.
  t.Add({.Name = "PopupMenu1", .Kind = ckPopupMenu});

  TdtpComponent& doc = f.View();
  for (const TOperationControl& c : kOperationControls) {
    auto command = [&f, &doc, operation = c.Operation, reported = c.Reported] {
      f.RunCommand([&doc, operation] { (doc.*operation)(); }, reported);
    };
    if (std::string_view(c.Parent) == "ToolbarKL") button(c.Name, c.Order, c.Text, std::move(command));
    else item(c.Name, c.Parent, c.Order, c.Text, std::move(command), c.Shortcut);
  }

  // The position and size fields beside the view; leaving one moves or sizes the first selected
  // shape.
  t.Add({.Name = "Panel2", .Kind = ckPanel, .Order = 900});
  for (int i = 1; i <= 6; ++i) {
    const std::string field = "Edit" + std::to_string(i);
    t.Add({.Name = "Label" + std::to_string(i),
           .Kind = ckLabel,
           .Parent = "Panel2",
           .Order = 10 * i,
           .Caption = kFieldLabels[i - 1],
           .Buddy = field});
    t.Add({.Name = field,
           .Kind = ckEdit,
           .Parent = "Panel2",
           .Order = 10 * i + 1,
           .ChangeOnExit = true,
           .OnChange = [&f, i] { f.EditExit(i); }});
  }
}

}  // namespace kivrano
