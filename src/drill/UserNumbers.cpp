/*
 * Converts between doubles and the text the user types or reads without depending on the process
 * locale: numbers are written with to_chars and read with from_chars after the user's separators
 * are rewritten into C form. ParseUserNumber trims blanks, tries the user's format with its
 * thousands grouping first, then falls back to plain text with '.' and then ',' as the decimal
 * separator.
 */
#include "drill/UserNumbers.h"

#include <cmath>
#include <charconv>

namespace kivrano {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  // An all-blank text gives an empty view, which ParseUserNumber rejects.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Digits with an optional sign and at most one decimal separator, parsed as a C number.
bool ParsePlain(std::string_view text, char decimal, double& value) {
  // c collects a C-form copy: sign, digits, and '.' in place of the user's separator, so with
  // decimal ',' the text "-12,5" becomes "-12.5".
  std::string c;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) c += text[i++];
  bool digits = false, separator = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digits = true;
      c += text[i];
    } else if (text[i] == decimal && !separator) {
      separator = true;
      c += '.';
    } else {
      return false;
    }
  }
  // A sign or separator alone, such as "-", has no digits and is rejected.
  if (!digits) return false;
  // from_chars reads the C format whatever the process's locale says.
  double parsed = 0;
  // from_chars takes no leading '+', so it is stepped over; c is non-empty because digits were
  // found.
  const char* begin = c.c_str() + (c[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, c.c_str() + c.size(), parsed);
  // Out-of-range results and trailing leftovers are rejected as well as non-finite values.
  if (error != std::errc() || end != c.c_str() + c.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// A number in format whose integer part may be split by the thousands separator into groups of
// three digits.
bool ParseGrouped(std::string_view text, const TNumberFormat& format, double& value) {
  if (format.ThousandSeparator == 0 || text.find(format.ThousandSeparator) == std::string_view::npos) {
    return ParsePlain(text, format.DecimalSeparator, value);
  }
  size_t start = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const size_t decimal = text.find(format.DecimalSeparator);
  const std::string_view integer = text.substr(start, decimal == std::string_view::npos ? text.npos : decimal - start);
  // The first group holds one to three digits, every later one exactly three.
  size_t group = 0;
  std::string joined(text.substr(0, start));
  // Running to i == size checks the last group too. Dutch "1.012,50": groups "1" and "012" join to
  // "1012", ",50" is appended, and ParsePlain reads 1012.5.
  for (size_t i = 0; i <= integer.size(); ++i) {
    if (i == integer.size() || integer[i] == format.ThousandSeparator) {
      const size_t length = i - group;
      if (length == 0 || length > 3 || (group > 0 && length != 3)) return false;
      joined += integer.substr(group, length);
      group = i + 1;
    }
  }
  if (decimal != std::string_view::npos) joined += text.substr(decimal);
  return ParsePlain(joined, format.DecimalSeparator, value);
}

}  // namespace

std::string FormatMillimetres(double value, const TNumberFormat& format) {
  if (!std::isfinite(value)) return std::string();
  char buffer[400];
  // Fixed notation with two decimals always writes a '.', and 400 bytes hold even the largest
  // double written out in full.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  const std::string plain(buffer, written.ptr);
  const size_t point = plain.find('.');
  const size_t digitsStart = plain[0] == '-' ? 1 : 0;
  std::string out = plain.substr(0, digitsStart);
  const std::string integer = plain.substr(digitsStart, point - digitsStart);
  for (size_t i = 0; i < integer.size(); ++i) {
    // A separator goes before each digit with a multiple of three digits after it: "1012" becomes
    // "1.012".
    if (i > 0 && (integer.size() - i) % 3 == 0 && format.ThousandSeparator != 0) out += format.ThousandSeparator;
    out += integer[i];
  }
  out += format.DecimalSeparator;
  out += plain.substr(point + 1);
  return out;
}

std::string FormatPlain(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

bool ParseUserNumber(std::string_view text, const TNumberFormat& format, double& value) {
  text = Trimmed(text);
  if (text.empty()) return false;
  if (ParseGrouped(text, format, value)) return true;
  // Text the grouped reading rejects, such as "12.34" in Dutch (a last group of two digits), is
  // read here as 12.34.
  return ParsePlain(text, '.', value) || ParsePlain(text, ',', value);
}

}  // namespace kivrano
