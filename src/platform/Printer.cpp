/*
 * Implements the canvas band target and the process-wide printer switch. A band is copied as it is
 * when its size matches the device rectangle and is stretched otherwise. Printer() serves a static
 * THeadlessPrinter while none is installed.
 */
#include "platform/Printer.h"

#include "platform/Canvas.h"
#include "platform/HeadlessPrinter.h"
#include "raster/Bitmap32.h"

namespace kivrano {

void TCanvasBandTarget::StretchBand(const TRect& device, const TBitmap32& band) {
  // A band rendered at the device's own scale is copied as it is.
  if (device.Width() == band.Width() && device.Height() == band.Height()) {
    canvas_.Draw(device.Left, device.Top, band);
  } else {
    canvas_.StretchDraw(device, band);
  }
}

TBitmap32* TCanvasBandTarget::WholeSurfaceFor(const TRect& device, int width, int height) {
  const TRect whole = canvas_.SurfaceRect();
  // The surface is offered only when clip, device rectangle and band size all equal the whole
  // surface; any narrower clip or other band size rules it out.
  if (canvas_.ClipRect() != whole || device != whole || width != whole.Width() || height != whole.Height()) return nullptr;
  return &canvas_.SurfaceToReplace();
}

namespace {

IPrinter* installed = nullptr;

}  // namespace

IPrinter& Printer() {
  static THeadlessPrinter headless;
  return installed ? *installed : headless;
}

IPrinter* SetPrinter(IPrinter* printer) {
  IPrinter* previous = installed;
  installed = printer;
  return previous;
}

}  // namespace kivrano
