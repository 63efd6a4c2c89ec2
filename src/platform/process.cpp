/*
 * Answers questions of time and date from replaceable functions where these are set and from the
 * system otherwise, and ends the process after an unhandled error. The replacements are globals
 * used without a lock, so setting them while another thread reads them is a data race.
 */
#include "platform/process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <thread>

namespace {
std::function<uint32_t()> g_clock;
std::function<void(uint32_t)> g_sleep;
}  // namespace

void SetClockHooks(std::function<uint32_t()> now, std::function<void(uint32_t)> sleep) {
    g_clock = std::move(now);
    g_sleep = std::move(sleep);
}

uint32_t Millisecs() {
    if (g_clock) return g_clock();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; compare times by
    // their unsigned difference.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) {
    if (g_sleep) return g_sleep(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
std::function<std::string()> g_date, g_time;

std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

std::string CurrentDateText() {
    if (g_date) return g_date();
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm = Now();
    char buf[32];
    // tm_mon counts from 0 and tm_year from 1900: month 2 of year 114 gives "Mar 2014".
    std::snprintf(buf, sizeof buf, "%02d %s %04d", tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900);
    return buf;
}

std::string CurrentTimeText() {
    if (g_time) return g_time();
    std::tm tm = Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void SetDateTimeSourceForTests(std::function<std::string()> date, std::function<std::string()> time) {
    g_date = std::move(date);
    g_time = std::move(time);
}

// Handlers run in the reverse order of their registration.
void AddExitHandler(void (*handler)()) { std::atexit(handler); }

[[noreturn]] void EndProgram(int status) {
    std::fflush(stdout);
    std::exit(status);
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown error\n");
    }
    // Reached only after a caught error; EndProgram does not return, so no value is needed here.
    EndProgram(-1);
}
