// A complex sample as two 32-bit floats, real part first.
#pragma once

struct T_ComplexFloat {
  float re;
  float im;
};
