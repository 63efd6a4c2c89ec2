// Process services: the millisecond clock, sleeping, the date and time as
// text in English whatever the locale, exit handlers and the top-level guard
// that turns an unhandled error into the program's end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/outcome.h"

uint32_t Millisecs();
void SleepMs(uint32_t ms);
// Replaces the clock and sleep behind the two functions above (a scripted run
// keeps a virtual clock that its sleeps advance); empty functions restore the
// real ones.
void SetClockHooks(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep);

// "05 Mar 2014" and "17:04:09": day, English month abbreviation, year; 24-hour time.
std::string CurrentDateText();
std::string CurrentTimeText();
// Replaces the clock used for the two texts above (tests pin the log header).
void SetDateTimeSourceForTests(std::function<std::string()> date, std::function<std::string()> time);

void AddExitHandler(void (*handler)());

// Runs body; an error raised and handled nowhere writes its message to
// standard error and ends the process with status -1 (255), after the exit
// handlers have run.
int RunGuarded(const std::function<int()>& body);
[[noreturn]] void EndProgram(int status);

// Another program: argv[0] is its path. Without detach the call waits for
// it to end and gives its exit status; with detach it returns 0 once the
// program is started, which goes on running on its own (the caller may end
// first). The reason when it cannot be started.
TOutcome<int> RunProgram(const std::vector<std::string>& argv, bool detach);
// Replaces RunProgram (a scripted run records the start instead); an
// empty function restores the real one.
void SetProgramRunnerHook(std::function<TOutcome<int>(const std::vector<std::string>&, bool)> run);
// The path of an executable file of that name in PATH, or the name itself
// when it holds a "/" and names one; "" when there is none.
std::string FindProgram(const std::string& name);
