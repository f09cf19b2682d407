// The correlogram: the cross-correlation of two channels' complex FFT outputs over lag, as a
// spectrum record whose x axis is seconds (display part 4, "Correlation"). GUI thread.
#pragma once

struct T_ChunkInfo;
struct T_FloatArray;
struct T_SPECTRUM;

// first and second (null: first twice) hold n complex values (2 n floats, re and im) of one FFT
// block each; chunk is the block's record (its rate and time). The valid record at *spectrum
// becomes the correlation over the lags, re-made (type 1) when it is too small or of another
// type. With the first analyser's CorrelogramOptions bit 0 only the bins of CorrelFmin ..
// CorrelFmax take part. 1 when a correlogram was stored.
int CalcCorrelogramSpectrum(const T_FloatArray* first, const T_FloatArray* second,
                            const T_ChunkInfo* chunk, int n, T_SPECTRUM** spectrum);
