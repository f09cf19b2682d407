// The values of other modules that the settings sections fill, defined here until those modules
// are built and take them over.
#include "analyser/settings/neighbour_types.h"

T_MarkerState FreqMarkerState[MARKER_COUNT];
double PeakDetCursorFreq = 0.0;
// What the direction-finding module's start-up gives them.
T_RdfSettings RdfSettings = {.AntennaSetup = 0,
                             .IntensityScaling = 1,
                             .IntensitySource = 2,
                             .ColourSchemeNr = 0,
                             .RotationalDir = 0,
                             .AngleOffset = 0,
                             .ExtraColourSat = 0.0f,
                             .UseCalib = 0,
                             .CalibFile = "",
                             .GainFactor = 1.0f,
                             .NullingCardioid = 0,
                             .NullDirection = 0.0f,
                             .NullDirection2 = 0.0f,
                             .NullDirection3 = 0.0f,
                             .Null_H_E_Weight = 1.0f,
                             .NullPowerCorr = 0.5f};
std::atomic<int32_t> GeneratorParamsChanged[GENERATOR_COUNT];

T_FilterCurve FftFilterCurves[2];
