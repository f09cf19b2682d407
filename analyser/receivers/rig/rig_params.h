// The rig parameter table: the names, units and types of the radio's state fields that the rig
// control keeps (the rig state record below has one field per parameter, in id order), and the
// model table of the Icom radios it knows.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t RIG_UNKNOWN_INT = -2147483647;  // 0x80000001: not known
inline constexpr double RIG_UNKNOWN_DOUBLE = -9.9e100;

inline constexpr int RIG_PARAM_INT = 1;
inline constexpr int RIG_PARAM_DOUBLE = 2;

// X(id, name, unit, C type, read-only)
// clang-format off
#define RIG_PARAMETERS(X)                     \
  X(1, VFOfreq, "Hz", double, 0)              \
  X(2, OpMode, "", int32_t, 0)                \
  X(3, FilterBW, "Hz", int32_t, 0)            \
  X(4, DataMode, "", int32_t, 0)              \
  X(10, transmitting, "", int32_t, 0)         \
  X(11, ATU_enabled, "", int32_t, 0)          \
  X(12, XFC_pressed, "", int32_t, 0)          \
  X(13, TX_freq, "Hz", int32_t, 0)            \
  X(14, RptrTone, "Hz", double, 0)            \
  X(15, ToneSquelch, "Hz", double, 0)         \
  X(20, ScopeMode, "", int32_t, 0)            \
  X(21, ScopeSpan, "Hz", double, 0)           \
  X(22, ScopeAtt, "dB", double, 0)            \
  X(23, ScopeRef, "dB", double, 0)            \
  X(24, ScopeEdge, "", int32_t, 0)            \
  X(25, ScopeHold, "", int32_t, 0)            \
  X(26, ScopeSpeed, "", int32_t, 0)           \
  X(30, AudioVolume, "%", int32_t, 0)         \
  X(31, RFGain, "%", int32_t, 0)              \
  X(32, SquelchLevelSet, "%", int32_t, 0)     \
  X(33, NoiseReduction, "%", int32_t, 0)      \
  X(34, PassbandT1, "%", int32_t, 0)          \
  X(35, PassbandT2, "%", int32_t, 0)          \
  X(36, CW_Pitch, "Hz", int32_t, 0)           \
  X(37, PowerSet, "%", int32_t, 0)            \
  X(38, MicGain, "%", int32_t, 0)             \
  X(39, KeyerSpeed, "%", int32_t, 0)          \
  X(40, NotchPos, "%", int32_t, 0)            \
  X(41, CompSet, "%", int32_t, 0)             \
  X(42, BkInDelay, "%", int32_t, 0)           \
  X(43, NoiseBlanker, "%", int32_t, 0)        \
  X(44, MonitorGain, "%", int32_t, 0)         \
  X(45, VoxGain, "%", int32_t, 0)             \
  X(46, AntiVoxGain, "%", int32_t, 0)         \
  X(47, Brightness, "%", int32_t, 0)          \
  X(50, SquelchStatus, "", int32_t, 1)        \
  X(51, SMeterLevel, "dB", int32_t, 1)        \
  X(52, PowerMeter, "%", int32_t, 1)          \
  X(53, SWRMeter, "%", int32_t, 1)            \
  X(54, ALCMeter, "%", int32_t, 1)            \
  X(55, CompMeter, "dB", int32_t, 1)          \
  X(56, SupplyVoltage, "mV", int32_t, 1)      \
  X(57, DrainCurrent, "mA", int32_t, 1)       \
  X(60, PreampSet, "", int32_t, 0)            \
  X(61, AGCSpeed, "", int32_t, 0)             \
  X(62, NoiseBlankerON, "", int32_t, 0)       \
  X(63, NoiseReductON, "", int32_t, 0)        \
  X(64, AutoNotchON, "", int32_t, 0)          \
  X(65, RptrToneON, "", int32_t, 0)           \
  X(66, ToneSquelchON, "", int32_t, 0)        \
  X(67, CompressON, "", int32_t, 0)           \
  X(68, MonitorON, "", int32_t, 0)            \
  X(69, VoxON, "", int32_t, 0)                \
  X(70, BreakInON, "", int32_t, 0)            \
  X(71, ManualNotchON, "", int32_t, 0)        \
  X(72, TwinPeakFilterON, "", int32_t, 0)     \
  X(73, DialLockON, "", int32_t, 0)           \
  X(74, DSP_SharpSoft, "", int32_t, 0)        \
  X(75, ManualNotchWidth, "", int32_t, 0)     \
  X(76, SSB_Tx_BW, "", int32_t, 0)            \
  X(80, SSB_RX_HPF_LPF, "", int32_t, 0)       \
  X(81, SSB_RX_BASS_LEVEL, "", int32_t, 0)    \
  X(82, SSB_RX_TREBLE_LEVEL, "", int32_t, 0)  \
  X(83, SSB_CW_sync_tuning, "", int32_t, 0)   \
  X(84, calib_marker, "", int32_t, 0)         \
  X(85, AF2ACC_level, "%", int32_t, 0)        \
  X(86, squelch_for_ACC, "%", int32_t, 0)     \
  X(87, beep_on_ACC, "", int32_t, 0)          \
  X(88, IF_level_on_ACC, "%", int32_t, 0)     \
  X(89, MOD_level_ACC, "%", int32_t, 0)       \
  X(90, MOD_level_USB, "%", int32_t, 0)       \
  X(91, MOD_conn_NoData, "", int32_t, 0)      \
  X(92, MOD_conn_Data, "", int32_t, 0)        \
  X(93, CIV_transceive, "", int32_t, 0)       \
  X(94, CIV_addr_USB_Rem, "", int32_t, 0)     \
  X(95, CIV_for_ANT, "", int32_t, 0)          \
  X(96, CIV_unlink_Rem, "", int32_t, 0)       \
  X(97, CIV_USB_echo, "", int32_t, 0)         \
  X(100, IP_Plus, "", int32_t, 0)             \
  X(101, NTP_access, "", int32_t, 0)          \
  X(102, NTP_result, "", int32_t, 0)          \
  X(103, AF_mute, "", int32_t, 0)             \
  X(110, ScanMode, "", int32_t, 0)            \
  X(111, SplitMode, "", int32_t, 0)           \
  X(112, TuningStep, "Hz", int32_t, 0)        \
  X(113, Attenuator, "dB", int32_t, 0)
