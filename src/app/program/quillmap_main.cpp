#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/platform_init.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return RunGuarded([&] {
        // The platform first: a script named relative to where the program
        // was started is read before the program's directory becomes current.
        // A script that cannot be read ends the run as an error handled
        // nowhere does: its message on standard error, status -1.
        if (const TStatus platform = InitPlatform(); !platform) {
            std::cerr << platform.error() << std::endl;
            EndProgram(-1);
        }
        return RunQuillmap(args, std::cerr);
    });
}
