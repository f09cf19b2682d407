// The converter from the chain's rate to the output (DAC) rate, on libresample: made with a
// quality and a window of ratios, it converts one channel by a ratio inside that window and keeps
// its filter state from block to block.
#pragma once

struct T_OutputResampler {
  void* Handle = nullptr;  // libresample's
  int Quality = -1;        // ResampleQuality1 it was made with; -1 none
  double MinRatio = 0.0;
  double MaxRatio = 0.0;
};

// (Re)makes the converter for quality (0 low, 1 medium, 2 high) and ratios minRatio .. maxRatio.
// False when libresample refused.
bool OutputResampler_Open(T_OutputResampler* r, int quality, double minRatio, double maxRatio);
void OutputResampler_Close(T_OutputResampler* r);
bool OutputResampler_IsOpen(const T_OutputResampler* r);
// Converts n values by ratio (output rate / input rate) into out (room for outCapacity values).
// The values written.
int OutputResampler_Process(T_OutputResampler* r, double ratio, const float* in, int n, float* out,
                            int outCapacity);
