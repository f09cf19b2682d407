#include "analyser/main/help_topics.h"

const T_HelpTopic MainWindowHelpTopics[] = {
    // The sampling rate and frequency correction window.
    {770, "srcalib.htm", "sr_detector"}, {775, "srcalib.htm", "fo_detector"},
    {777, "srcalib.htm", "scope"},       {778, "srcalib.htm", "scope_gps"},
    {779, "srcalib.htm", "debug"},       {0, "", ""},
};
