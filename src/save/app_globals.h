#pragma once

#include <string>

namespace save {

// The app-wide variables that carry state from screen to screen within one run. Numbers that come
// from the save file are doubles: a hand-edited file may hold 111.5, which is then no code.
struct AppGlobals {
    double progress = 111;
    long long set1 = 3;
    long long set2 = 3;
    long long set3 = 1;
    long long level = 1;
    long long firsttime = 1;
    long long beginningset = 0;
    double total = 0;
    double daysfollowed = 0;
    double nextworkout = 0;  // a date-time, days since 1970-01-01 00:00 UTC
    std::string title;
    long long set = 1;
    long long display = 0;
    long long dailytotal = 0;
    long long inter = 0;
    long long AskedForLogin = 0;  // NOLINT(readability-identifier-naming): the app's own name
};

}  // namespace save
