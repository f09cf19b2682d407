#include "analyser/receivers/rig/rig_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const T_RigParam RigParams[RIG_PARAM_COUNT + 1] = {
#define RIG_PARAM_ENTRY(id, name, unit, type, ro)                     \
  {id,                                                                \
   #name,                                                             \
   unit,                                                              \
   offsetof(T_RigState, name),                                        \
   sizeof(type) == sizeof(double) ? RIG_PARAM_DOUBLE : RIG_PARAM_INT, \
   ro},
    RIG_PARAMETERS(RIG_PARAM_ENTRY)
#undef RIG_PARAM_ENTRY
        {0, nullptr, nullptr, 0, 0, 0}};

namespace {

constexpr T_RigModel kModels[] = {{0x94, "IC-7300", 0x500}, {0x98, "IC-7610", 0x300},
                                  {0xA2, "IC-9700", 0x500}, {0xA4, "IC-705", 0x100},
                                  {0xAC, "IC-905", 0x100},  {0x96, "IC-R8600", 0x100},
                                  {0x20, "IC-271", 0},      {0x10, "IC-275", 0},
                                  {0x12, "IC-375", 0},      {0x22, "IC-471", 0},
                                  {0x14, "IC-475", 0},      {0x16, "IC-575", 0},
                                  {0x68, "IC-703", 0},      {0x48, "IC-706", 0},
                                  {0x4E, "IC-706MkII", 0},  {0x58, "IC-706MkIIG", 0},
                                  {0x3E, "IC-707", 0},      {0x5E, "IC-718", 0},
                                  {0x28, "IC-725", 0},      {0x30, "IC-726", 0},
                                  {0x38, "IC-728", 0},      {0x3A, "IC-729", 0},
                                  {0x04, "IC-735", 0},      {0x40, "IC-736", 0},
                                  {0x3C, "IC-737", 0},      {0x44, "IC-738", 0},
                                  {0x56, "IC-746", 0},      {0x1C, "IC-751A", 0},
                                  {0x50, "IC-756", 0},      {0x5C, "IC-756Pro", 0},
                                  {0x64, "IC-756ProII", 0}, {0x6E, "IC-756ProIII", 0},
                                  {0x1E, "IC-761", 0},      {0x2C, "IC-765", 0},
                                  {0x46, "IC-775", 0},      {0x62, "IC-78", 0},
                                  {0x70, "IC-7000", 0},     {0x88, "IC-7100", 0},
                                  {0x76, "IC-7200", 0},     {0x66, "IC-7400", 0},
                                  {0x7A, "IC-7600", 0},     {0x74, "IC-7700", 0},
                                  {0x6A, "IC-7800", 0},     {0x26, "IC-781", 0},
                                  {0x42, "IC-820", 0},      {0x4C, "IC-821", 0},
                                  {0x60, "IC-910", 0},      {0x2E, "IC-970", 0},
                                  {0x24, "IC-1271", 0},     {0x18, "IC-1275", 0},
                                  {0x52, "IC-R10", 0},      {0x6C, "IC-R20", 0},
                                  {0x1A, "IC-R71", 0},      {0x32, "IC-R72", 0},
                                  {0x5A, "IC-R75", 0},      {0x08, "IC-R7000", 0},
                                  {0x34, "IC-R7100", 0},    {0x4A, "IC-R8500", 0},
                                  {0x2A, "IC-R9000", 0},    {0x72, "IC-R9500", 0},
                                  {0x78, "IC-RX7", 0},      {0, nullptr, 0}};
static_assert(sizeof kModels / sizeof kModels[0] == 62);

char* ThreadBuffer() {
  thread_local char buffer[24];
  return buffer;
}

template <typename T>
T* FieldOf(T_RigState* state, const T_RigParam& p) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(state) + p.offset);
}

template <typename T>
const T* FieldOf(const T_RigState* state, const T_RigParam& p) {
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(state) + p.offset);
}

}  // namespace

const T_RigParam* RigParam_FindById(int id) {
  for (const T_RigParam* p = RigParams; p->id != 0; ++p) {
    if (p->id == id) return p;
  }
  return nullptr;
}

int RigParam_NextId(int id) {
  if (id <= 0) return RigParams[0].id;
  const T_RigParam* p = RigParam_FindById(id);
  return p ? p[1].id : 0;
}

const char* RigParam_Name(int id) {
  if (const T_RigParam* p = RigParam_FindById(id)) return p->name;
  std::snprintf(ThreadBuffer(), 24, "PN[%d]", id);
  return ThreadBuffer();
}

void RigParam_SetAllUnknown(T_RigState* state) {
  for (const T_RigParam* p = RigParams; p->id != 0; ++p) {
    if (p->type == RIG_PARAM_DOUBLE)
      *FieldOf<double>(state, *p) = RIG_UNKNOWN_DOUBLE;
    else
      *FieldOf<int32_t>(state, *p) = RIG_UNKNOWN_INT;
  }
}

void RigParam_Store(T_RigState* state, int id, double value) {
  const T_RigParam* p = RigParam_FindById(id);
  if (!p) return;
  if (p->type == RIG_PARAM_DOUBLE) {
    *FieldOf<double>(state, *p) = value;
  } else if (std::isnan(value)) {
    *FieldOf<int32_t>(state, *p) = RIG_UNKNOWN_INT;
  } else {
    // A value a radio or a script gives beyond the integer's range stays at its nearest end.
    const double whole = std::trunc(std::clamp(value, -2147483647.0, 2147483647.0));
    *FieldOf<int32_t>(state, *p) = static_cast<int32_t>(whole);
  }
}

bool RigParam_Read(const T_RigState* state, int id, double* value) {
  const T_RigParam* p = RigParam_FindById(id);
  if (!p) return false;
  *value = p->type == RIG_PARAM_DOUBLE ? *FieldOf<double>(state, *p) : *FieldOf<int32_t>(state, *p);
  return true;
}

const T_RigModel* RigModel_Find(int id) {
  for (const T_RigModel* m = kModels; m->name; ++m) {
    if (m->id == id) return m;
  }
  return nullptr;
}

const T_RigModel* RigModel_FindInText(const char* text) {
  const T_RigModel* found = nullptr;
  for (const T_RigModel* m = kModels; m->name; ++m) {
    if (text != nullptr && strcasestr(text, m->name) != nullptr) found = m;
  }
  return found;
}

const char* RigModel_Name(int protocol, int modelId) {
  if (protocol == 0 || protocol == 1) {
    if (const T_RigModel* m = RigModel_Find(modelId)) return m->name;
  }
  std::snprintf(ThreadBuffer(), 24, "<%02X>", modelId & 0xFF);
  return ThreadBuffer();
}
