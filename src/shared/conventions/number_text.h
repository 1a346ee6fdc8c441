// The three texts of a number that the programs write (all of a 32-bit float):
//
//  plain number text   "0.5", "-0.5", "4", "1.234568": up to 7 significant
//                      digits, a 0 before the point below 1, no blanks, no
//                      point for a whole number;
//  report number style " .5 ", "-.5 ", " 12 ": a blank or the minus sign, the
//                      digits with no 0 before the point, one trailing blank;
//  signed number text  " .77", "-.5": the report style without the last blank.
//
// Values whose decimal exponent is below -4 or at least 7 are written in an
// exponent form: the mantissa with up to 7 significant digits, "E", the sign
// and at least two exponent digits ("1E+07", "1.5E-05", "-2.5E+10"); the
// report styles then drop nothing before the point ("1E+07" stays whole).
// A value that is no number or infinite is written as 0.
//
// Each text has an appending form that adds it to the end of a line being
// built, with no string of its own (the long listings write hundreds of
// thousands of numbers); the returning form is the appending one on an empty
// string, so both always give the same text.
#pragma once
#include <string>

namespace lyrd {

std::string plainNumberText(float v);
std::string reportNumberText(float v);
std::string signedNumberText(float v);
void appendPlainNumberText(std::string& out, float v);
void appendReportNumberText(std::string& out, float v);
void appendSignedNumberText(std::string& out, float v);

// Plain digits of a whole number ("12", "-3").
std::string wholeNumberText(long long v);
void appendWholeNumberText(std::string& out, long long v);

// A value rounded (half to even) to exactly n decimals with at least one digit
// before the point: fixedDecimalsText(0.012665f, 4) gives "0.0127".
std::string fixedDecimalsText(double v, int n);
void appendFixedDecimalsText(std::string& out, double v, int n);

}  // namespace lyrd
