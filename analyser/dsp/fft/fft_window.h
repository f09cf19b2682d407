// FFT window weights. Type numbers are those of the FFT settings' window selection:
// 0 Rectangle, 1 Hamming, 2 Hann, 3 Gauss, 4 Nuttall 4 B, 5 Flattop 5 F, 6 Flattop 5 M,
// 7 Flattop -95dB, 8 Flattop -144dB, 9 Flattop -196dB, 10 Flattop -248dB; other types give the
// rectangle. Hann and Gauss are symmetric (denominator n-1), the others periodic (denominator n).
#pragma once

// Fills w[0 ... n-1] with the weights of the window type and returns their mean (the coherent
// gain). n <= 0 fills nothing and returns 0.
float MakeWindow_Float(float* w, int n, int type);
