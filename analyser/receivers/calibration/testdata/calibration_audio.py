# Test audio for the calibrators, written as float32 samples, CHANNELS interleaved, at a true
# sample rate FS_TRUE that differs from the nominal one the program assumes.
#   channel 1: a 1 pps pulse of 100 ms, its edges band-limited like a sound card's anti-alias
#              filter, and (NMEA_BAUD > 0) before each pulse 8N1 NMEA ($GPRMC, $GPGGA) at a third of
#              its height naming that pulse's second (NMEA_LATE: the second before; LOW_STOP: in
#              those seconds character LOW_STOP_AT has a low stop bit); the channel
#              AC-coupled like a sound-card input;
#   channel 2: a 1000.25 Hz tone;  channel 3: a 15625 Hz carrier;
#   channel 4: 200 bit/s MSK on 16400 Hz.
# Gaussian noise of NOISE_DBFS (rms) on every channel. Prints the sample count and the UTC of
# sample 0. The parameters are set in front of this text by the test.
import calendar
import datetime
import numpy as np
from scipy.signal import lfilter
from scipy.special import sici

CHANNELS = 4
t0 = calendar.timegm(datetime.datetime(*START[:5], tzinfo=datetime.timezone.utc).utctimetuple()) + START[5]
n = int(SECONDS * FS_TRUE)
t = np.arange(n) / FS_TRUE          # true seconds since sample 0
utc = t0 + t
rng = np.random.default_rng(SEED)
noise = 10.0 ** (NOISE_DBFS / 20.0)

def step(u):
    # The step response of an ideal low-pass at 0.45 of the nominal rate.
    return 0.5 + sici(2.0 * np.pi * 0.45 * FS_NOMINAL * u)[0] / np.pi

def nmea(body):
    s = 0
    for c in body:
        s ^= ord(c)
    return '$%s*%02X\r\n' % (body, s)

def burst(second):
    d = datetime.datetime.fromtimestamp(second, tz=datetime.timezone.utc)
    hms = d.strftime('%H%M%S') + '.00'
    rmc = nmea('GPRMC,%s,A,5230.1234,N,01322.5678,E,0.0,0.0,%s,,,A' % (hms, d.strftime('%d%m%y')))
    gga = nmea('GPGGA,%s,5230.1234,N,01322.5678,E,1,08,1.0,35.0,M,45.0,M,,' % hms)
    return rmc + gga

def frame_bits(text, low_stop_at):
    bits = []
    for i, c in enumerate(text.encode('ascii')):
        bits.append(0)
        bits.extend((c >> k) & 1 for k in range(8))
        if i == low_stop_at:
            bits.extend((0, 1))  # a framing error, then the line idles for one bit
        else:
            bits.append(1)
    return np.array(bits, dtype=float)

pps = np.zeros(n)
first = int(np.ceil(t0))
for second in range(first, int(t0 + SECONDS) + 1):
    if second in MISSING:
        continue
    for edge, sign in ((second, 1.0), (second + 0.1, -1.0)):
        a = int(max((edge - 0.02 - t0) * FS_TRUE, 0))
        b = int(min((edge + 0.02 - t0) * FS_TRUE, n))
        if a >= n or b <= 0:
            continue
        pps[a:b] += sign * 0.5 * step(utc[a:b] - edge)
        pps[b:n] += sign * 0.5 if b < n else 0.0
    if NMEA_BAUD > 0:
        named = second - 1 if NMEA_LATE else second
        bits = frame_bits(burst(named), LOW_STOP_AT if second in LOW_STOP else -1)
        start = second - 0.40
        a = int(max(np.ceil((start - t0) * FS_TRUE), 0))
        b = int(min((start + len(bits) / NMEA_BAUD - t0) * FS_TRUE, n))
        if b > a:
            k = np.floor((utc[a:b] - start) * NMEA_BAUD).astype(int)
            k = np.clip(k, 0, len(bits) - 1)
            pps[a:b] += (bits[k] - 1.0) * (0.5 / 3.0)
# A sound card's input coupling: a first-order high-pass of 10 ms.
tau = 0.010
alpha = tau / (tau + 1.0 / FS_TRUE)
ch1 = lfilter([alpha, -alpha], [1.0, -alpha], pps)

ch2 = 0.1 * np.sin(2 * np.pi * 1000.25 * t)
ch3 = 0.1 * np.sin(2 * np.pi * 15625.0 * t)
bitrate = 200.0
data = rng.choice([-1.0, 1.0], size=int(SECONDS * bitrate) + 2)
kb = np.floor(t * bitrate).astype(int)
turns = np.concatenate(([0.0], np.cumsum(data)))
msk_phase = (np.pi / 2) * (turns[kb] + data[kb] * (t * bitrate - kb))
ch4 = 0.1 * np.cos(2 * np.pi * 16400.0 * t + msk_phase)

out = np.stack([ch1, ch2, ch3, ch4], axis=1)
out += rng.normal(0.0, noise, out.shape)
out.astype('<f4').tofile(OUT)
print(n, repr(float(t0)))
