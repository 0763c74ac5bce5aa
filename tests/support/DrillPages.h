#pragma once

// Drill pages built in code, shared by the render checksum tests and the rendering benchmarks:
// the print benchmark's pitch page, the editor's drill page (figures, arrows, texts, a picture)
// and a page of shapes that render through their caches (turned, transparent, mirrored, grouped,
// with a shadow) and busy pages of many shapes. Each builder fills the document's current page.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "shapes/dtpBitmapShape.h"
#include "shapes/dtpFigures.h"
#include "shapes/dtpFreehandShape.h"
#include "shapes/dtpLineShape.h"
#include "shapes/dtpMemoShape.h"
#include "shapes/dtpShadowEffects.h"
#include "shapes/dtpTextShape.h"
#include "storage/PngCodec.h"
#include "storage/dtpResource.h"
#include "support/DrillLayouts.h"

namespace kivrano::testing {

template <class Shape>
std::unique_ptr<Shape> PitchOutline(float left, float top, float width, float height) {
  auto shape = std::make_unique<Shape>();
  shape->SetBounds(left, top, width, height);
  shape->SetUseFill(false);
  shape->SetOutlineColor(kPitchGreen);
  shape->SetOutlineWidth(0.6f);
  return shape;
}

// A pitch with its markings, players as discs and triangles, passes and runs as arrows and
// freehand strokes; page selects the positions.
inline void BuildPitchPage(TdtpDocument& doc, int page) {
  doc.AddShape(PitchOutline<TdtpRectangleShape>(15, 18, 180, 260));
  doc.AddShape(PitchOutline<TdtpRectangleShape>(55, 18, 100, 40));
  doc.AddShape(PitchOutline<TdtpRectangleShape>(55, 238, 100, 40));
  doc.AddShape(PitchOutline<TdtpEllipseShape>(85, 128, 40, 40));
  auto halfway = std::make_unique<TdtpLineShape>();
  halfway->SetPoint(0, {15, 148});
  halfway->SetPoint(1, {195, 148});
  halfway->SetLineWidth(0.6f);
  halfway->SetFillColor(kPitchGreen);
  doc.AddShape(std::move(halfway));
  for (int i = 0; i < kDrillPlayers; ++i) {
    const TPitchPlayer p = PitchPlayer(page, i);
    std::unique_ptr<TdtpPolygonShape> player;
    if (p.Triangle) {
      player = std::make_unique<TdtpDrieHShape>();
    } else {
      player = std::make_unique<TdtpEllipseShape>();
    }
    player->SetBounds(p.Left, p.Top, 8, 8);
    player->SetFillColor(p.Kit);
    player->SetOutlineColor(0);
    player->SetOutlineWidth(0.3f);
    player->SetName("Rspeler " + std::to_string(i + 1));
    doc.AddShape(std::move(player));
  }
  for (int i = 0; i < kDrillArrows; ++i) {
    const TPitchArrow a = PitchArrow(page, i);
    auto arrow = std::make_unique<TdtpLineShape>();
    arrow->SetLineWidth(0.5f);
    arrow->SetFillColor(kArrowNavy);
    arrow->Arrows(1)->SetStyle(Arrow);
    arrow->SetPoint(0, {a.X0, a.Y0});
    arrow->SetPoint(1, {a.X1, a.Y1});
    doc.AddShape(std::move(arrow));
  }
  for (int i = 0; i < kDrillStrokes; ++i) {
    auto stroke = std::make_unique<TdtpFreehandShape>();
    for (const auto& [x, y] : PitchStroke(page, i)) stroke->AddPoint(x, y);
    doc.AddShape(std::move(stroke));
  }
}

// count players, cones, arrows and boxes spread over the current page (see BusyItems).
inline void BuildBusyPage(TdtpDocument& doc, int count) {
  for (const TBusyItem& item : BusyItems(count)) {
    std::unique_ptr<TdtpShape> shape;
    if (item.Kind == bkArrow) {
      auto arrow = std::make_unique<TdtpLineShape>();
      arrow->SetLineWidth(0.5f);
      arrow->SetFillColor(item.Color);
      arrow->Arrows(1)->SetStyle(Arrow);
      arrow->SetPoint(0, {item.Left, item.Top});
      arrow->SetPoint(1, {item.Left + item.Width, item.Top + item.Height});
      shape = std::move(arrow);
    } else {
      std::unique_ptr<TdtpPolygonShape> figure;
      if (item.Kind == bkPlayer) figure = std::make_unique<TdtpEllipseShape>();
      if (item.Kind == bkCone) figure = std::make_unique<TdtpDrieHShape>();
      if (item.Kind == bkBox) {
        figure = std::make_unique<TdtpRectangleShape>();
        figure->SetUseFill(false);
        figure->SetOutlineColor(item.Color);
        figure->SetOutlineWidth(0.4f);
      } else {
        figure->SetFillColor(item.Color);
        figure->SetOutlineColor(0);
        figure->SetOutlineWidth(0.3f);
      }
      figure->SetBoundsAndAngle(item.Left, item.Top, item.Width, item.Height, item.Angle);
      shape = std::move(figure);
    }
    doc.AddShape(std::move(shape));
  }
}

// ---- the editor's drill page: a landscape field with players, a cone, arrows, texts, a picture ----

// The goal picture as a PNG file's bytes.
inline std::vector<uint8_t> GoalPicturePng() {
  std::vector<uint32_t> pixels = GoalPixels();
  return EncodePng(TPixelView{pixels.data(), kGoalWidth, kGoalHeight});
}

// Writes the goal picture to pictureFile and places it, loaded from there, at (left, top).
inline TdtpShape* AddGoalPicture(TdtpDocument& doc, const std::string& pictureFile, float left, float top) {
  const std::vector<uint8_t> png = GoalPicturePng();
  std::ofstream(pictureFile, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
  auto picture = std::make_unique<TdtpBitmapShape>();
  picture->SetBounds(left, top, 0, 0);
  picture->Resource().LoadFromFile(pictureFile);
  TdtpShape* raw = picture.get();
  doc.AddShape(std::move(picture));
  return raw;
}

// Turns the current page into a 297 x 210 mm page of its own size.
inline void MakeLandscape(TdtpDocument& doc) {
  TdtpPage* page = doc.CurrentPage();
  page->SetIsDefaultPage(false);
  page->SetBounds(0, 0, 297, 210);
}

// The picture file is written to pictureFile and loaded from there.
inline void BuildEditorDrillPage(TdtpDocument& doc, const std::string& pictureFile) {
  MakeLandscape(doc);
  auto add = [&doc](std::unique_ptr<TdtpShape> shape, float l, float t, float w, float h, const char* name) {
    shape->SetBounds(l, t, w, h);
    shape->SetName(name);
    doc.AddShape(std::move(shape));
  };
  auto field = std::make_unique<TdtpRectangleShape>();
  field->SetFillColor(0x32A02E);
  field->SetOutlineColor(0xFFFFFF);
  field->SetOutlineWidth(0.8f);
  add(std::move(field), 20, 20, 257, 170, "T1");
  const TColor kits[] = {0x2020D0, 0xD07020};
  for (int i = 0; i < 8; ++i) {
    auto player = std::make_unique<TdtpEllipseShape>();
    player->SetFillColor(kits[i % 2]);
    add(std::move(player), 50 + 25 * static_cast<float>(i), 60 + 30 * static_cast<float>(i % 3), 8, 8, "S");
  }
  auto cone = std::make_unique<TdtpDrieHShape>();
  cone->SetFillColor(0x00A5FF);
  add(std::move(cone), 140, 150, 7, 7, "K");
  auto line = [&doc](std::unique_ptr<TdtpLineShape> shape, TFloatPoint from, TFloatPoint to) {
    shape->SetPoint(0, from);
    shape->SetPoint(1, to);
    shape->SetLineWidth(0.7f);
    shape->Arrows(1)->SetStyle(Arrow);
    shape->SetName("L");
    doc.AddShape(std::move(shape));
  };
  line(std::make_unique<TdtpLineShape>(), {60, 70}, {170, 120});
  line(std::make_unique<TdtpLineShape2>(), {90, 160}, {230, 60});
  auto title = std::make_unique<TdtpTextShape>();
  title->SetText("Positiespel 4 tegen 2");
  title->SetFontHeight(7);
  title->SetFontColor(0xFFFFFF);
  title->SetDocLeft(30);
  title->SetDocTop(25);
  doc.AddShape(std::move(title));
  auto memo = std::make_unique<TdtpMemoShape>();
  memo->SetBounds(200, 150, 70, 20);
  memo->SetLines({"Twee toetsen balbezit,", "daarna snel omschakelen naar het doel."});
  memo->SetFontColor(0xFFFFFF);
  doc.AddShape(std::move(memo));
  AddGoalPicture(doc, pictureFile, 240, 95);
}

// ---- shapes through their caches: turned, transparent, mirrored, flipped, grouped, shadowed ----

inline void BuildCachedShapesPage(TdtpDocument& doc, const std::string& pictureFile) {
  MakeLandscape(doc);
  auto disc = std::make_unique<TdtpEllipseShape>();
  disc->SetBoundsAndAngle(30, 30, 40, 20, 30);
  disc->SetFillColor(0x2020D0);
  disc->SetOutlineWidth(0.5f);
  doc.AddShape(std::move(disc));
  auto veil = std::make_unique<TdtpRectangleShape>();
  veil->SetBounds(50, 40, 80, 50);
  veil->SetFillColor(0xD07020);
  veil->SetMasterAlpha(120);
  doc.AddShape(std::move(veil));
  auto cone = std::make_unique<TdtpDrieHShape>();
  cone->SetBounds(150, 30, 20, 25);
  cone->SetFillColor(0x00A5FF);
  cone->SetFlipped(true);
  doc.AddShape(std::move(cone));
  auto arrow = std::make_unique<TdtpLineShape>();
  arrow->SetPoint(0, {180, 40});
  arrow->SetPoint(1, {260, 90});
  arrow->SetLineWidth(0.8f);
  arrow->Arrows(1)->SetStyle(Arrow);
  arrow->SetMirrored(true);
  doc.AddShape(std::move(arrow));
  auto shadowed = std::make_unique<TdtpRectangleShape>();
  shadowed->SetBounds(40, 120, 50, 30);
  shadowed->SetFillColor(0x30C030);
  auto shadow = std::make_unique<TdtpShadowEffect>();
  shadow->SetDeltaX(2);
  shadow->SetDeltaY(2);
  shadow->SetBlur(1);
  shadowed->AddEffect(std::move(shadow));
  doc.AddShape(std::move(shadowed));
  auto text = std::make_unique<TdtpTextShape>();
  text->SetText("Draaiend 45");
  text->SetFontHeight(9);
  text->SetFontColor(0x800000);
  text->SetDocLeft(120);
  text->SetDocTop(120);
  TdtpTextShape* turnedText = text.get();
  doc.AddShape(std::move(text));
  turnedText->SetDocAngle(45);
  AddGoalPicture(doc, pictureFile, 200, 130)->SetDocAngle(200);
  // A group of two players, turned and half transparent.
  auto a = std::make_unique<TdtpEllipseShape>();
  a->SetBounds(200, 170, 10, 10);
  a->SetFillColor(0x0000C0);
  auto b = std::make_unique<TdtpVijfHShape>();
  b->SetBounds(215, 170, 10, 10);
  b->SetFillColor(0xC00000);
  TdtpShape* first = a.get();
  TdtpShape* second = b.get();
  doc.AddShape(std::move(a));
  doc.AddShape(std::move(b));
  first->SetSelected(true);
  second->SetSelected(true);
  doc.GroupSelection();
  TdtpShape* group = doc.Selection(0);
  group->SetDocAngle(20);
  group->SetMasterAlpha(200);
  group->SetSelected(false);
}

// The pages above in one drawing: the pitch (A4 portrait), the editor's page and the cached shapes
// (both landscape), a busy page of 400 shapes (A4 portrait); the first page is current again
// afterwards.
inline void BuildDrillDocument(TdtpDocument& doc, const std::string& pictureFile) {
  doc.LockUndo();
  BuildPitchPage(doc, 0);
  doc.AddPage(nullptr);
  doc.SetCurrentPageIndex(1);
  BuildEditorDrillPage(doc, pictureFile);
  doc.AddPage(nullptr);
  doc.SetCurrentPageIndex(2);
  BuildCachedShapesPage(doc, pictureFile);
  doc.AddPage(nullptr);
  doc.SetCurrentPageIndex(3);
  BuildBusyPage(doc, 400);
  doc.SetCurrentPageIndex(0);
  doc.UnlockUndo();
}

}  // namespace kivrano::testing
