#pragma once

#include <string>

namespace shell {

// The app-wide variables that carry state from screen to screen within one run. The code is a
// double: a hand-edited file may hold 111.5, which is then no code.
struct AppGlobals {
    double progress = 111;
    long long set1 = 3;
    long long set2 = 3;
    long long set3 = 1;
    long long level = 1;
    bool firsttime = true;
    // The placement answer; the run's transcript still tells it once its screen has gone.
    long long beginningset = 0;
    long long total = 0;
    long long daysfollowed = 0;
    double nextworkout = 0;  // a date-time, days since 1970-01-01 00:00 UTC
    std::string title;
    long long set = 1;
    long long display = 0;
    long long dailytotal = 0;
    bool AskedForLogin = false;  // NOLINT(readability-identifier-naming): the app's own name
};

}  // namespace shell
