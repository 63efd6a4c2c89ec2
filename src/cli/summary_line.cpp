/*
 * Words the counts and the time of a closing line, where only a count of exactly 1 takes the
 * singular, so none gives "0 failures".
 */
#include "cli/summary_line.h"

#include <sstream>

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string WrittenFailuresSeconds(size_t written, size_t failures, double seconds) {
    std::ostringstream line;
    line << ": " << Counted(written, "file", "files") << " written, " << Counted(failures, "failure", "failures")
         << ", ";
    // Fixed notation with one digit prints 2 as "2.0".
    line.setf(std::ios::fixed);
    line.precision(1);
    line << seconds << " s\n";
    return line.str();
}
