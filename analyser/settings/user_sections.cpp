// The sections of the user part. Each user section joins one of these lists in its file place;
// the lists are still empty: the user part holds only its "ABOUT" keys and the window sections.
#include "analyser/settings/settings_tables.h"

std::span<const T_CfgSection> CFG_GeneralSections() { return {}; }
std::span<const T_CfgSection> CFG_UserSections() { return {}; }
