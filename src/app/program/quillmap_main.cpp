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
        InitPlatform();
        return RunQuillmap(args, std::cerr);
    });
}