// clang-format on

// The rig state: one field per parameter, in id order.
struct T_RigState {
#define RIG_STATE_FIELD(id, name, unit, type, ro) type name;
  RIG_PARAMETERS(RIG_STATE_FIELD)
#undef RIG_STATE_FIELD
};

enum T_RigParamId : int {
#define RIG_PARAM_ID(id, name, unit, type, ro) RIG_PARAM_##name = id,
  RIG_PARAMETERS(RIG_PARAM_ID)
#undef RIG_PARAM_ID
};

struct T_RigParam {
  int id;  // 0 ends the table
  const char* name;
  const char* unit;  // may be empty
  size_t offset;     // of its field in T_RigState
  int type;          // RIG_PARAM_INT or RIG_PARAM_DOUBLE
  int readOnly;
};

inline constexpr int RIG_PARAM_COUNT = 86;
extern const T_RigParam RigParams[RIG_PARAM_COUNT + 1];

// The entry of an id, or null.
const T_RigParam* RigParam_FindById(int id);
// The first id for id <= 0, else the id after this one's entry; 0 after the last or when unknown.
int RigParam_NextId(int id);
// The name, else "PN[%d]" (a buffer of the calling thread).
const char* RigParam_Name(int id);
// Every field unknown.
void RigParam_SetAllUnknown(T_RigState* state);
// Stores a value into the parameter's field: an integer field takes it truncated toward zero.
void RigParam_Store(T_RigState* state, int id, double value);
// The parameter's value as a double; false for an unknown id.
bool RigParam_Read(const T_RigState* state, int id, double* value);

// The model table: CI-V model id, name, capability bits (0x100: the radio has a scope).
struct T_RigModel {
  int id;
  const char* name;  // null ends the table
  int capabilities;
};
inline constexpr int RIG_CAP_SCOPE = 0x100;
const T_RigModel* RigModel_Find(int id);
// The last model of the table whose name the text contains (letter case ignored), or null; the
// table lists a model before its variants ("IC-706" before "IC-706MkIIG").
const T_RigModel* RigModel_FindInText(const char* text);
// The model's name, else "<%02X>" (a buffer of the calling thread).
const char* RigModel_Name(int protocol, int modelId);
