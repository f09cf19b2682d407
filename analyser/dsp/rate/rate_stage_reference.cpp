/*
 * Turns the factor search's result and the two tap tables into Python assignments, joined as one
 * string.
 */
#include "analyser/dsp/rate/rate_stage_reference.h"

#include <vector>

#include "analyser/dsp/rate/decimator_stage.h"
#include "analyser/testing/python_reference.h"

std::string PythonStages(int ratio) {
  int twos = 0;
  int threes = 0;
  FindBestDecimationFactors(ratio, DECIMATOR_MAX_STAGES, &twos, &threes);
  const std::vector<double> h2(Decimator_Taps2, Decimator_Taps2 + DECIMATOR_TAPS);
  const std::vector<double> h3(Decimator_Taps3, Decimator_Taps3 + DECIMATOR_TAPS);
  std::string text = "h2 = numpy.array(" + PythonList(h2.data(), DECIMATOR_TAPS) + ")\n" +
                     "h3 = numpy.array(" + PythonList(h3.data(), DECIMATOR_TAPS) + ")\n" +
                     "stages = [";
  // All 2:1 stages precede the 3:1 ones: twos = 2, threes = 1 gives [(2, h2),(2, h2),(3, h3),].
  // Python accepts the trailing comma, and zero counts leave an empty list.
  for (int s = 0; s < twos; ++s) text += "(2, h2),";
  for (int s = 0; s < threes; ++s) text += "(3, h3),";
  return text + "]\n";
}
