#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return RunGuarded([&] { return RunQuillmap(args); });
}
