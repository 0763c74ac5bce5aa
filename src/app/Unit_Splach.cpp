/*
 * Shows a fixed-size, frameless splash centred on the primary screen. It paints the pitch picture
 * scaled to its whole area and the program's name with a soft shadow beneath.
 */
#include "app/Unit_Splach.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/ControlWidgets.h"
#include "drill/InfoWindow.h"

namespace kivrano {

namespace {
constexpr int kSplashWidth = 635;
constexpr int kSplashHeight = 455;
}  // namespace

TSplach::TSplach(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("TSplach");
  setFixedSize(kSplashWidth, kSplashHeight);
  // The splash is not deleted on close, since main() keeps it on the stack.
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void TSplach::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(192, 192, 192));
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  // Glyph units equal the widget's pixel size, so the picture maps one to one onto the window.
  p.drawPixmap(0, 0, GlyphPixmap(PitchPicture(w, h), width(), height(), w, h, devicePixelRatioF()));
  QFont font = p.font();
  font.setPixelSize(72);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0, 0, 0, 110));
  // The translucent copy, offset 3 pixels, is drawn first and serves as the shadow under the white
  // text.
  p.drawText(rect().translated(3, 3), Qt::AlignCenter, "Kivrano");
  p.setPen(Qt::white);
  p.drawText(rect(), Qt::AlignCenter, "Kivrano");
}

}  // namespace kivrano
