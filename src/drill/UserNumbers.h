#pragma once

// Numbers as the user reads and types them in the editor's fields: in the user's own format (a
// decimal comma and a thousands point in Dutch), the other decimal separator accepted too.

#include <string>
#include <string_view>

namespace kivrano {

struct TNumberFormat {
  char DecimalSeparator = '.';
  // 0: no thousands separator.
  char ThousandSeparator = 0;

  // The C format: a decimal point, no thousands separator.
  static TNumberFormat C() { return TNumberFormat{}; }
};

// value with two decimals and thousands separators ("1.012,50" in Dutch). Numbers here never
// depend on the process's C locale.
std::string FormatMillimetres(double value, const TNumberFormat& format);
// value in the shortest C form ("300", "12.5").
std::string FormatPlain(double value);

// A number the user typed: in format, with thousands separators only in groups of three, or plain
// with either '.' or ',' as the decimal separator. Blanks around it are ignored. False for
// anything else (empty text, letters, infinities).
bool ParseUserNumber(std::string_view text, const TNumberFormat& format, double& value);

}  // namespace kivrano
