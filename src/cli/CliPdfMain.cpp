// kivrano-cli pdf, a program of its own (kivrano-cli-pdf) because it alone needs Qt: every page
// printed through the Qt PDF printer, without a display.

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliArguments.h"
#include "engine/dtpDocument.h"
#include "engine/dtpPage.h"
#include "platform/Printer.h"
#include "qt/QtPrinter.h"
#include "shapes/dtpShapeClasses.h"
#include "storage/dtpRasterFormats.h"

namespace kivrano::cli {
namespace {

// A4 unless the page does not fit on it either way; then a sheet of the page's own size.
QPageSize SheetFor(TdtpPage& page) {
  page.EnsureLoaded();
  const float w = page.DocWidth();
  const float h = page.DocHeight();
  const bool fitsA4 = (w <= 210 && h <= 297) || (w <= 297 && h <= 210);
  if (fitsA4 || !(w > 0 && h > 0)) return QPageSize(QPageSize::A4);
  return QPageSize(QSizeF(w, h), QPageSize::Millimeter);
}

int Pdf(const std::vector<std::string>& args, std::ostream& out) {
  const TArguments a = ParseArguments(args, {"-o"}, {});
  const std::string output = RequiredOutput(a);
  if (LowerCaseExtension(output) != ".pdf") throw EUsage("the output must end in .pdf: " + output);
  auto document = OpenDrawing(a.drawing);
  QPrinter qprinter(QPrinter::HighResolution);
  qprinter.setOutputFormat(QPrinter::PdfFormat);
  qprinter.setOutputFileName(QString::fromStdString(output));
  qprinter.setResolution(600);
  qprinter.setFullPage(true);
  TQtPrinter printer(qprinter);
  printer.SheetSize = [&document](int sheet) {
    TdtpPage* page = document->Pages(sheet);
    return page ? SheetFor(*page) : QPageSize(QPageSize::A4);
  };
  IPrinter* previous = SetPrinter(&printer);
  try {
    document->PrintAll();
  } catch (...) {
    SetPrinter(previous);
    throw;
  }
  SetPrinter(previous);
  out << output << "\n";
  return exOk;
}

}  // namespace
}  // namespace kivrano::cli

// Started by kivrano-cli with its own arguments: "pdf DRAWING.hsf -o OUT.pdf".
int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // The offscreen platform unless the environment names another.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  kivrano::RegisterStandardShapeClasses();
  return kivrano::cli::RunReporting([&] { return kivrano::cli::Pdf(args, std::cout); }, std::cerr);
}
