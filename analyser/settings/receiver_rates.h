// Output rates of the software-defined receivers by their rate index. They belong to the receiver
// controls; the rate functions of the settings store need them before those exist.
#pragma once

// The Perseus rate of a rate index 0..7 at the ADC clock (80 MHz when 0 or below); 0 for other
// indices.
double PerseusSampleRateFromIndex(double adcClock, int rateIndex);

// The SDR-14 / SDR-IQ rate of a rate index: 66666667 divided by the index's divisor (8192 for
// index 0 and any index outside 1..12).
double SDR14_SampleRateForIndex(int rateIndex);
