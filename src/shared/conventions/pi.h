// The one value of pi of both programs: 3.14159, not the double's full
// value, so that angles, orthogonal coordinates and the B = 8 pi^2 U
// conversion come out as the programs have always written them.
#pragma once

namespace lyrd {

// In double precision, for formulas that work in double before they round
// to single (pi squared of the displacement parameters).
inline constexpr double kProgramPi = 3.14159;

// Single-precision constants of every angle conversion.
inline constexpr float piValue = static_cast<float>(kProgramPi);
inline constexpr float degToRad = piValue / 180.0f;
static_assert(piValue == 3.14159f);

}  // namespace lyrd
